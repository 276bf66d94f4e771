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
// bytes that trickle. A POST to a path gets what a GET of it gets. It counts what it wrote on each path, so a test sees when a client let go.
// The pacing of a trickle is the server's own (real time); a test never waits for it.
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

    // Bytes of reply bodies written on the path so far.
    uint64_t bytesSent(const std::string& path) const;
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
    std::map<std::string, Stats> stats_;
};
