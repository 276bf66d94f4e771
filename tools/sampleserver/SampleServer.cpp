#include "tools/sampleserver/SampleServer.h"

#include "platform/av/MediaProbe.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "tools/sampleserver/SampleLater.h"
#include "tools/sampleserver/SampleTimers.h"
#include "tools/sampleserver/SampleTransport.h"

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

namespace sampleserver {

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";

// A loopback socket bound to the port (0: a free one, written back) and listening; -1 when the
// port cannot be had. Address reuse only: SO_REUSEPORT would let a second server share a taken
// port and split the requests between them. A wide queue: a burst of clients past a short one
// waits a second for its connection to be retried. The event thread never blocks on it.
int listenOnLoopback(int port, int& bound)
{
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (sock < 0)
        return -1;
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(sock, SOMAXCONN) != 0 ||
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(sock);
        return -1;
    }
    bound = ntohs(address.sin_port);
    return sock;
}

bool isPlainSegment(std::string_view segment)
{
    if (segment.empty())
        return false;
    for (unsigned char c : segment) {
        if (!std::isalnum(c) && c != '_')
            return false;
    }
    return true;
}

// A value of the printed log: control characters shown as escapes, never emitted, and the text
// cut (at a whole character) past the most bytes.
std::string printable(std::string_view text, size_t most = 64)
{
    std::string shown;
    size_t kept = std::min(text.size(), most);
    while (kept < text.size() && kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80)
        --kept;
    for (unsigned char c : text.substr(0, kept)) {
        switch (c) {
        case '\n': shown += "\\n"; break;
        case '\r': shown += "\\r"; break;
        case '\t': shown += "\\t"; break;
        case '\\': shown += "\\\\"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02x", c);
                shown += escape;
            } else {
                shown += static_cast<char>(c);
            }
        }
    }
    if (kept < text.size())
        shown += "…";
    return shown;
}

bool isCredential(std::string_view name)
{
    const auto& keys = SampleServer::credentialKeys();
    return std::find(keys.begin(), keys.end(), name) != keys.end();
}

// The pairs of a query or form text, decoded, credentials masked (by their decoded names) and
// each pair cut short.
std::string printablePairs(std::string_view text)
{
    std::string shown;
    size_t begin = 0;
    while (begin <= text.size()) {
        const size_t end = std::min(text.find('&', begin), text.size());
        const std::string_view piece = text.substr(begin, end - begin);
        const size_t equals = piece.find('=');
        if (equals != std::string_view::npos && isCredential(platform::percentDecode(piece.substr(0, equals))))
            shown += printable(piece.substr(0, equals + 1)) + "***";
        else
            // Decoded, so that a Chinese text reads as typed; printable still escapes controls.
            shown += printable(platform::percentDecode(piece));
        if (end < text.size())
            shown += '&';
        begin = end + 1;
    }
    return shown;
}

SampleReply notFound(const std::string& path)
{
    return SampleReply::json(platform::Json{{"errcode", 404}, {"message", "没有这个接口: " + path}}, 404);
}

// The open-file limit raised to the most the process may have: every connection is a descriptor.
// The connections open at once stop short of it by what the rest of the process needs.
size_t openFileRoom()
{
    constexpr rlim_t kKeptForTheRest = 256;
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return 1024;
    if (files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
        ::getrlimit(RLIMIT_NOFILE, &files);
    }
    const rlim_t most = files.rlim_cur == RLIM_INFINITY ? rlim_t(65536) : std::min<rlim_t>(files.rlim_cur, 65536);
    return most > 2 * kKeptForTheRest ? size_t(most - kKeptForTheRest) : size_t(most / 2);
}

} // namespace

SampleServer::SampleServer(std::string dataDir)
    : dataDir_(dataDir.empty() ? defaultDataDir() : std::move(dataDir)), timers_(std::make_shared<SampleTimers>())
{
    // Uploads and the cloud's videos: a folder of this server's own, gone with it.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qxsample.XXXXXX";
    if (::mkdtemp(pattern.data()))
        folder_ = pattern;
    seedCloud();
}

SampleServer::~SampleServer()
{
    stop();
    // Kept requests hold their uploads until they go.
    log_.clear();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

void SampleServer::setBodyLimits(size_t uploadBytes, size_t formBytes)
{
    uploadLimit_ = uploadBytes;
    formLimit_ = formBytes;
}

void SampleServer::seedCloud()
{
    std::ifstream file(dataDir_ + "/vod/videos.json", std::ios::binary);
    if (!file)
        return;
    std::ostringstream text;
    text << file.rdbuf();
    const auto seed = platform::parseJson(text.str());
    if (!seed)
        return;
    cloudAccount_ = platform::stringValue(platform::valueForKey(*seed, "account"));
    const platform::Json& videos = platform::valueForKey(*seed, "videos");
    if (!videos.is_array())
        return;
    for (const auto& video : videos) {
        const std::string unique = platform::stringValue(platform::valueForKey(video, "vu"));
        const std::string name = platform::stringValue(platform::valueForKey(video, "file"));
        if (!unique.empty() && !name.empty())
            cloudVideos_[unique] = {cloudAccount_, platform::Paths::sampleMedia() + "/" + name};
    }
}

std::string SampleServer::cloudVideoPath(const std::string& videoUnique) const
{
    std::lock_guard lock(mutex_);
    auto found = cloudVideos_.find(videoUnique);
    return found == cloudVideos_.end() ? std::string() : found->second.path;
}

std::string SampleServer::defaultDataDir() { return platform::Paths::bundle() + "/sample"; }

platform::Json SampleServer::dataFile(const std::string& relativePath) const
{
    std::ifstream file(dataDir_ + "/" + relativePath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return platform::parseJson(text.str()).value_or(platform::Json());
}

platform::Json SampleServer::withBaseUrl(const platform::Json& value) const
{
    return platform::parseJson(platform::replaceAll(platform::toJsonString(value), "{{server}}", baseUrl())).value_or(platform::Json());
}

std::string SampleServer::printedLine(const SampleRequest& request)
{
    std::string line = "sampleserver: " + printable(request.method, 16) + " " + printable(request.path, 256);
    if (!request.query.empty())
        line += "?" + printablePairs(request.query);
    if (request.hasFormBody())
        line += " form: " + printablePairs(request.body);
    for (const auto& part : request.parts) {
        line += " [" + printable(part.name);
        if (part.isFile())
            line += " " + printable(part.fileName) + " " + std::to_string(part.size()) + " bytes";
        else
            line += "=" + (isCredential(part.name) ? std::string("***") : printable(part.content));
        line += "]";
    }
    if (request.parts.empty() && !request.hasFormBody() && !request.body.empty())
        line += " body: " + std::to_string(request.body.size()) + " bytes";
    return line;
}

const std::vector<std::string>& SampleServer::credentialKeys()
{
    static const std::vector<std::string> keys{"accessToken", "token", "passWord", "oldPassword", "newPassword",
                                               "oldPwd", "newPwd", "payPwd", "codeNum", "bankCardNumber"};
    return keys;
}

bool SampleServer::start(int port)
{
    if (isRunning())
        return true;
    const size_t room = openFileRoom();
    const int sock = listenOnLoopback(port, port_);
    if (sock < 0) {
        port_ = 0;
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
        listener_ = sock;
        bodyBytes_ = 0;
        handled_ = 0;
        if (mostConnections_ == 0)
            mostConnections_ = room;
    }
    // The HTTP library opens on the timers' thread, so that the caller's own start goes on
    // meanwhile; clients wait in the socket's queue until it serves.
    timers_->start();
    timers_->afterOnMachineClock(0, [this, sock] { serve(sock); });
    return true;
}

bool SampleServer::isRunning() const { return timers_->isRunning(); }

void SampleServer::serve(int sock)
{
    SampleTransport::Limits limits;
    limits.upload = uploadLimit_;
    limits.form = formLimit_;
    limits.headerDeadline = headerDeadline_;
    limits.readDeadline = readDeadline_;
    limits.bodyPace = kBodyPace;
    limits.idleSeconds = kIdleSeconds;
    SampleTransport::Delegate delegate;
    delegate.answer = [this](const SampleRequest& request) { return answer(request); };
    delegate.refused = [this](const SampleRequest& request, int status) {
        if (printLog_)
            platform::log(printedLine(request) + " refused: " + std::to_string(status));
    };
    delegate.bodyTaken = [this](size_t bytes) {
        {
            std::lock_guard lock(mutex_);
            bodyBytes_ += bytes;
        }
        changed_.notify_all();
    };
    delegate.whenReleased = [this](std::function<void(bool)> then) { whenReleased(std::move(then)); };
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || listener_ != sock)
            return;
        limits.mostConnections = mostConnections_;
        // The socket is the transport's from here on: stop() no longer closes it itself.
        listener_ = -1;
    }
    auto transport = std::make_unique<SampleTransport>(limits, folder_, uploadCount_, std::move(delegate), *timers_);
    // A missing library is said in the log; closing the socket refuses the clients waiting on it.
    if (std::string why; !transport->start(sock, why)) {
        platform::log("sample server: " + why);
        ::close(sock);
        return;
    }
    std::lock_guard lock(mutex_);
    transport_ = std::move(transport);
}

SampleReply SampleServer::answer(const SampleRequest& request)
{
    waitForRoutes();
    // The route is chosen before the request shows in the log: a test that waits for the request
    // and then swaps the route must not change the answer to it.
    const Handler handler = routeFor(request);
    record(request);
    SampleReply reply = handler ? handler(request) : defaultReply(request);
    {
        std::lock_guard lock(mutex_);
        ++handled_;
    }
    changed_.notify_all();
    if (!reply.holdUntilReleased)
        return reply;
    // Held without a thread: the release (or the stop) answers it.
    reply.holdUntilReleased = false;
    auto later = std::make_shared<SampleLater>();
    whenReleased([later, reply](bool released) {
        later->answer(released ? reply : SampleReply::json(platform::Json{{"errcode", 503}, {"message", "服务器正在停止"}}, 503));
    });
    return SampleReply::answerLater(later);
}

void SampleServer::whenReleased(std::function<void(bool released)> then)
{
    bool released = false;
    {
        std::lock_guard lock(mutex_);
        if (!stopping_ && releases_ == 0) {
            releaseWaiters_.push_back(std::move(then));
            return;
        }
        released = !stopping_;
        if (released)
            --releases_;
    }
    then(released);
}

namespace {

// Low enough for the app's main thread to win a shared core; the installer still runs whenever one is free.
constexpr int kInstallNiceness = 10;
constexpr int kNicest = 19;

} // namespace

void SampleServer::installInBackground(std::function<void(SampleServer&)> install)
{
    if (installer_.joinable())
        installer_.join();
    {
        std::lock_guard lock(mutex_);
        installing_ = true;
    }
    installer_ = std::thread([this, install = std::move(install)] {
        // The app beside it builds its first screen meanwhile, which needs no sample data: that
        // goes first when they share the cores. The data is still read in full before any request is answered.
        const auto self = static_cast<id_t>(::gettid());
        ::setpriority(PRIO_PROCESS, self, std::min(kNicest, ::getpriority(PRIO_PROCESS, self) + kInstallNiceness));
        install(*this);
        {
            std::lock_guard lock(mutex_);
            installing_ = false;
        }
        changed_.notify_all();
    });
}

bool SampleServer::waitForRouteWaiters(size_t count, double boundSeconds)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(boundSeconds), [&] { return waitingForRoutes_ >= count; });
}

void SampleServer::waitForRoutes()
{
    std::unique_lock lock(mutex_);
    if (!installing_)
        return;
    ++waitingForRoutes_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !installing_ || stopping_; });
    --waitingForRoutes_;
}

void SampleServer::stop()
{
    if (installer_.joinable())
        installer_.join();
    if (!isRunning())
        return;
    std::vector<std::function<void()>> observers;
    std::vector<std::function<void(bool)>> held;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        observers = stopObservers_;
        held.swap(releaseWaiters_);
        if (transport_)
            transport_->beginStop();
    }
    changed_.notify_all();
    // Routes that answer later (a held poll) answer now, and so do the held replies.
    for (const auto& observer : observers)
        observer();
    for (const auto& then : held)
        then(false);
    // No deadline runs from here on, nor the library's opening.
    timers_->stop();
    std::unique_ptr<SampleTransport> transport;
    {
        std::lock_guard lock(mutex_);
        transport = std::move(transport_);
        if (listener_ >= 0)
            ::close(listener_);
        listener_ = -1;
    }
    if (transport)
        transport->stop();
}

std::string SampleServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void SampleServer::setRoute(const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard lock(mutex_);
    routes_[{method, path}] = std::move(handler);
}

void SampleServer::setReply(const std::string& method, const std::string& path, SampleReply reply)
{
    setRoute(method, path, [reply = std::move(reply)](const SampleRequest&) { return reply; });
}

bool SampleServer::hasRoute(const std::string& method, const std::string& path) const
{
    std::lock_guard lock(mutex_);
    return routes_.contains({method, path});
}

SampleServer::Handler SampleServer::route(const std::string& method, const std::string& path) const
{
    std::lock_guard lock(mutex_);
    auto found = routes_.find({method, path});
    return found != routes_.end() ? found->second : Handler{};
}

std::shared_ptr<void> SampleServer::sharedState(const std::string& name, const std::function<std::shared_ptr<void>()>& make)
{
    {
        std::lock_guard lock(mutex_);
        if (auto found = sharedStates_.find(name); found != sharedStates_.end())
            return found->second;
    }
    // Made without the lock, so that making it may ask the server for its data.
    auto made = make();
    std::lock_guard lock(mutex_);
    return sharedStates_.try_emplace(name, std::move(made)).first->second;
}

void SampleServer::clearRoutes()
{
    std::lock_guard lock(mutex_);
    routes_.clear();
}

void SampleServer::releaseHeld(int count)
{
    std::vector<std::function<void(bool)>> released;
    {
        std::lock_guard lock(mutex_);
        const size_t taken = std::min(releaseWaiters_.size(), size_t(std::max(count, 0)));
        released.assign(std::make_move_iterator(releaseWaiters_.begin()),
                        std::make_move_iterator(releaseWaiters_.begin() + long(taken)));
        releaseWaiters_.erase(releaseWaiters_.begin(), releaseWaiters_.begin() + long(taken));
        releases_ += count - int(taken);
    }
    for (const auto& then : released)
        then(true);
}

std::vector<SampleRequest> SampleServer::requests() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<SampleRequest> SampleServer::requestsTo(const std::string& path) const
{
    std::vector<SampleRequest> found;
    for (const SampleRequest& request : requests()) {
        if (request.path == path)
            found.push_back(request);
    }
    return found;
}

void SampleServer::clearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

bool SampleServer::waitForRequestCount(size_t count, double boundSeconds)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(boundSeconds), [&] { return log_.size() >= count; });
}

size_t SampleServer::handledCount() const
{
    std::lock_guard lock(mutex_);
    return handled_;
}

bool SampleServer::waitForHandledCount(size_t count, double boundSeconds)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(boundSeconds), [&] { return handled_ >= count; });
}

bool SampleServer::waitUntilClockSeen(double boundSeconds)
{
    {
        std::lock_guard lock(mutex_);
        if (transport_)
            transport_->sweepSoon();
    }
    return timers_->waitUntilIdle(boundSeconds);
}

bool SampleServer::waitForBodyBytes(size_t count, double boundSeconds)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(boundSeconds), [&] { return bodyBytes_ >= count; });
}

SampleServer::Handler SampleServer::routeFor(const SampleRequest& request) const
{
    std::lock_guard lock(mutex_);
    auto route = routes_.find({request.method, request.path});
    if (route == routes_.end())
        route = routes_.find({"*", request.path});
    return route != routes_.end() ? route->second : Handler{};
}

SampleReply SampleServer::defaultReply(const SampleRequest& request)
{
    if (request.path.starts_with("/vod/"))
        return cloudReply(request);
    if (request.path.starts_with("/images/"))
        return imageReply(request);
    if (request.path.starts_with("/media/"))
        return mediaReply(request);
    return fileReply(request);
}

// The lesson video cloud: /vod/init hands out a one-time upload token with the new video's ids
// to a request signed with the account's key, /vod/upload takes the file under that token and
// keeps it under the video's unique id for the account that asked when it is a movie, and
// /vod/media/<id> gives it back to that account only, on an address signed with the key.
SampleReply SampleServer::cloudReply(const SampleRequest& request)
{
    const std::string key = platform::Settings::get("video_cloud_upload_key");
    if (request.method == "GET" && request.path.starts_with("/vod/media/")) {
        const std::string unique = request.path.substr(std::string_view("/vod/media/").size());
        const std::string account = request.queryValue("userid");
        if (key.empty() || request.queryValue("sign") != cloudPlaySignature(account, unique, key))
            return SampleReply::json(platform::Json{{"code", 1007}, {"message", "bad signature"}}, 403);
        std::string path;
        {
            std::lock_guard lock(mutex_);
            auto found = cloudVideos_.find(unique);
            if (found != cloudVideos_.end() && !found->second.owner.empty() && found->second.owner == account)
                path = found->second.path;
        }
        if (path.empty() || !std::filesystem::is_regular_file(path))
            return SampleReply::json(platform::Json{{"code", 1004}, {"message", "no such video"}}, 404);
        return SampleReply::fromFile(path, "video/mp4");
    }
    if (request.method != "POST")
        return notFound(request.path);
    if (request.path == "/vod/init") {
        for (const char* name : {"userid", "fileName", "fileSize", "sign"}) {
            if (request.formValue(name).empty())
                return SampleReply::json(platform::Json{{"code", 1001}, {"message", std::string("missing ") + name}});
        }
        const std::string signature = platform::sha1Hex(request.formValue("userid") + "\n" + request.formValue("fileName") + "\n" +
                                                        request.formValue("fileSize") + "\n" + key);
        if (key.empty() || request.formValue("sign") != signature)
            return SampleReply::json(platform::Json{{"code", 1007}, {"message", "bad signature"}});
        std::lock_guard lock(mutex_);
        const unsigned number = ++cloudVideoCount_;
        char vu[16];
        std::snprintf(vu, sizeof vu, "%010x", 0x3b9ac9ffu + number);
        const std::string token = "vod-" + std::to_string(port_) + "-" + std::to_string(number);
        cloudTokens_[token] = {vu, request.formValue("userid")};
        return SampleReply::json(platform::Json{{"code", 0}, {"token", token}, {"vu", vu}, {"videoId", std::to_string(80000 + number)}});
    }
    if (request.path == "/vod/upload")
        return cloudUpload(request);
    return notFound(request.path);
}

SampleReply SampleServer::cloudUpload(const SampleRequest& request)
{
    const SampleRequest::Part* token = request.part("token");
    const SampleRequest::Part* video = request.part("video");
    if (!token || !video || !video->isFile() || !video->upload)
        return SampleReply::json(platform::Json{{"code", 1002}, {"message", "missing video file"}});
    std::string unique;
    std::string owner;
    {
        std::lock_guard lock(mutex_);
        auto granted = cloudTokens_.find(token->content);
        if (granted == cloudTokens_.end())
            return SampleReply::json(platform::Json{{"code", 1003}, {"message", "unknown upload token"}});
        std::tie(unique, owner) = granted->second;
        cloudTokens_.erase(granted);
    }
    // The upload already waits on disk: the cloud keeps a second name of the same file.
    const std::string path = folder_ + "/" + unique + ".mp4";
    std::error_code failed;
    std::filesystem::create_hard_link(video->upload->path(), path, failed);
    if (failed)
        std::filesystem::copy_file(video->upload->path(), path, std::filesystem::copy_options::overwrite_existing, failed);
    if (folder_.empty() || failed)
        return SampleReply::json(platform::Json{{"code", 1005}, {"message", "cannot keep the video"}});
    std::string why;
    const auto movie = platform::av::probeMedia(path, why);
    if (!movie || !movie->hasVideo) {
        std::filesystem::remove(path, failed);
        return SampleReply::json(platform::Json{{"code", 1006}, {"message", "not a video"}});
    }
    std::lock_guard lock(mutex_);
    cloudVideos_[unique] = {owner, path};
    return SampleReply::json(platform::Json{{"code", 0}, {"message", "upload completed"}});
}

std::string SampleServer::cloudPlaySignature(const std::string& account, const std::string& videoUnique, const std::string& key)
{
    return platform::sha1Hex(account + "\n" + videoUnique + "\n" + key);
}

SampleReply SampleServer::fileReply(const SampleRequest& request) const
{
    if (request.method != "GET" && request.method != "POST")
        return notFound(request.path);
    // Exactly /wapi/<area>/<action>, both plain names: nothing outside the data folder is reachable.
    static constexpr std::string_view kPrefix = "/wapi/";
    const std::string_view path = request.path;
    if (!path.starts_with(kPrefix))
        return notFound(request.path);
    const std::string_view rest = path.substr(kPrefix.size());
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos || !isPlainSegment(rest.substr(0, slash)) || !isPlainSegment(rest.substr(slash + 1)))
        return notFound(request.path);

    std::ifstream file(dataDir_ + "/wapi/" + std::string(rest) + ".json", std::ios::binary);
    if (!file)
        return notFound(request.path);
    std::ostringstream body;
    body << file.rdbuf();
    // Picture links in the data name this server, whatever port it got.
    return SampleReply::text(platform::replaceAll(body.str(), "{{server}}", baseUrl()), 200, kJsonType);
}

// The pictures the data links to: /images/<name>.png or .jpg from the data folder's "images".
SampleReply SampleServer::imageReply(const SampleRequest& request) const
{
    if (request.method != "GET")
        return notFound(request.path);
    const std::string_view name = std::string_view(request.path).substr(std::string_view("/images/").size());
    const size_t dot = name.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (!isPlainSegment(name.substr(0, dot == std::string_view::npos ? 0 : dot)) || (extension != "png" && extension != "jpg"))
        return notFound(request.path);
    const std::string path = dataDir_ + "/images/" + std::string(name);
    if (!std::filesystem::is_regular_file(path))
        return notFound(request.path);
    return SampleReply::fromFile(path, extension == "png" ? "image/png" : "image/jpeg");
}

// The sample movies and pictures the build made: /media/<name>.mp4 or .jpg from the sample media
// folder, a plain name with no path in it.
SampleReply SampleServer::mediaReply(const SampleRequest& request) const
{
    if (request.method != "GET")
        return notFound(request.path);
    const std::string name = request.path.substr(std::string_view("/media/").size());
    const bool movie = name.ends_with(".mp4");
    // A decoded NUL would end the name the file system sees early: "clip.mp4%00.jpg".
    const bool controls = std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if ((!movie && !name.ends_with(".jpg")) || name.front() == '.' || name.find_first_of("/\\") != std::string::npos || controls)
        return notFound(request.path);
    const std::string path = platform::Paths::sampleMedia() + "/" + name;
    if (!std::filesystem::is_regular_file(path))
        return notFound(request.path);
    // Read from disk as the client takes it: a movie is megabytes, and a client may never read.
    return SampleReply::fromFile(path, movie ? "video/mp4" : "image/jpeg");
}

void SampleServer::record(const SampleRequest& request)
{
    bool printed = printLog_;
    {
        std::lock_guard lock(mutex_);
        if (keepLog_)
            log_.push_back(request);
        printed = printed && std::find(unprintedPaths_.begin(), unprintedPaths_.end(), request.path) == unprintedPaths_.end();
    }
    changed_.notify_all();
    if (printed)
        platform::log(printedLine(request));
}

void SampleServer::setUnprintedPath(const std::string& path)
{
    std::lock_guard lock(mutex_);
    unprintedPaths_.push_back(path);
}

void SampleServer::addStopObserver(std::function<void()> observer)
{
    std::lock_guard lock(mutex_);
    stopObservers_.push_back(std::move(observer));
}

} // namespace sampleserver
