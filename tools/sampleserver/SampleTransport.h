#pragma once

#include "tools/sampleserver/SampleClocks.h"
#include "tools/sampleserver/SampleReply.h"
#include "tools/sampleserver/SampleRequest.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

struct MHD_Connection;
struct MHD_Daemon;

namespace sampleserver {

class SamplePool;
class SampleTimers;

// The sample server's HTTP transport, on libmicrohttpd: the library's one event thread (epoll)
// reads and writes every connection, never blocking on a client. A request read whole goes to a
// few threads for its handler while its connection waits suspended, costing no thread, and so
// does a reply that comes later (a held poll, a held test reply, a pause between pieces). A reply
// goes out as fast as its client takes it, a file's bytes read from disk as they go, so a client
// that never reads holds its socket and the bytes in it, nothing more. The rules of a request:
// - its headers arrive by the header deadline from its connection, else the connection closes;
//   headers past the largest size (the library's memory for a connection) are answered 431;
// - it is read whole by the read deadline from its connection, which every `bodyPace` bytes of
//   body that arrive push back a second, else it is answered 408 and closed;
// - every byte of its body counts toward its bound: a multipart/form-data body's the upload
//   bound (its text parts the form bound too), any other body's the form bound; past them, or
//   announced past them, it is answered 413 at once (also before a client that waits for the
//   go-ahead sends anything), the rest of the body dropped for a moment so that the client reads
//   the answer, and closed;
// - a body announced with two lengths is refused (400): which one would hold is anyone's guess;
// - one request a connection: every reply closes it.
// The deadlines keep to the server's steady clock (sampleUptime), looked at by a sweep every tenth
// of a second of the machine's while connections are being read.
class SampleTransport {
public:
    // The threads that run the handlers.
    static constexpr size_t kHandlerThreads = 4;

    struct Limits {
        size_t upload = 0;
        size_t form = 0;
        double headerDeadline = 0;
        double readDeadline = 0;
        double bodyPace = 0;
        size_t mostConnections = 0;
        // Seconds a connection may go without a byte moving either way (a reply no one reads).
        unsigned idleSeconds = 0;
    };
    struct Delegate {
        // Answers a whole request, on a thread of the pool.
        std::function<SampleReply(const SampleRequest&)> answer;
        // A request refused before any route saw it, with the status it was answered.
        std::function<void(const SampleRequest&, int status)> refused;
        // Body bytes taken, as they are.
        std::function<void(size_t bytes)> bodyTaken;
        // Calls back once SampleServer::releaseHeld() lets a paused reply go on (true), or the
        // server stops (false).
        std::function<void(std::function<void(bool released)>)> whenReleased;
    };

    SampleTransport(Limits limits, std::string uploadFolder, std::atomic<unsigned>& uploadCount, Delegate delegate,
                    SampleTimers& timers);
    ~SampleTransport();
    SampleTransport(const SampleTransport&) = delete;
    SampleTransport& operator=(const SampleTransport&) = delete;

    // Serves the listening socket from the library's thread; the socket is the transport's from
    // then on. False, with the reason, when the library cannot be opened or started: the socket
    // is still the caller's.
    bool start(int listener, std::string& why);
    // From now on a request read whole is answered 503 at once, and a paused reply ends.
    void beginStop();
    // Waits for the handlers running, answers (503) or drops every request still waiting, and
    // closes every connection and the listener.
    void stop();
    // Has the connections' deadlines looked at again at once, on the timers' thread.
    void sweepSoon();

private:
    friend struct SampleTransportCallbacks;
    struct Exchange;
    struct Link;
    struct Suspensions;
    struct Pieces;
    // Where a connection stands, as the sweep sees it.
    enum class Phase { Headers, Body, Answering, Draining, Cut };

    int headersArrived(const std::shared_ptr<Exchange>& exchange, MHD_Connection* connection, const char* method);
    void bodyArrived(Exchange& exchange, const char* data, size_t size);
    int requestRead(const std::shared_ptr<Exchange>& exchange, MHD_Connection* connection);
    // Answers at once and drops what more comes (or, for a client that waits for the go-ahead and
    // has sent nothing, has the library answer).
    int refuse(Exchange& exchange, int status, const std::string& message);
    void handle(const std::shared_ptr<Exchange>& exchange);
    // Hands the reply to the suspended request: it goes out once the library resumes it.
    static void deliver(const std::shared_ptr<Suspensions>& suspensions, const std::shared_ptr<Exchange>& exchange,
                        SampleReply reply);
    int queueReply(const std::shared_ptr<Exchange>& exchange, MHD_Connection* connection, SampleReply reply);
    Link* linkOf(MHD_Connection* connection) const;
    void setPhase(Link* link, Phase phase);
    void keepSweeping();
    // Cuts the connections past their deadlines; again a moment later while any is being read,
    // unless it is a look of its own (sweepSoon).
    void sweep(bool again = true);

    Limits limits_;
    std::string uploadFolder_;
    std::atomic<unsigned>& uploadCount_;
    Delegate delegate_;
    SampleTimers& timers_;
    std::unique_ptr<SamplePool> pool_;
    std::shared_ptr<Suspensions> suspensions_;
    MHD_Daemon* daemon_ = nullptr;

    // The connections the library holds, for the sweep: a descriptor stays in here until the
    // library has said it closes, so the sweep never touches one reused meanwhile.
    std::mutex linksMutex_;
    std::unordered_set<Link*> links_;
    bool sweeping_ = false;
};

} // namespace sampleserver
