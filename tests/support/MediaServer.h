#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

// A media host of the test's own on a loopback port, serving what a broken or hostile server
// named by a picture or video URL sends: bytes that never end, a length it never delivers,
// bytes that trickle. A POST to a path gets what a GET of it gets, once its body is read (at
// once, or slowly where a test asks). It counts what it wrote and read on each path, so a test
// sees when a client let go. The pacing of a trickle is the server's own (real time); a test
// never waits for it.
class MediaServer {
public:
    MediaServer();
    ~MediaServer();
    MediaServer(const MediaServer&) = delete;
    MediaServer& operator=(const MediaServer&) = delete;

    std::string url(std::string_view path) const;

    // The bytes, with their length announced.
    void serve(const std::string& path, std::string bytes, std::string contentType, int status = 200);
    // The head, then filler without end and without an announced length, up to a ceiling far
    // past any limit under test (so a client that never stops cannot take the machine).
    void serveEndless(const std::string& path, std::string head, std::string contentType);
    // Announces a length and sends the head of it, then holds the rest back until the server stops.
    void serveAnnouncing(const std::string& path, uint64_t announcedLength, std::string head, std::string contentType);
    // The head, then the bytes a piece at a time, one piece every interval of the server's own
    // time, for as long as the client listens.
    void serveTrickle(const std::string& path, std::string head, std::string contentType, size_t pieceBytes, double interval);

    // A request body on the path is read a piece every interval of the server's own time (a
    // server slow to take an upload; its socket buffers are small, so the sender feels it), then
    // answered as the path's route says.
    void readSlowly(const std::string& path, size_t pieceBytes, double interval);
    // A request body on the path is read a piece at a time, each piece after the first once the
    // test lets it (letRead), so that the test sets the pace of an upload against the loop's clock.
    void readWhenLet(const std::string& path, size_t pieceBytes);
    void letRead(const std::string& path);

    // Moves the main loop's manual clock on by the seconds, a second at a time, each once the
    // trickle on the path has sent two more pieces, so that a client hears bytes within every
    // second and never idles. False when the pieces stop coming (within a few seconds of real
    // time).
    bool advanceWhileTrickling(const std::string& path, int seconds);

    // Bytes of reply bodies written on the path so far.
    uint64_t bytesSent(const std::string& path) const;
    // Bytes of request bodies read on the path so far.
    uint64_t bytesRead(const std::string& path) const;
    // Requests the path has had.
    int requestCount(const std::string& path) const;
    // Whether a reply on the path ended because its client went away.
    bool clientLeft(const std::string& path) const;

    // The ceiling of an endless reply.
    static constexpr uint64_t kEndlessCeiling = 256ull << 20;

private:
    struct Route;
    struct Stats {
        uint64_t sent = 0;
        uint64_t read = 0;
        int requests = 0;
        bool clientLeft = false;
    };

    void install(const std::string& path, std::shared_ptr<Route> route);
    void count(const std::string& path, uint64_t bytes);
    void noteRequest(const std::string& path);
    void noteClientLeft(const std::string& path);
    // Waits up to the seconds; false when the server is stopping.
    bool pause(double seconds);

    std::unique_ptr<httplib::Server> http_;
    std::thread listener_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::map<std::string, std::shared_ptr<Route>> routes_;
    // Paths read slowly: the piece and the interval.
    std::map<std::string, std::pair<size_t, double>> slowReads_;
    // Paths read when let: the piece and the pieces let and not yet read.
    std::map<std::string, std::pair<size_t, int>> gatedReads_;
    std::condition_variable readLet_;
    std::map<std::string, Stats> stats_;
};
