#include "tools/sampleserver/SampleServer.h"

#include "platform/av/MediaProbe.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "tools/sampleserver/SampleAcceptor.h"
#include "tools/sampleserver/SampleConnection.h"
#include "tools/sampleserver/SampleWorkers.h"

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

QX_LAZY_GROUP(httplib);

namespace sampleserver {

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";

// A loopback socket bound to the port (0: a free one, written back) and listening; -1 when the
// port cannot be had. Address reuse only: SO_REUSEPORT would let a second server share a taken
// port and split the requests between them. A wide queue: with the library's five, a burst of
// clients past it waits a second for its connection to be retried.
int listenOnLoopback(int port, int& bound)
{
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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

bool isFormType(const std::string& contentType)
{
    static constexpr std::string_view kForm = "application/x-www-form-urlencoded";
    if (contentType.size() < kForm.size())
        return false;
    for (size_t i = 0; i < kForm.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(contentType[i])) != kForm[i])
            return false;
    }
    return true;
}

SampleRequest makeRequest(const httplib::Request& raw, std::string body)
{
    SampleRequest request;
    request.method = raw.method;
    request.path = raw.path;
    if (const size_t mark = raw.target.find('?'); mark != std::string::npos)
        request.query = raw.target.substr(mark + 1);
    // An app server reads "+" as a space in both places; so do we.
    request.queryPairs = platform::parseQuery(request.query, true);
    request.body = std::move(body);
    request.contentType = raw.get_header_value("Content-Type");
    if (isFormType(request.contentType))
        request.formPairs = platform::parseQuery(request.body, true);
    return request;
}

// What bounds the bodies a server reads.
struct BodyBounds {
    size_t upload = 0;
    size_t form = 0;
    std::string folder;
    std::atomic<unsigned>* uploadCount = nullptr;

    size_t limitFor(const httplib::Request& raw) const { return raw.is_multipart_form_data() ? upload : form; }
};

// The announced length, when the request announces one.
std::optional<unsigned long long> announcedLength(const httplib::Request& raw)
{
    if (!raw.has_header("Content-Length"))
        return std::nullopt;
    const std::string text = raw.get_header_value("Content-Length");
    unsigned long long length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    // A length past what a number holds is past every limit.
    if (error == std::errc::result_out_of_range)
        return ~0ull;
    return error == std::errc() && end == text.data() + text.size() ? std::optional(length) : std::nullopt;
}

SampleReply tooLarge() { return SampleReply::json(platform::Json{{"errcode", 413}, {"message", "请求内容过大"}}, 413); }

// Reads the body of a request that may carry one within the bounds: a multipart form part by
// part, in the order sent (the library's own map would sort the parts by name), each file to a
// file of its own on disk; anything else as it is. The refusal when it is over a limit or does
// not arrive whole.
std::optional<SampleReply> readBody(const httplib::Request& raw, const httplib::ContentReader& reader, const BodyBounds& bounds,
                                    SampleRequest& request)
{
    const size_t limit = bounds.limitFor(raw);
    if (const auto length = announcedLength(raw); length && *length > limit)
        return tooLarge();
    bool over = false;
    size_t total = 0;
    if (!raw.is_multipart_form_data()) {
        const bool whole = reader([&](const char* data, size_t length) {
            total += length;
            if (total > limit)
                return !(over = true);
            request.body.append(data, length);
            return true;
        });
        if (over)
            return tooLarge();
        return whole ? std::nullopt : std::optional(SampleReply::json(platform::Json{{"errcode", 400}, {"message", "请求不完整"}}, 400));
    }
    std::vector<std::shared_ptr<SampleUpload>> uploads;
    size_t text = 0;
    bool stored = true;
    const bool whole = reader(
        [&](const httplib::MultipartFormData& header) {
            SampleRequest::Part part{header.name, header.filename, header.content_type, {}, nullptr};
            if (part.isFile()) {
                uploads.push_back(std::make_shared<SampleUpload>(bounds.folder + "/upload-" + std::to_string(++*bounds.uploadCount)));
                part.upload = uploads.back();
            }
            request.parts.push_back(std::move(part));
            return true;
        },
        [&](const char* data, size_t length) {
            total += length;
            if (request.parts.empty())
                return true;
            SampleRequest::Part& part = request.parts.back();
            text += part.isFile() ? 0 : length;
            if (total > bounds.upload || text > bounds.form)
                return !(over = true);
            if (!part.isFile()) {
                part.content.append(data, length);
                return true;
            }
            stored = !bounds.folder.empty() && uploads.back()->append(data, length);
            return stored;
        });
    for (const auto& upload : uploads)
        stored = upload->finish() && stored;
    if (over)
        return tooLarge();
    if (!stored)
        return SampleReply::json(platform::Json{{"errcode", 500}, {"message", "无法保存上传的文件"}}, 500);
    return whole ? std::nullopt : std::optional(SampleReply::json(platform::Json{{"errcode", 400}, {"message", "请求不完整"}}, 400));
}

// The library's server on connections of our own (SampleConnection), handed to it once their
// headers have arrived (SampleAcceptor): the request is read by a deadline that its body pushes
// back at the least pace, and stop() reaches the connections that still wait for their clients.
class DeadlineServer : public httplib::Server {
public:
    DeadlineServer(std::chrono::milliseconds readDeadline, double bodyPace) : readDeadline_(readDeadline), bodyPace_(bodyPace)
    {
        if (::pipe2(stopPipe_, O_CLOEXEC) != 0)
            stopPipe_[0] = stopPipe_[1] = -1;
    }
    ~DeadlineServer() override
    {
        for (int end : stopPipe_) {
            if (end >= 0)
                ::close(end);
        }
    }
    // Every connection's waiting ends; the pipe stays readable, so later waits end too.
    void wakeConnections()
    {
        if (stopPipe_[1] >= 0)
            [[maybe_unused]] const auto written = ::write(stopPipe_[1], "x", 1);
    }
    // Readable from wakeConnections() on.
    int stopDescriptor() const { return stopPipe_[0]; }
    // The library writes a reply's pieces only while it has a listening socket; -1 ends them.
    void setListener(int sock) { svr_sock_ = sock; }
    // Called by a route that answered before reading the body the client goes on sending.
    static void leaveBodyUnread() { bodyLeftUnread = true; }

    // Answers the one request of the connection, and closes it.
    bool serveConnection(const SampleAcceptor::Arrival& arrival)
    {
        const int sock = arrival.socket;
        bodyLeftUnread = false;
        SampleConnection connection(sock, {arrival.accepted + readDeadline_, arrival.headerBytes, bodyPace_}, stopPipe_[0]);
        bool closed = false;
        // One request per connection: an idle keep-alive connection would hold stop() for seconds.
        const bool served = process_request(connection, true, closed, nullptr);
        if (bodyLeftUnread)
            connection.drainFor(std::chrono::seconds(1));
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return served;
    }

private:
    static thread_local bool bodyLeftUnread;
    std::chrono::milliseconds readDeadline_;
    double bodyPace_;
    int stopPipe_[2] = {-1, -1};
};

thread_local bool DeadlineServer::bodyLeftUnread = false;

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

SampleAcceptor::Clock::duration secondsOf(double seconds)
{
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

} // namespace

SampleServer::SampleServer(std::string dataDir) : dataDir_(dataDir.empty() ? defaultDataDir() : std::move(dataDir))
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

void SampleServer::setHeaderDeadline(double seconds)
{
    awaitingHeaders_.headerDeadline = secondsOf(seconds);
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
    if (isFormType(request.contentType))
        line += " form: " + printablePairs(request.body);
    for (const auto& part : request.parts) {
        line += " [" + printable(part.name);
        if (part.isFile())
            line += " " + printable(part.fileName) + " " + std::to_string(part.size()) + " bytes";
        else
            line += "=" + (isCredential(part.name) ? std::string("***") : printable(part.content));
        line += "]";
    }
    if (request.parts.empty() && !isFormType(request.contentType) && !request.body.empty())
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
    const int sock = listenOnLoopback(port, port_);
    if (sock < 0) {
        port_ = 0;
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    // The HTTP library opens on the listener's thread, so that the caller's own start goes on
    // meanwhile; clients wait in the socket's queue until it serves.
    listener_ = std::thread([this, sock] { serve(sock); });
    return true;
}

void SampleServer::serve(int sock)
{
    // A missing library is said in the log; closing the socket refuses the clients waiting on it.
    if (std::string missing; !qx_lazy_httplib_load(missing)) {
        platform::log("sample server: " + missing);
        ::close(sock);
        return;
    }
    auto http =
        std::make_unique<DeadlineServer>(std::chrono::milliseconds(static_cast<long long>(readDeadline_ * 1000)), kBodyPace);
    http->set_keep_alive_max_count(1);

    auto answer = [this](const SampleRequest& request, httplib::Response& response) {
        waitForRoutes();
        // The route is chosen before the request shows in the log: a test that waits for the
        // request and then swaps the route must not change the answer to it.
        const Handler handler = routeFor(request);
        record(request);
        SampleReply reply = handler ? handler(request) : defaultReply(request);
        if (reply.holdUntilReleased && !waitForRelease()) {
            response.status = 503;
            return;
        }
        response.status = reply.status;
        if (reply.chunks.empty() && !reply.withoutContentLength) {
            response.set_content(reply.body, reply.contentType);
            return;
        }
        auto pieces = std::make_shared<std::vector<std::string>>(reply.chunks.empty() ? std::vector<std::string>{reply.body}
                                                                                      : reply.chunks);
        auto next = std::make_shared<size_t>(0);
        const bool pause = reply.pauseBetweenChunks;
        // Writes the next piece per call; false ends the reply when the server stops.
        auto writeNext = [this, pieces, next, pause](httplib::DataSink& sink) {
            if (*next >= pieces->size())
                return false;
            if (*next > 0 && pause && !waitForRelease())
                return false;
            const std::string& piece = (*pieces)[(*next)++];
            // An empty chunk would read as the end of a chunked body.
            return piece.empty() || sink.write(piece.data(), piece.size());
        };
        if (reply.withoutContentLength) {
            response.set_chunked_content_provider(reply.contentType, [pieces, next, writeNext](size_t, httplib::DataSink& sink) {
                if (*next >= pieces->size()) {
                    sink.done();
                    return true;
                }
                return writeNext(sink);
            });
        } else {
            size_t total = 0;
            for (const auto& piece : *pieces)
                total += piece.size();
            response.set_content_provider(total, reply.contentType,
                                          [writeNext](size_t, size_t, httplib::DataSink& sink) { return writeNext(sink); });
        }
    };
    httplib::Server::Handler dispatch = [answer](const httplib::Request& raw, httplib::Response& response) {
        answer(makeRequest(raw, raw.body), response);
    };
    const BodyBounds bounds{uploadLimit_, formLimit_, folder_, &uploadCount_};
    httplib::Server::HandlerWithContentReader dispatchWithBody = [this, answer, bounds](const httplib::Request& raw, httplib::Response& response,
                                                                                        const httplib::ContentReader& reader) {
        SampleRequest request = makeRequest(raw, {});
        if (auto refusal = readBody(raw, reader, bounds, request)) {
            if (refusal->status == 413)
                DeadlineServer::leaveBodyUnread();
            if (printLog_)
                platform::log(printedLine(request) + " refused: " + std::to_string(refusal->status));
            response.status = refusal->status;
            response.set_content(refusal->body, refusal->contentType);
            return;
        }
        if (isFormType(request.contentType))
            request.formPairs = platform::parseQuery(request.body, true);
        answer(request, response);
    };
    // A client that waits before sending a large body hears at once that it is too large.
    http->set_expect_100_continue_handler([bounds](const httplib::Request& raw, httplib::Response& response) {
        const auto length = announcedLength(raw);
        if (!length || *length <= bounds.limitFor(raw))
            return 100;
        const SampleReply refusal = tooLarge();
        response.status = refusal.status;
        response.set_content(refusal.body, refusal.contentType);
        return refusal.status;
    });
    http->Get(".*", dispatch);
    http->Post(".*", dispatchWithBody);
    http->Put(".*", dispatchWithBody);
    http->Patch(".*", dispatchWithBody);
    http->Delete(".*", dispatchWithBody);
    http->Options(".*", dispatch);

    DeadlineServer* server = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            http_ = std::move(http);
            server = static_cast<DeadlineServer*>(http_.get());
        }
    }
    if (!server) {
        ::close(sock);
        return;
    }
    // Workers for the requests that have arrived whole, and threads made as they come for those
    // whose bodies are still coming: however many clients send their bodies slowly, the others
    // find a worker free.
    httplib::ThreadPool workers(kWorkerThreads);
    SampleWorkers bodyReaders(kBodyReaderThreads);
    SampleAcceptor::Limits limits = awaitingHeaders_;
    limits.headerDeadline = std::min(limits.headerDeadline, secondsOf(readDeadline_));
    server->setListener(sock);
    SampleAcceptor::run(sock, server->stopDescriptor(), limits, [&](const SampleAcceptor::Arrival& arrival) {
        auto serveIt = [server, arrival] { server->serveConnection(arrival); };
        if (arrival.whole)
            workers.enqueue(serveIt);
        else
            bodyReaders.enqueue(serveIt);
    });
    server->setListener(-1);
    ::close(sock);
    // The requests already taken end at once, their reads and writes woken by stop().
    workers.shutdown();
    bodyReaders.shutdown();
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
    if (!listener_.joinable())
        return;
    std::vector<std::function<void()>> observers;
    httplib::Server* server = nullptr;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        observers = stopObservers_;
        server = http_.get();
    }
    changed_.notify_all();
    for (const auto& observer : observers)
        observer();
    // Ends the listener's watch and every connection's waiting, also when it has yet to begin.
    if (server)
        static_cast<DeadlineServer&>(*server).wakeConnections();
    listener_.join();
    http_.reset();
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
    {
        std::lock_guard lock(mutex_);
        releases_ += count;
    }
    changed_.notify_all();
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
        std::ifstream file(path, std::ios::binary);
        if (path.empty() || !file)
            return SampleReply::json(platform::Json{{"code", 1004}, {"message", "no such video"}}, 404);
        std::ostringstream body;
        body << file.rdbuf();
        return SampleReply::text(body.str(), 200, "video/mp4");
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
    std::ifstream file(dataDir_ + "/images/" + std::string(name), std::ios::binary);
    if (!file)
        return notFound(request.path);
    std::ostringstream body;
    body << file.rdbuf();
    return SampleReply::text(body.str(), 200, extension == "png" ? "image/png" : "image/jpeg");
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
    std::ifstream file(platform::Paths::sampleMedia() + "/" + name, std::ios::binary);
    if (!file)
        return notFound(request.path);
    std::ostringstream body;
    body << file.rdbuf();
    return SampleReply::text(body.str(), 200, movie ? "video/mp4" : "image/jpeg");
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

bool SampleServer::waitForRelease()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return releases_ > 0 || stopping_; });
    if (stopping_)
        return false;
    --releases_;
    return true;
}

} // namespace sampleserver
