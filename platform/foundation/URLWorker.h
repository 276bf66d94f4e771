#pragma once

#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLError.h"
#include "platform/foundation/URLRequest.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

// The one network thread behind every URL connection: a libcurl multi handle that sleeps in
// poll until a socket is ready or the main thread wakes it with new work. Results go back to
// the main loop as posted calls on the connection.
class URLWorker {
public:
    // Starts the thread on first use.
    static URLWorker& shared();
    // Joins the thread and ends its running connections without a callback.
    static void shutdown();
    // Drops a transfer if the thread runs and still has it; results already posted are
    // ignored by the ended connection.
    static void cancel(uint64_t connectionId);
    // Why a request cannot go out at all, before it reaches the thread.
    static std::optional<URLError> check(const URLRequest& request);
    static void loadLibraryInBackground();
    // One request on the calling thread, outside the shared thread.
    static URLConnection::SynchronousReply perform(const URLRequest& request, const URLConnection::SendProgress& onSendProgress,
                                                   const std::shared_ptr<URLCancellation>& cancellation = nullptr);

    ~URLWorker();
    void add(std::shared_ptr<URLConnection> connection);

private:
    struct Transfer;
    class LoopDeadline;
    class OpenSockets;

    // curl_easy_perform, but woken at once when the cancellation is cancelled (the request ends
    // as cancelled) or the deadline passes (it ends as timed out); either may be missing. curl
    // looks at the transfer at least every pollMilliseconds.
    static int performWatched(void* easy, URLCancellation* cancellation, LoopDeadline* deadline, int pollMilliseconds);

    URLWorker();
    void run();
    void stop();
    void cancelTransfer(uint64_t connectionId);
    void startTransfers(std::vector<std::shared_ptr<URLConnection>> connections);
    void collectResults();

    void* multi_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<URLConnection>> added_;
    std::vector<uint64_t> cancelled_;
    bool stopping_ = false;
    // Network thread only.
    std::map<uint64_t, std::unique_ptr<Transfer>> transfers_;
    // The thread's connections, kept by curl's pool beyond any one transfer.
    std::unique_ptr<OpenSockets> sockets_;
};

} // namespace platform
