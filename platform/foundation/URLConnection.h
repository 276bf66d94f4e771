#pragma once

#include "platform/foundation/URLConnectionDelegate.h"
#include "platform/foundation/URLError.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Timer;
class URLCancellation;

// An asynchronous HTTP(S) request. The transfer runs on the network thread; every callback
// reaches the delegate on the main loop, never inside start(), so a caller can finish its own
// set-up in the same turn. While it runs, the connection keeps itself and its delegate alive:
// a caller may drop both references and still get its callbacks.
class URLConnection : public std::enable_shared_from_this<URLConnection> {
public:
    static std::shared_ptr<URLConnection> start(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate);
    // Starts the request and hands its whole body, whatever the status, to the completion on the
    // main loop; none when the connection fails. A cancelled connection calls it not at all.
    using Loaded = std::function<void(std::optional<std::string> body)>;
    static std::shared_ptr<URLConnection> load(URLRequest request, Loaded completion);

    // What a blocking request got: the response head and body, or why it failed.
    struct SynchronousReply {
        std::optional<URLResponse> response;
        std::string body;
        std::optional<URLError> error;
    };
    // How much of the body has gone out; false stops the request, which then fails as cancelled.
    using SendProgress = std::function<bool(long long totalBytesSent, long long totalBytesExpectedToSend)>;
    // Sends the request on the calling thread and blocks until it ends; for a service client's
    // own thread, never the main one. The idle time-out counts in real time; the overall one on
    // the main loop's clock, and in real time too for when that loop does not turn meanwhile.
    // A cancellation ends it from another thread at once, as cancelled.
    static SynchronousReply sendSynchronousRequest(const URLRequest& request, const SendProgress& onSendProgress = {},
                                                   const std::shared_ptr<URLCancellation>& cancellation = nullptr);

    // Ends the connection with no further callback and lets go of the delegate.
    void cancel();

    const URLRequest& request() const { return request_; }
    // Finished, failed or cancelled.
    bool hasEnded() const { return ended_; }

    // Stops the network thread and ends every running connection as cancel() does, dropping
    // whoever waits for idleness; the next start() brings the thread back. Main thread; tests
    // call it between cases.
    static void shutdown();
    // Connections started and not yet ended (finished, failed, timed out or cancelled). Main thread.
    static size_t runningCount();
    // Runs the block on a later turn of the main loop once no connection is running: after the
    // last one's delegate has had its final callback, and so after any request that callback
    // started has ended too. With none running it runs on the next turn.
    static void notifyWhenIdle(std::function<void()> block);
    // Work that finishes what a connection brought in (a picture decoded off the main loop)
    // counts as a running connection until the token is dropped, so idleness waits for it too.
    // Taken on the main thread; dropped on any (the count goes down on a later turn).
    static std::shared_ptr<void> holdIdle();
    // Loads the network library on a thread of its own, so a program about to start its first
    // connection does not wait for it then. Any thread.
    static void loadInBackground();
    // Whether the text is a URL this connection can load: http or https with a host, only
    // characters a URL may hold.
    static bool canHandleURL(const std::string& url);

private:
    friend class URLWorker;
    URLConnection(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate);

    // Main loop only; each does nothing once the connection has ended, so a result that
    // arrives after a time-out or cancel is dropped.
    void sendBodyData(long long totalBytesSent, long long totalBytesExpectedToSend);
    void receiveResponse(const URLResponse& response);
    void receiveData(const std::string& chunk);
    // Body bytes went to the request's file.
    void receiveActivity();
    void finish();
    void fail(const URLError& error);
    void timeOut();
    void armIdleTimer();
    void armDeadline();
    void armReplyDeadline();
    // Marks the end and hands back the delegate, which the caller keeps for its last call.
    std::shared_ptr<URLConnectionDelegate> end();

    URLRequest request_;
    uint64_t id_;
    std::shared_ptr<URLConnectionDelegate> delegate_;
    std::shared_ptr<Timer> idleTimer_;
    std::shared_ptr<Timer> deadlineTimer_;
    std::shared_ptr<Timer> replyTimer_;
    bool ended_ = false;
    // The shutdown count when it started: one from before a shutdown no longer counts as running.
    uint64_t era_ = 0;
};

} // namespace platform
