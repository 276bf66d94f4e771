#pragma once

#include "bench/LoadLoop.h"

#include <cstddef>
#include <functional>
#include <string>

// One client of the load generator: a non-blocking plain HTTP/1.1 connection to a port on
// 127.0.0.1, on a LoadLoop. It asks one request at a time and wants keep-alive: the connection
// stays for the next request unless the server says it closes, and a request on a kept
// connection that the server had closed meanwhile goes again once on a new one, as any client
// does. A request's time runs from send() to the last byte of its reply, so the connections a
// server makes a client open again are in it. It can also play the clients a server must
// survive: one that sends its request a few bytes at a time, and one that never reads its reply
// (with a tiny receive buffer), whose only news is the server closing on it.
class LoadConnection : public LoadLoop::Watcher {
public:
    struct Reply {
        int status = 0; // 0: none came (the connection failed, or closed first)
        std::string body;
        double seconds = 0;
        bool newConnection = false; // the request opened a connection of its own
    };
    using OnReply = std::function<void(const Reply&)>;

    LoadConnection(LoadLoop& loop, int port);
    ~LoadConnection() override;
    LoadConnection(const LoadConnection&) = delete;
    LoadConnection& operator=(const LoadConnection&) = delete;

    // For the connections opened from now on: SO_RCVBUF in bytes (0: the system's).
    void setReceiveBuffer(int bytes) { receiveBuffer_ = bytes; }
    // Past the first bytes, the request goes out a piece every interval.
    void setPace(size_t sentAtOnce, size_t piece, double intervalSeconds);
    // A client that never reads: once its request is out it only waits for the server to close,
    // which it hears as a reply with no status.
    void setReadsReplies(bool reads) { readsReplies_ = reads; }

    // Sends the whole request (see request()) and calls back once its reply is in, or it failed.
    // One request at a time: the call back may send the next.
    void send(std::string request, OnReply onReply);
    bool isBusy() const { return phase_ != Phase::Idle; }
    // Seconds since the request in hand was sent.
    double secondsInFlight() const;
    // Drops the connection and the request in hand, whose call back never comes.
    void close();

    // "METHOD target HTTP/1.1" with the host and, for a body, its type and length.
    static std::string request(const std::string& method, const std::string& target, const std::string& body = {},
                               const std::string& contentType = {});

    void handleEvents(int fd, uint32_t events) override;

private:
    enum class Phase { Idle, Connecting, Sending, Receiving, Holding };

    void start();
    bool open();
    void connected();
    void sendSome();
    void receive();
    // The response so far is whole: its headers read and its body complete.
    bool parse();
    bool takeChunks();
    void finish(int status);
    void fail();
    void drop();

    LoadLoop& loop_;
    int port_;
    int fd_ = -1;
    int receiveBuffer_ = 0;
    bool readsReplies_ = true;
    size_t sentAtOnce_ = 0;
    size_t piece_ = 0;
    double interval_ = 0;

    Phase phase_ = Phase::Idle;
    std::string out_;
    size_t sent_ = 0;
    OnReply onReply_;
    LoadLoop::Clock::time_point started_;
    bool newConnection_ = false;
    bool retried_ = false;
    bool paceWaiting_ = false;
    LoadLoop::Timer paceTimer_;
    LoadLoop::Timer failTimer_; // a connection that could not even be opened

    std::string in_;
    size_t headerEnd_ = 0; // 0 until the headers are in
    int status_ = 0;
    long long contentLength_ = -1;
    bool chunked_ = false;
    bool closes_ = false;
    size_t chunkAt_ = 0; // where the next chunk's size line starts in in_
    std::string body_;
};
