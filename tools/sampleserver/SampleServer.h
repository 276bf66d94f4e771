#pragma once

#include "tools/sampleserver/SampleClocks.h"
#include "tools/sampleserver/SampleReply.h"
#include "tools/sampleserver/SampleRequest.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sampleserver {

class SampleTimers;
class SampleTransport;

// The stand-in app server on 127.0.0.1. By default a GET or POST of /wapi/<area>/<action>
// answers with the file <dataDir>/wapi/<area>/<action>.json, GET /images/<name> with a picture
// of <dataDir>/images and GET /media/<name> with a sample movie or picture the build made;
// routes replace single paths. It also plays the lesson video cloud, whose account key is the
// setting "video_cloud_upload_key" (empty: the cloud takes and plays nothing): POSTs of /vod/init
// (signed with the key) and /vod/upload take an account's video, kept under its unique id when it
// is a movie, and GET /vod/media/<id>?userid=<account>&sign=<signature> gives it back to that
// account; the cloud starts with the videos of <dataDir>/vod/videos.json.
// Bodies are bounded (413 past the limit), uploaded files wait on disk in a folder of the
// server's own, and reading a request has deadlines: its headers by a short one, the whole request
// by one that its body pushes back at the least pace. The transport (SampleTransport, on
// libmicrohttpd) reads and writes every connection on one event thread without blocking on any
// client, and runs the routes on a few threads while their connections wait costing none: slow
// clients, clients that never read, and requests answered later (a held poll) leave the others
// served. Every request is kept in a log that tests read; it runs on its own threads.
class SampleServer {
public:
    using Handler = std::function<SampleReply(const SampleRequest&)>;

    // The largest multipart upload and the largest other body (or the text parts of an upload).
    static constexpr size_t kUploadLimit = 64u << 20;
    static constexpr size_t kFormLimit = 1u << 20;
    // Reading one request, from its connection on, ends by then, and a second later for each
    // kBodyPace bytes of its body that have arrived: an upload at that pace or faster (a slow
    // mobile line is several times faster) is read whatever its size.
    static constexpr double kReadDeadlineSeconds = 60;
    static constexpr double kBodyPace = 512;
    // Its headers, from its connection on, arrive by then (or by the read deadline when sooner).
    static constexpr double kHeaderDeadlineSeconds = 5;
    // Seconds a connection may go with no byte moving either way (a reply its client does not read).
    static constexpr unsigned kIdleSeconds = 60;

    // dataDir empty: the bundle's "sample" folder.
    explicit SampleServer(std::string dataDir = {});
    ~SampleServer();

    // Binds 127.0.0.1 (port 0: a free one) and serves from threads of its own, where the HTTP
    // library opens: clients wait in the socket's queue meanwhile. False when the port cannot be
    // bound. Raises the process's open-file limit to the most it may have, as every connection
    // takes one.
    bool start(int port = 0);
    // Installs the routes on a thread of its own while the server already listens: requests wait
    // until install has returned, so a caller may start asking at once. stop() waits for it.
    void installInBackground(std::function<void(SampleServer&)> install);
    // Waits (without polling) until count requests wait for the routes being installed.
    bool waitForRouteWaiters(size_t count, double boundSeconds);
    // Returns promptly, also while requests wait for replies that come later (held polls, held
    // replies): they are answered 503, or their connections closed.
    void stop();
    bool isRunning() const;
    // Settings for the next start().
    void setBodyLimits(size_t uploadBytes, size_t formBytes);
    void setReadDeadline(double seconds) { readDeadline_ = seconds; }
    void setHeaderDeadline(double seconds) { headerDeadline_ = seconds; }
    // Connections open at once; past them a new one waits in the listening queue until one ends.
    // 0: as many as the open-file limit leaves room for.
    void setMostConnections(size_t count) { mostConnections_ = count; }
    int port() const { return port_; }
    std::string baseUrl() const;
    const std::string& dataDir() const { return dataDir_; }

    // method "*" answers every method.
    void setRoute(const std::string& method, const std::string& path, Handler handler);
    void setReply(const std::string& method, const std::string& path, SampleReply reply);
    bool hasRoute(const std::string& method, const std::string& path) const;
    // The handler set for exactly that method and path; empty when there is none.
    Handler route(const std::string& method, const std::string& path) const;
    void clearRoutes();
    // Lets one held reply, or one pause between pieces, go on; a release given before the
    // server reaches the wait is kept for it.
    void releaseHeld(int count = 1);
    // The server's one thread for deadlines, which routes that answer later wait on.
    std::shared_ptr<SampleTimers> timers() const { return timers_; }

    std::vector<SampleRequest> requests() const;
    // The logged requests of one path, in order.
    std::vector<SampleRequest> requestsTo(const std::string& path) const;
    void clearLog();
    // Waits (without polling) until the log holds at least count requests.
    bool waitForRequestCount(size_t count, double boundSeconds);
    // The requests whose routes have returned since the server started (their replies given, or
    // to come later: a held poll waits from then on), and a wait (without polling) for so many.
    size_t handledCount() const;
    bool waitForHandledCount(size_t count, double boundSeconds);
    // Waits (without polling) until the server has taken at least count bytes of bodies since it
    // started: a test moves the server's clock only after what it sent has been read.
    bool waitForBodyBytes(size_t count, double boundSeconds);
    // Has the server look at its clock at once and waits until it has acted on every deadline
    // the clock has passed (a connection's, a held poll's): a test that moved the clock
    // (SampleUptime) calls it before it looks at what should, or should not, have ended.
    bool waitUntilClockSeen(double boundSeconds);
    // One line per request on the diagnostic log: the method, the path and the short fields,
    // credentials masked, every value cut and its control characters shown, never a body.
    void setPrintLog(bool print) { printLog_ = print; }
    // Whether requests() keeps what arrives (the default, for tests): a server that runs for long
    // keeps nothing.
    void setKeepLog(bool keep) { keepLog_ = keep; }
    // The line the printed log shows for the request.
    static std::string printedLine(const SampleRequest& request);
    // Requests of the path are kept in the log but never printed (a poll asked again and again).
    void setUnprintedPath(const std::string& path);
    // Called at the start of stop(), before the server waits for its requests to end: a route
    // that holds a request open (a long poll) lets it go here.
    void addStopObserver(std::function<void()> observer);

    static std::string defaultDataDir();
    // The sample cloud's account (from <dataDir>/vod/videos.json), which owns its first videos.
    const std::string& cloudAccount() const { return cloudAccount_; }
    // Where the cloud keeps a video, empty when it holds none under the id.
    std::string cloudVideoPath(const std::string& videoUnique) const;
    // The signature of the cloud's play address of the account's video, made with the key.
    static std::string cloudPlaySignature(const std::string& account, const std::string& videoUnique, const std::string& key);
    // Where uploaded files wait while their requests are kept; empty when it could not be made.
    const std::string& folder() const { return folder_; }
    // A JSON file of the data folder ("courses/video.json"); null when it is missing or no JSON.
    platform::Json dataFile(const std::string& relativePath) const;
    // The value with every "{{server}}" in its texts naming this server, whatever port it got.
    platform::Json withBaseUrl(const platform::Json& value) const;
    // The query and form names whose values never reach the printed log.
    static const std::vector<std::string>& credentialKeys();
    // What the routes of several installs share for the server's life (the video courses that
    // publishing changes and the lists read), by name: made by make when first asked for.
    std::shared_ptr<void> sharedState(const std::string& name, const std::function<std::shared_ptr<void>()>& make);

private:
    Handler routeFor(const SampleRequest& request) const;
    SampleReply defaultReply(const SampleRequest& request);
    SampleReply cloudReply(const SampleRequest& request);
    SampleReply fileReply(const SampleRequest& request) const;
    SampleReply imageReply(const SampleRequest& request) const;
    SampleReply mediaReply(const SampleRequest& request) const;
    SampleReply cloudUpload(const SampleRequest& request);
    void seedCloud();
    void record(const SampleRequest& request);
    // Answers a whole request, on a thread of the transport's.
    SampleReply answer(const SampleRequest& request);
    // Calls back once a release lets a held reply go on (true), or the server stops (false).
    void whenReleased(std::function<void(bool released)> then);
    // While routes are being installed in the background.
    void waitForRoutes();
    // Opens the HTTP library and serves the bound socket, on the timers' thread.
    void serve(int sock);

    std::string dataDir_;
    std::shared_ptr<SampleTimers> timers_;
    std::unique_ptr<SampleTransport> transport_;
    int listener_ = -1; // bound, not yet handed to the transport
    int port_ = 0;
    std::atomic<bool> printLog_ = false;
    std::atomic<bool> keepLog_ = true;
    size_t uploadLimit_ = kUploadLimit;
    size_t formLimit_ = kFormLimit;
    double readDeadline_ = kReadDeadlineSeconds;
    double headerDeadline_ = kHeaderDeadlineSeconds;
    size_t mostConnections_ = 0;
    std::string folder_;
    std::atomic<unsigned> uploadCount_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    std::map<std::string, std::shared_ptr<void>> sharedStates_;
    std::vector<SampleRequest> log_;
    std::vector<std::string> unprintedPaths_;
    std::vector<std::function<void()>> stopObservers_;
    int releases_ = 0;
    std::vector<std::function<void(bool)>> releaseWaiters_;
    size_t bodyBytes_ = 0;
    size_t handled_ = 0;
    struct CloudVideo {
        std::string owner;
        std::string path;
    };
    std::string cloudAccount_;
    std::map<std::string, std::pair<std::string, std::string>> cloudTokens_; // token -> (unique id, account)
    std::map<std::string, CloudVideo> cloudVideos_;
    unsigned cloudVideoCount_ = 0;
    bool stopping_ = false;
    bool installing_ = false;
    size_t waitingForRoutes_ = 0;
    std::thread installer_;
};

} // namespace sampleserver
