#include "tools/sampleserver/SampleTransport.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/URLQuery.h"
#include "tools/sampleserver/SampleLater.h"
#include "tools/sampleserver/SampleMultipart.h"
#include "tools/sampleserver/SamplePool.h"
#include "tools/sampleserver/SampleTimers.h"
#include "tools/sampleserver/SampleUpload.h"

#include <fcntl.h>
#include <microhttpd.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

QX_LAZY_GROUP(microhttpd);

namespace sampleserver {

namespace {

// The library's memory for one connection: its request line and headers must fit in it with
// room to read (past it they are answered 431), and it bounds what a connection costs.
constexpr size_t kConnectionMemory = 32 * 1024;
constexpr size_t kPieceBytes = 64 * 1024;
// How often the connections being read are looked at, on the machine's clock.
constexpr double kSweepSeconds = 0.1;
// How long a refused body is still read and dropped, so that its client reads the answer: only a
// moment for a socket to end in order, on the machine's clock.
constexpr double kDrainSeconds = 1;

SampleUptimeClock::duration transportSeconds(double seconds)
{
    return std::chrono::duration_cast<SampleUptimeClock::duration>(std::chrono::duration<double>(seconds));
}

std::string refusalBody(int status, const std::string& message)
{
    return platform::toJsonString(platform::Json{{"errcode", status}, {"message", message}});
}

// A whole answer written on the socket beside the library, which answers only once a request is
// whole: a refusal while the client still sends, and the end of a read past its deadline.
std::string answerOnTheSocket(int status, const std::string& message)
{
    const std::string body = refusalBody(status, message);
    return "HTTP/1.1 " + std::to_string(status) + " " + MHD_get_reason_phrase_for(static_cast<unsigned>(status)) +
           "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

MHD_Result result(bool fine) { return fine ? MHD_YES : MHD_NO; }

} // namespace

// One connection, as the sweep watches it. Under linksMutex_, but for what the library's thread
// alone reads.
struct SampleTransport::Link {
    MHD_Connection* connection = nullptr;
    int socket = -1;
    SampleUptimeClock::time_point opened;
    Phase phase = Phase::Headers;
    size_t bodyBytes = 0;
    // A piece of the body has come: the library sends nothing of its own (a go-ahead) before the
    // reply any more, so an answer may go on the socket beside it.
    bool bodyFlowing = false;
    std::chrono::steady_clock::time_point drainUntil;
};

// One request, from its request line to its reply.
struct SampleTransport::Exchange {
    enum class Trouble { None, TooLarge, Malformed, NotStored };

    // The library's thread alone.
    std::string uri;
    SampleRequest request;
    MHD_Connection* connection = nullptr;
    Link* link = nullptr;
    bool headersRead = false;
    bool expectsGoAhead = false;
    bool refused = false;
    bool dispatched = false;
    size_t limit = 0;
    size_t taken = 0;
    size_t textTaken = 0;
    std::unique_ptr<SampleMultipart> multipart;
    std::vector<std::shared_ptr<SampleUpload>> uploads;
    Trouble trouble = Trouble::None;

    // Under Suspensions::mutex.
    bool suspended = false;
    // The server stopped while it waited: it is answered 503, or its reply ends.
    bool abandoned = false;
    // The library is done with it.
    bool gone = false;
    std::optional<SampleReply> reply;
};

// The requests whose connections wait suspended, shared with whatever answers them later, which
// may come after the transport has gone.
struct SampleTransport::Suspensions {
    std::mutex mutex;
    bool stopping = false;
    std::unordered_set<Exchange*> waiting;
    std::function<void(std::function<void(bool released)>)> whenReleased;

    // Under the mutex.
    void suspend(Exchange& exchange)
    {
        exchange.suspended = true;
        waiting.insert(&exchange);
        MHD_suspend_connection(exchange.connection);
    }
    void resume(Exchange& exchange)
    {
        exchange.suspended = false;
        waiting.erase(&exchange);
        MHD_resume_connection(exchange.connection);
    }
};

// A reply in pieces, each after the first waiting for its release when it pauses. Shared with
// the release that may come after the reply has gone.
struct SampleTransport::Pieces {
    enum class Release { None, Asked, Given, Refused };

    std::shared_ptr<Suspensions> suspensions;
    std::shared_ptr<Exchange> exchange;
    std::vector<std::string> chunks;
    bool pause = false;
    size_t index = 0;
    size_t offset = 0;
    Release release = Release::None; // under the suspensions' mutex
};

// The library's callbacks, with the exact types it calls.
struct SampleTransportCallbacks {
    using Exchange = SampleTransport::Exchange;
    using Link = SampleTransport::Link;
    using Pieces = SampleTransport::Pieces;

    static void* onUri(void*, const char* uri, MHD_Connection*)
    {
        auto* holder = new std::shared_ptr<Exchange>(std::make_shared<Exchange>());
        (*holder)->uri = uri;
        return holder;
    }

    // Paths and queries stay as the client wrote them: the request's path is decoded by us, into
    // text that may hold a NUL, and its query is kept raw.
    static size_t keepEscaped(void*, MHD_Connection*, char* text) { return std::strlen(text); }

    static MHD_Result onRequest(void* self, MHD_Connection* connection, const char* url, const char* method, const char*,
                                const char* data, size_t* size, void** context)
    {
        auto& transport = *static_cast<SampleTransport*>(self);
        if (!*context)
            *context = onUri(nullptr, url, connection);
        const std::shared_ptr<Exchange> exchange = *static_cast<std::shared_ptr<Exchange>*>(*context);
        if (!exchange->headersRead)
            return result(transport.headersArrived(exchange, connection, method));
        if (*size > 0) {
            transport.bodyArrived(*exchange, data, *size);
            *size = 0;
            return MHD_YES;
        }
        return result(transport.requestRead(exchange, connection));
    }

    static void onCompleted(void* self, MHD_Connection*, void** context, MHD_RequestTerminationCode)
    {
        auto* holder = static_cast<std::shared_ptr<Exchange>*>(*context);
        if (!holder)
            return;
        auto& suspensions = *static_cast<SampleTransport*>(self)->suspensions_;
        {
            std::lock_guard lock(suspensions.mutex);
            (*holder)->gone = true;
            suspensions.waiting.erase(holder->get());
        }
        delete holder;
        *context = nullptr;
    }

    static void onConnection(void* self, MHD_Connection* connection, void** context, MHD_ConnectionNotificationCode code)
    {
        auto& transport = *static_cast<SampleTransport*>(self);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* link = new Link;
            link->connection = connection;
            link->socket = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd;
            link->opened = sampleUptime();
            *context = link;
            std::lock_guard lock(transport.linksMutex_);
            transport.links_.insert(link);
            transport.keepSweeping();
            return;
        }
        // The library closes the descriptor only after this.
        auto* link = static_cast<Link*>(*context);
        {
            std::lock_guard lock(transport.linksMutex_);
            transport.links_.erase(link);
        }
        delete link;
        *context = nullptr;
    }

    static MHD_Result countLength(void* lengths, MHD_ValueKind, const char* key, const char* value)
    {
        if (key && value && ::strcasecmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0)
            static_cast<std::vector<std::string>*>(lengths)->push_back(value);
        return MHD_YES;
    }

    static ssize_t readPieces(void* context, uint64_t, char* buffer, size_t most)
    {
        const auto pieces = *static_cast<std::shared_ptr<Pieces>*>(context);
        Pieces& p = *pieces;
        while (p.index < p.chunks.size()) {
            if (p.offset == 0 && p.index > 0 && p.pause) {
                std::unique_lock lock(p.suspensions->mutex);
                if (p.release != Pieces::Release::Given) {
                    if (p.release != Pieces::Release::None || p.suspensions->stopping || p.exchange->abandoned)
                        return MHD_CONTENT_READER_END_WITH_ERROR;
                    // Waits for its release without a thread: the connection rests until it comes.
                    p.release = Pieces::Release::Asked;
                    p.suspensions->suspend(*p.exchange);
                    lock.unlock();
                    p.suspensions->whenReleased([pieces](bool released) {
                        std::lock_guard relock(pieces->suspensions->mutex);
                        pieces->release = released ? Pieces::Release::Given : Pieces::Release::Refused;
                        Exchange& exchange = *pieces->exchange;
                        if (exchange.suspended && !exchange.abandoned && !exchange.gone)
                            pieces->suspensions->resume(exchange);
                    });
                    return 0;
                }
            }
            const std::string& piece = p.chunks[p.index];
            if (p.offset < piece.size()) {
                const size_t count = std::min(most, piece.size() - p.offset);
                std::memcpy(buffer, piece.data() + p.offset, count);
                p.offset += count;
                return static_cast<ssize_t>(count);
            }
            ++p.index;
            p.offset = 0;
            std::lock_guard lock(p.suspensions->mutex);
            p.release = Pieces::Release::None;
        }
        return MHD_CONTENT_READER_END_OF_STREAM;
    }

    static void freePieces(void* context) { delete static_cast<std::shared_ptr<Pieces>*>(context); }
    static void freeText(void* context) { delete static_cast<std::string*>(context); }
};

SampleTransport::SampleTransport(Limits limits, std::string uploadFolder, std::atomic<unsigned>& uploadCount, Delegate delegate,
                                 SampleTimers& timers)
    : limits_(limits), uploadFolder_(std::move(uploadFolder)), uploadCount_(uploadCount), delegate_(std::move(delegate)),
      timers_(timers), suspensions_(std::make_shared<Suspensions>())
{
    suspensions_->whenReleased = delegate_.whenReleased;
}

SampleTransport::~SampleTransport() { stop(); }

bool SampleTransport::start(int listener, std::string& why)
{
    if (!qx_lazy_microhttpd_load(why))
        return false;
    pool_ = std::make_unique<SamplePool>(kHandlerThreads);
    using Callbacks = SampleTransportCallbacks;
    daemon_ = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr,
                               &Callbacks::onRequest, this, MHD_OPTION_LISTEN_SOCKET, listener, MHD_OPTION_CONNECTION_LIMIT,
                               static_cast<unsigned>(limits_.mostConnections), MHD_OPTION_CONNECTION_TIMEOUT, limits_.idleSeconds,
                               MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_URI_LOG_CALLBACK,
                               &Callbacks::onUri, this, MHD_OPTION_UNESCAPE_CALLBACK, &Callbacks::keepEscaped, this,
                               MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::onCompleted, this, MHD_OPTION_NOTIFY_CONNECTION,
                               &Callbacks::onConnection, this, MHD_OPTION_END);
    if (daemon_)
        return true;
    why = "the HTTP server library cannot serve the socket";
    pool_->shutdown();
    return false;
}

void SampleTransport::beginStop()
{
    std::lock_guard lock(suspensions_->mutex);
    suspensions_->stopping = true;
}

void SampleTransport::stop()
{
    beginStop();
    if (pool_)
        pool_->shutdown();
    if (!daemon_)
        return;
    {
        // The library ends only with no connection suspended.
        std::lock_guard lock(suspensions_->mutex);
        for (Exchange* exchange : std::vector<Exchange*>(suspensions_->waiting.begin(), suspensions_->waiting.end())) {
            exchange->abandoned = true;
            suspensions_->resume(*exchange);
        }
    }
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
}

SampleTransport::Link* SampleTransport::linkOf(MHD_Connection* connection) const
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Link*>(info->socket_context) : nullptr;
}

void SampleTransport::setPhase(Link* link, Phase phase)
{
    if (!link)
        return;
    std::lock_guard lock(linksMutex_);
    link->phase = phase;
    if (phase == Phase::Draining)
        link->drainUntil = std::chrono::steady_clock::now() + transportSeconds(kDrainSeconds);
    if (phase != Phase::Answering)
        keepSweeping();
}

int SampleTransport::headersArrived(const std::shared_ptr<Exchange>& exchange, MHD_Connection* connection, const char* method)
{
    Exchange& x = *exchange;
    x.headersRead = true;
    x.connection = connection;
    x.link = linkOf(connection);
    SampleRequest& request = x.request;
    request.method = method;
    const size_t mark = x.uri.find('?');
    // Decoded here, where a NUL it spells stays in the text for the routes to refuse.
    request.path = platform::percentDecode(std::string_view(x.uri).substr(0, mark));
    if (mark != std::string::npos)
        request.query = x.uri.substr(mark + 1);
    // An app server reads "+" as a space in both places; so do we.
    request.queryPairs = platform::parseQuery(request.query, true);
    if (const char* type = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_TYPE))
        request.contentType = type;
    const char* expect = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_EXPECT);
    x.expectsGoAhead = expect && ::strcasecmp(expect, "100-continue") == 0;
    setPhase(x.link, Phase::Body);

    std::vector<std::string> lengths;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &SampleTransportCallbacks::countLength, &lengths);
    if (lengths.size() > 1)
        return refuse(x, 400, "请求内容的长度不止一个");
    const bool multipart = SampleMultipart::isMultipartForm(request.contentType);
    x.limit = multipart ? limits_.upload : limits_.form;
    if (!lengths.empty()) {
        unsigned long long length = 0;
        const auto [end, error] = std::from_chars(lengths[0].data(), lengths[0].data() + lengths[0].size(), length);
        // A length past what a number holds is past every limit.
        if (error == std::errc::result_out_of_range || (error == std::errc() && length > x.limit))
            return refuse(x, 413, "请求内容过大");
    }
    if (!multipart)
        return MHD_YES;
    const std::string boundary = SampleMultipart::boundaryOf(request.contentType);
    if (boundary.empty())
        return refuse(x, 400, "表单没有分界");
    x.multipart = std::make_unique<SampleMultipart>(
        boundary,
        [this, &x](const SampleMultipart::PartHeader& header) {
            SampleRequest::Part part{header.name, header.fileName, header.contentType, {}, nullptr};
            if (part.isFile()) {
                if (uploadFolder_.empty()) {
                    x.trouble = Exchange::Trouble::NotStored;
                    return false;
                }
                x.uploads.push_back(std::make_shared<SampleUpload>(uploadFolder_ + "/upload-" + std::to_string(++uploadCount_)));
                part.upload = x.uploads.back();
            }
            x.request.parts.push_back(std::move(part));
            return true;
        },
        [this, &x](std::string_view bytes) {
            SampleRequest::Part& part = x.request.parts.back();
            if (part.isFile()) {
                if (x.uploads.back()->append(bytes.data(), bytes.size()))
                    return true;
                x.trouble = Exchange::Trouble::NotStored;
                return false;
            }
            x.textTaken += bytes.size();
            if (x.textTaken > limits_.form) {
                x.trouble = Exchange::Trouble::TooLarge;
                return false;
            }
            part.content.append(bytes);
            return true;
        });
    return MHD_YES;
}

void SampleTransport::bodyArrived(Exchange& x, const char* data, size_t size)
{
    if (x.link) {
        std::lock_guard lock(linksMutex_);
        x.link->bodyBytes += size;
        x.link->bodyFlowing = true;
    }
    if (delegate_.bodyTaken)
        delegate_.bodyTaken(size);
    if (x.refused)
        return;
    // Every byte counts, whatever the parts make of it.
    x.taken += size;
    if (x.taken > x.limit) {
        refuse(x, 413, "请求内容过大");
        return;
    }
    if (!x.multipart) {
        x.request.body.append(data, size);
        return;
    }
    if (x.multipart->feed(std::string_view(data, size)))
        return;
    switch (x.trouble) {
    case Exchange::Trouble::TooLarge: refuse(x, 413, "请求内容过大"); break;
    case Exchange::Trouble::NotStored: refuse(x, 500, "无法保存上传的文件"); break;
    case Exchange::Trouble::None:
    case Exchange::Trouble::Malformed: refuse(x, 400, "表单格式不对"); break;
    }
}

int SampleTransport::refuse(Exchange& x, int status, const std::string& message)
{
    x.refused = true;
    if (delegate_.refused)
        delegate_.refused(x.request, status);
    // Its files go before its client hears why.
    x.request.parts.clear();
    x.uploads.clear();
    bool flowing = true;
    if (x.link) {
        std::lock_guard lock(linksMutex_);
        flowing = x.link->bodyFlowing;
    }
    if (x.expectsGoAhead && !flowing) {
        // A client waiting for the go-ahead sends nothing more: the library's answer instead of it
        // ends the request in order.
        setPhase(x.link, Phase::Answering);
        auto* body = new std::string(refusalBody(status, message));
        MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
            body->size(), body->data(), &SampleTransportCallbacks::freeText, body);
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "application/json; charset=utf-8");
        const MHD_Result queued = MHD_queue_response(x.connection, static_cast<unsigned>(status), response);
        MHD_destroy_response(response);
        return queued;
    }
    if (!x.link)
        return MHD_NO;
    // The library answers only once the request is whole: the answer goes on the socket here,
    // its sending side closes, and what more the client sends is read and dropped for a moment
    // so that it reads the answer rather than a reset.
    const std::string answer = answerOnTheSocket(status, message);
    [[maybe_unused]] const auto sent = ::send(x.link->socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(x.link->socket, SHUT_WR);
    setPhase(x.link, Phase::Draining);
    return MHD_YES;
}

int SampleTransport::requestRead(const std::shared_ptr<Exchange>& exchange, MHD_Connection* connection)
{
    Exchange& x = *exchange;
    // Answered already: the connection closes.
    if (x.refused)
        return MHD_NO;
    if (x.dispatched) {
        // Resumed, with its reply or by a stop.
        std::optional<SampleReply> reply;
        {
            std::lock_guard lock(suspensions_->mutex);
            reply.swap(x.reply);
        }
        return queueReply(exchange, connection,
                          reply ? std::move(*reply) : SampleReply::text(refusalBody(503, "服务器正在停止"), 503));
    }
    x.dispatched = true;
    setPhase(x.link, Phase::Answering);
    bool stored = true;
    for (const auto& upload : x.uploads)
        stored = upload->finish() && stored;
    std::optional<std::pair<int, std::string>> trouble;
    if (!stored)
        trouble = {500, "无法保存上传的文件"};
    else if (x.multipart && !x.multipart->isComplete())
        trouble = {400, "请求不完整"};
    if (trouble) {
        if (delegate_.refused)
            delegate_.refused(x.request, trouble->first);
        x.request.parts.clear();
        x.uploads.clear();
        return queueReply(exchange, connection, SampleReply::text(refusalBody(trouble->first, trouble->second), trouble->first));
    }
    if (x.request.hasFormBody())
        x.request.formPairs = platform::parseQuery(x.request.body, true);
    {
        std::lock_guard lock(suspensions_->mutex);
        if (!suspensions_->stopping) {
            // The connection rests, costing no thread, until its reply is there.
            suspensions_->suspend(x);
            // Refused only once a stop has shut the pool: the stop resumes it then, with its answer.
            pool_->post([this, exchange] { handle(exchange); });
            return MHD_YES;
        }
    }
    return queueReply(exchange, connection, SampleReply::text(refusalBody(503, "服务器正在停止"), 503));
}

void SampleTransport::handle(const std::shared_ptr<Exchange>& exchange)
{
    SampleReply reply = delegate_.answer(exchange->request);
    // What the request uploaded stays only as long as the routes and the log keep it: gone, if
    // they did not, before its client hears the reply.
    exchange->request = {};
    exchange->uploads.clear();
    exchange->multipart.reset();
    deliver(suspensions_, exchange, std::move(reply));
}

void SampleTransport::deliver(const std::shared_ptr<Suspensions>& suspensions, const std::shared_ptr<Exchange>& exchange,
                              SampleReply reply)
{
    if (reply.later) {
        const std::shared_ptr<SampleLater> later = std::move(reply.later);
        later->whenAnswered([suspensions, exchange](SampleReply answer) { deliver(suspensions, exchange, std::move(answer)); });
        return;
    }
    std::lock_guard lock(suspensions->mutex);
    Exchange& x = *exchange;
    if (!x.suspended || x.abandoned || x.gone)
        return;
    x.reply = std::move(reply);
    suspensions->resume(x);
}

int SampleTransport::queueReply(const std::shared_ptr<Exchange>& exchange, MHD_Connection* connection, SampleReply reply)
{
    MHD_Response* response = nullptr;
    if (!reply.file.empty()) {
        // Read from disk as the client takes it: a client that never reads holds no copy.
        const int file = ::open(reply.file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat facts {};
        if (file >= 0 && ::fstat(file, &facts) == 0 && S_ISREG(facts.st_mode))
            response = MHD_create_response_from_fd64(static_cast<uint64_t>(facts.st_size), file);
        if (!response) {
            if (file >= 0)
                ::close(file);
            reply = SampleReply::text(refusalBody(404, "没有这个文件"), 404);
        }
    }
    if (!response && (!reply.chunks.empty() || reply.withoutContentLength)) {
        auto pieces = std::make_shared<Pieces>();
        pieces->suspensions = suspensions_;
        pieces->exchange = exchange;
        pieces->chunks = reply.chunks.empty() ? std::vector<std::string>{reply.body} : reply.chunks;
        pieces->pause = reply.pauseBetweenChunks;
        uint64_t total = 0;
        for (const std::string& piece : pieces->chunks)
            total += piece.size();
        response = MHD_create_response_from_callback(reply.withoutContentLength ? MHD_SIZE_UNKNOWN : total, kPieceBytes,
                                                     &SampleTransportCallbacks::readPieces, new std::shared_ptr<Pieces>(pieces),
                                                     &SampleTransportCallbacks::freePieces);
    }
    if (!response) {
        auto* body = new std::string(std::move(reply.body));
        response = MHD_create_response_from_buffer_with_free_callback_cls(body->size(), body->data(),
                                                                          &SampleTransportCallbacks::freeText, body);
    }
    if (!reply.contentType.empty())
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
    // One request a connection: an idle one left open would only wait for the header deadline.
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
    MHD_destroy_response(response);
    return queued;
}

void SampleTransport::keepSweeping()
{
    if (sweeping_)
        return;
    sweeping_ = true;
    timers_.afterOnMachineClock(kSweepSeconds, [this] { sweep(); });
}

void SampleTransport::sweepSoon()
{
    timers_.afterOnMachineClock(0, [this] { sweep(false); });
}

void SampleTransport::sweep(bool again)
{
    const auto now = sampleUptime();
    const auto machineNow = std::chrono::steady_clock::now();
    const auto headerDeadline = transportSeconds(std::min(limits_.headerDeadline, limits_.readDeadline));
    auto readDeadline = [this](const Link& link, size_t bytes) {
        const double pushedBack = limits_.bodyPace > 0 ? double(bytes) / limits_.bodyPace : 0;
        return link.opened + transportSeconds(limits_.readDeadline + pushedBack);
    };
    auto cut = [](Link& link) {
        ::shutdown(link.socket, SHUT_RDWR);
        link.phase = Phase::Cut;
    };
    std::lock_guard lock(linksMutex_);
    bool watching = false;
    for (Link* link : links_) {
        switch (link->phase) {
        case Phase::Headers:
            if (now >= link->opened + headerDeadline)
                cut(*link);
            else
                watching = true;
            break;
        case Phase::Body: {
            if (now < readDeadline(*link, link->bodyBytes)) {
                watching = true;
                break;
            }
            if (link->bodyFlowing) {
                const std::string answer = answerOnTheSocket(408, "请求超时");
                [[maybe_unused]] const auto sent =
                    ::send(link->socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            cut(*link);
            break;
        }
        case Phase::Draining:
            if (machineNow >= link->drainUntil)
                cut(*link);
            else
                watching = true;
            break;
        case Phase::Answering:
        case Phase::Cut: break;
        }
    }
    if (!again)
        return;
    sweeping_ = false;
    if (watching)
        keepSweeping();
}

} // namespace sampleserver
