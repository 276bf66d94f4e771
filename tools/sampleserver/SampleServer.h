#pragma once

#include "tools/sampleserver/SampleAcceptor.h"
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

namespace httplib {
class Server;
}

namespace sampleserver {

// The stand-in app server on 127.0.0.1. By default a GET or POST of /wapi/<area>/<action>
// answers with the file <dataDir>/wapi/<area>/<action>.json, GET /images/<name> with a picture
// of <dataDir>/images and GET /media/<name> with a sample movie or picture the build made;
// routes replace single paths. It also plays the lesson video cloud, whose account key is the
// setting "video_cloud_upload_key" (empty: the cloud takes and plays nothing): POSTs of /vod/init
// (signed with the key) and /vod/upload take an account's video, kept under its unique id when it
// is a movie, and GET /vod/media/<id>?userid=<account>&sign=<signature> gives it back to that
// account; the cloud starts with the videos of <dataDir>/vod/videos.json.
// Bodies are bounded (413 past the limit), uploaded files wait on disk in a folder of the
// server's own, and reading a request has a deadline that its body pushes back at the least
// pace. A connection waits for its headers (and a small body) on the listener's thread, without
// a worker, for a short deadline; a request that has arrived whole takes one of the workers, and
// one whose body is still coming a thread of those made for them, so slow clients, however many,
// leave the others served. Every request is kept in a log that tests read; it runs on its own
// threads.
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
    static constexpr double kHeaderDeadlineSeconds = std::chrono::duration<double>(SampleAcceptor::Limits{}.headerDeadline).count();
    // Workers for the requests that have arrived whole; at most so many threads for the bodies
    // still coming, made as they come.
    static constexpr int kWorkerThreads = 32;
    static constexpr size_t kBodyReaderThreads = 256;

    // dataDir empty: the bundle's "sample" folder.
    explicit SampleServer(std::string dataDir = {});
    ~SampleServer();

    // Binds 127.0.0.1 (port 0: a free one) and serves from a thread of its own, where the HTTP
    // library opens: clients wait in the socket's queue meanwhile. False when the port cannot be
    // bound.
    bool start(int port = 0);
    // Installs the routes on a thread of its own while the server already listens: requests wait
    // until install has returned, so a caller may start asking at once. stop() waits for it.
    void installInBackground(std::function<void(SampleServer&)> install);
    // Waits (without polling) until count requests wait for the routes being installed.
    bool waitForRouteWaiters(size_t count, double boundSeconds);
    // Returns promptly, also while routes hold requests open.
    void stop();
    bool isRunning() const { return listener_.joinable(); }
    // Settings for the next start().
    void setBodyLimits(size_t uploadBytes, size_t formBytes);
    void setReadDeadline(double seconds) { readDeadline_ = seconds; }
    void setHeaderDeadline(double seconds);
    // Connections waiting for their headers at once; past it the one that waited longest goes.
    void setMostAwaitingHeaders(size_t count) { awaitingHeaders_.mostHeld = count; }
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

    std::vector<SampleRequest> requests() const;
    // The logged requests of one path, in order.
    std::vector<SampleRequest> requestsTo(const std::string& path) const;
    void clearLog();
    // Waits (without polling) until the log holds at least count requests.
    bool waitForRequestCount(size_t count, double boundSeconds);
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
    // False when the server stops first.
    bool waitForRelease();
    // While routes are being installed in the background.
    void waitForRoutes();
    // Opens the HTTP library, makes the server and serves the bound socket until stop(): the
    // connections whose headers have arrived go to the workers.
    void serve(int sock);

    std::string dataDir_;
    std::unique_ptr<httplib::Server> http_;
    std::thread listener_;
    int port_ = 0;
    std::atomic<bool> printLog_ = false;
    std::atomic<bool> keepLog_ = true;
    size_t uploadLimit_ = kUploadLimit;
    size_t formLimit_ = kFormLimit;
    double readDeadline_ = kReadDeadlineSeconds;
    SampleAcceptor::Limits awaitingHeaders_;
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
