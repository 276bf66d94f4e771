#include "platform/foundation/URLWorker.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageTrouble.h"
#include "platform/foundation/URLCancellation.h"
#include "platform/foundation/URLConnection.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string_view>

namespace platform {

namespace {

std::mutex instanceMutex;

std::unique_ptr<URLWorker>& instance()
{
    // The main loop is made first so that it is still there when the worker goes at exit.
    RunLoop::main();
    static std::unique_ptr<URLWorker> worker;
    return worker;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// What the platform's URL parser takes: printable ASCII outside the characters RFC 3986 never
// allows, and "%" only as the start of an escape. Spaces and non-ASCII text must be escaped
// by the caller, or the request fails.
bool hasOnlyURLCharacters(std::string_view url)
{
    static constexpr std::string_view kNever = "\"<>\\^`{|}";
    for (size_t i = 0; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c <= 0x20 || c >= 0x7F || kNever.find(static_cast<char>(c)) != std::string_view::npos)
            return false;
        if (c == '%' && (i + 2 >= url.size() || !isHexDigit(url[i + 1]) || !isHexDigit(url[i + 2])))
            return false;
    }
    return true;
}

// "scheme://host...": curl also takes "http:/host" and "http:///path", which name no host.
bool hasAuthority(std::string_view url)
{
    const size_t mark = url.find("://");
    if (mark == std::string_view::npos || mark + 3 >= url.size())
        return false;
    const char first = url[mark + 3];
    return first != '/' && first != '?' && first != '#';
}

std::string urlPart(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text)
        return {};
    std::string value(text);
    curl_free(text);
    return value;
}

std::string lowercased(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// RFC 6761 reserves ".invalid": resolvers should answer "no such host" at once, without
// asking the network, and so do we.
bool isReservedInvalidHost(std::string host)
{
    host = lowercased(std::move(host));
    while (!host.empty() && host.back() == '.')
        host.pop_back();
    return host == "invalid" || (host.size() > 8 && host.ends_with(".invalid"));
}

URLError errorFor(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return {URLError::TimedOut, "The request timed out."};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {URLError::CannotFindHost, "A server with the specified hostname could not be found."};
    case CURLE_COULDNT_CONNECT:
        return {URLError::CannotConnectToHost, "Could not connect to the server."};
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return {URLError::BadURL, "unsupported URL"};
    case CURLE_FILESIZE_EXCEEDED:
        return {URLError::DataLengthExceedsMaximum, "The response exceeds the maximum allowed length."};
    case CURLE_WRITE_ERROR:
        return {URLError::CannotWriteToFile, "The downloaded body could not be written to its file."};
    default:
        return {URLError::Unknown, curl_easy_strerror(code)};
    }
}

// Loopback never goes through a proxy: the app's own sample server lives there.
std::string noProxyList()
{
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value && *value)
            list += std::string(",") + value;
    }
    return list;
}

bool isReadableFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

curl_mime* makeMime(CURL* easy, const std::vector<URLFormPart>& parts)
{
    curl_mime* mime = curl_mime_init(easy);
    for (const auto& part : parts) {
        curl_mimepart* field = curl_mime_addpart(mime);
        curl_mime_name(field, part.name.c_str());
        // A file part read from disk is named after the file unless a name is given.
        if (!part.filePath.empty())
            curl_mime_filedata(field, part.filePath.c_str());
        else
            curl_mime_data(field, part.data.data(), part.data.size());
        if (!part.fileName.empty())
            curl_mime_filename(field, part.fileName.c_str());
        if (part.isFile() && !part.contentType.empty())
            curl_mime_type(field, part.contentType.c_str());
    }
    return mime;
}

// The file a body goes to, made anew and private to the user: a file already at the path keeps
// its mode through O_CREAT, so the mode is set again. -1, the disk's trouble reported, when it
// cannot be.
int openBodyFile(const std::string& path)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file >= 0 && ::fchmod(file, 0600) == 0)
        return file;
    const int error = errno;
    if (file >= 0)
        ::close(file);
    StorageTrouble::reportErrno(error, path);
    return -1;
}

// What every easy handle of ours carries, on the shared thread or a caller's own.
struct EasyRequest {
    explicit EasyRequest(const URLRequest& request);
    ~EasyRequest();
    EasyRequest(const EasyRequest&) = delete;
    EasyRequest& operator=(const EasyRequest&) = delete;

    bool sendsBody() const { return hasBody; }
    bool writesToFile() const { return !filePath.empty(); }
    // Counts a piece of the reply body: false once the body has grown past the request's limit,
    // and the piece must not be taken.
    bool takes(size_t length);
    // Appends a piece to the body's file: false when it cannot be written.
    bool write(const char* data, size_t length);
    // The transfer went well: the file is closed and stays. False when it could not be written.
    bool keepFile();
    // The result as the caller sees it: a body stopped at the limit is too long, not a write error.
    URLError errorFor(CURLcode code) const;

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    bool hasBody = false;
    long long maximumBodyLength = 0;
    long long received = 0;
    bool tooLong = false;
    std::string filePath;
    int file = -1;
    bool fileKept = false;
};

EasyRequest::EasyRequest(const URLRequest& request)
    : easy(curl_easy_init()), maximumBodyLength(request.maximumBodyLength), filePath(request.bodyFilePath)
{
    // Opened where the body comes in, on the thread that runs the transfer.
    if (writesToFile())
        file = openBodyFile(filePath);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // A longer announced body is refused before any of it comes in.
    if (maximumBodyLength > 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maximumBodyLength));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The URL goes out as written: no "/../" folding.
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxyList().c_str());

    const bool multipart = request.multipartForm.has_value();
    // A POST goes out as one with a body, if an empty one.
    hasBody = request.method == "POST" || request.hasBodyToSend();
    if (request.method == "GET" && !multipart) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD" && !multipart) {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (request.method != "POST" && request.method != "GET" && request.method != "HEAD") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (multipart) {
        // The form is the body: a multipart request always goes out as a POST (or its own method).
        mime = makeMime(easy, *request.multipartForm);
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
    } else if (hasBody && request.method != "GET" && request.method != "HEAD") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    }

    bool hasContentType = false;
    for (const auto& [name, value] : request.headers) {
        hasContentType = hasContentType || equalsIgnoringCase(name, "Content-Type");
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    }
    // curl writes the multipart type with its boundary itself.
    if (hasBody && !hasContentType && !multipart)
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    // No "100-continue" round trip: the platform sends a body at once.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
}

bool EasyRequest::takes(size_t length)
{
    received += static_cast<long long>(length);
    tooLong = tooLong || (maximumBodyLength > 0 && received > maximumBodyLength);
    return !tooLong;
}

bool EasyRequest::write(const char* data, size_t length)
{
    if (file < 0)
        return false;
    if (FileManager::writeAll(file, std::string_view(data, length)))
        return true;
    StorageTrouble::reportErrno(errno, filePath);
    return false;
}

bool EasyRequest::keepFile()
{
    if (!writesToFile())
        return true;
    const bool closed = file >= 0 && ::close(file) == 0;
    if (file >= 0 && !closed)
        StorageTrouble::reportErrno(errno, filePath);
    file = -1;
    fileKept = closed;
    return closed;
}

URLError EasyRequest::errorFor(CURLcode code) const
{
    if (tooLong)
        return platform::errorFor(CURLE_FILESIZE_EXCEEDED);
    return platform::errorFor(code);
}

EasyRequest::~EasyRequest()
{
    // A body that did not come whole leaves nothing behind.
    if (file >= 0)
        ::close(file);
    if (writesToFile() && !fileKept)
        ::unlink(filePath.c_str());
    curl_easy_cleanup(easy);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
}

URLResponse responseOf(CURL* easy, const std::string& requestedUrl)
{
    URLResponse response;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.statusCode = static_cast<int>(status);
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    response.expectedContentLength = length;
    char* effectiveUrl = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effectiveUrl);
    response.url = effectiveUrl ? effectiveUrl : requestedUrl;
    return response;
}

// How often a thread looks at what the server has taken of a body curl handed over whole.
constexpr int kServerTakingPollMilliseconds = 250;

void initCurlOnce()
{
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// The sockets curl opened for the handles that watch them, so that a transfer's own can be found
// while it runs: curl names a transfer's socket only once the transfer is over, and a connection
// from the pool outlives the transfer that opened it. One thread's.
class URLWorker::OpenSockets {
public:
    OpenSockets() = default;
    OpenSockets(const OpenSockets&) = delete;
    OpenSockets& operator=(const OpenSockets&) = delete;

    void watch(CURL* easy)
    {
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &OpenSockets::open);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &OpenSockets::close);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    }

    // Of the body bytes handed to the transfer's socket, those the server has taken. A body of a
    // few hundred kilobytes fits the socket buffers at once, so what went into them says nothing
    // of what a slow server has read: the kernel keeps each byte the server has not acknowledged
    // in the send queue. All that were handed over when the socket cannot be told.
    curl_off_t bytesTakenByServer(CURL* easy, curl_off_t handedOver) const
    {
        const int socket = socketOf(easy);
        int queued = 0;
        if (socket < 0 || ::ioctl(socket, SIOCOUTQ, &queued) != 0)
            return handedOver;
        return std::max<curl_off_t>(0, handedOver - queued);
    }

private:
    static curl_socket_t open(void* self, curlsocktype, curl_sockaddr* address)
    {
        const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (socket != CURL_SOCKET_BAD)
            static_cast<OpenSockets*>(self)->sockets_.insert(socket);
        return socket;
    }
    static int close(void* self, curl_socket_t socket)
    {
        static_cast<OpenSockets*>(self)->sockets_.erase(socket);
        return ::close(socket);
    }
    static int portOf(const sockaddr_storage& address)
    {
        if (address.ss_family == AF_INET)
            return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
        if (address.ss_family == AF_INET6)
            return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
        return -1;
    }
    // The socket whose ports are the transfer's; -1 when none is.
    int socketOf(CURL* easy) const
    {
        long localPort = 0;
        long remotePort = 0;
        if (curl_easy_getinfo(easy, CURLINFO_LOCAL_PORT, &localPort) != CURLE_OK ||
            curl_easy_getinfo(easy, CURLINFO_PRIMARY_PORT, &remotePort) != CURLE_OK || localPort <= 0)
            return -1;
        for (const curl_socket_t socket : sockets_) {
            sockaddr_storage local{};
            sockaddr_storage remote{};
            socklen_t localLength = sizeof local;
            socklen_t remoteLength = sizeof remote;
            if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &localLength) == 0 &&
                ::getpeername(socket, reinterpret_cast<sockaddr*>(&remote), &remoteLength) == 0 && portOf(local) == localPort &&
                portOf(remote) == remotePort)
                return socket;
        }
        return -1;
    }

    std::set<curl_socket_t> sockets_;
};

// One request on the network thread. It keeps its connection alive until the result is posted.
struct URLWorker::Transfer {
    Transfer(CURLM* multi, OpenSockets& sockets, std::shared_ptr<URLConnection> connection);
    ~Transfer();

    static size_t onWrite(char* data, size_t size, size_t count, void* user);
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded);
    void postResponseOnce();

    CURLM* multi;
    const OpenSockets& sockets;
    std::shared_ptr<URLConnection> connection;
    EasyRequest request;
    CURL* easy = nullptr;
    // Body bytes the server has taken, as last told to the main loop.
    curl_off_t lastSent = 0;
    // The server has not taken the whole body yet: the thread looks again soon, since curl has
    // nothing to say while bytes already handed over go.
    bool awaitingServer = false;
    bool responsePosted = false;
    // A notice of bytes written to the body's file waits on the main loop.
    std::shared_ptr<std::atomic<bool>> activityPosted = std::make_shared<std::atomic<bool>>(false);
};

URLWorker::Transfer::Transfer(CURLM* multi, OpenSockets& openSockets, std::shared_ptr<URLConnection> owner)
    : multi(multi), sockets(openSockets), connection(std::move(owner)), request(connection->request_), easy(request.easy)
{
    openSockets.watch(easy);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (request.sendsBody()) {
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    }
    // No time-out of curl's own: the connection's idle timer on the main loop decides.
}

URLWorker::Transfer::~Transfer() { curl_multi_remove_handle(multi, easy); }

int URLWorker::Transfer::onProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    auto* transfer = static_cast<Transfer*>(user);
    if (uploadTotal <= 0)
        return 0;
    const curl_off_t taken = transfer->sockets.bytesTakenByServer(transfer->easy, uploaded);
    transfer->awaitingServer = taken < uploadTotal;
    // curl asks often, also while nothing moves; only news goes to the main loop.
    if (taken <= transfer->lastSent)
        return 0;
    transfer->lastSent = taken;
    RunLoop::main().post(
        [connection = transfer->connection, taken, uploadTotal] { connection->sendBodyData(taken, uploadTotal); });
    return 0;
}

size_t URLWorker::Transfer::onWrite(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    transfer->postResponseOnce();
    // Short of the whole piece, curl stops the transfer.
    if (!transfer->request.takes(length))
        return 0;
    if (transfer->request.writesToFile()) {
        if (!transfer->request.write(data, length))
            return 0;
        // Bytes coming in keep the connection from idling; one notice on its way is enough.
        if (!transfer->activityPosted->exchange(true)) {
            RunLoop::main().post([connection = transfer->connection, posted = transfer->activityPosted] {
                posted->store(false);
                connection->receiveActivity();
            });
        }
        return length;
    }
    RunLoop::main().post([connection = transfer->connection, chunk = std::string(data, length)] {
        connection->receiveData(chunk);
    });
    return length;
}

void URLWorker::Transfer::postResponseOnce()
{
    if (responsePosted)
        return;
    responsePosted = true;
    const URLResponse response = responseOf(easy, connection->request_.url);
    RunLoop::main().post([connection = connection, response] { connection->receiveResponse(response); });
}

URLWorker& URLWorker::shared()
{
    std::lock_guard lock(instanceMutex);
    auto& worker = instance();
    if (!worker)
        worker.reset(new URLWorker);
    return *worker;
}

void URLWorker::shutdown()
{
    std::unique_ptr<URLWorker> worker;
    {
        std::lock_guard lock(instanceMutex);
        worker = std::move(instance());
    }
    worker.reset();
}

void URLWorker::cancel(uint64_t connectionId)
{
    std::lock_guard lock(instanceMutex);
    if (auto& worker = instance()) {
        {
            std::lock_guard workLock(worker->mutex_);
            worker->cancelled_.push_back(connectionId);
        }
        curl_multi_wakeup(worker->multi_);
    }
}

void URLWorker::loadLibraryInBackground()
{
    // Only opens the library: the loader's lock keeps that whole even if the program ends first,
    // and a call from another thread meanwhile waits for it.
    std::thread([] { curl_version_info(CURLVERSION_NOW); }).detach();
}

std::optional<URLError> URLWorker::check(const URLRequest& request)
{
    const URLError badURL{URLError::BadURL, "unsupported URL"};
    if (!hasOnlyURLCharacters(request.url) || !hasAuthority(request.url))
        return badURL;
    CURLU* url = curl_url();
    const bool parsed = curl_url_set(url, CURLUPART_URL, request.url.c_str(), 0) == CURLUE_OK;
    const std::string scheme = parsed ? lowercased(urlPart(url, CURLUPART_SCHEME)) : std::string();
    const std::string host = parsed ? urlPart(url, CURLUPART_HOST) : std::string();
    curl_url_cleanup(url);
    if (!parsed || (scheme != "http" && scheme != "https") || host.empty())
        return badURL;
    if (isReservedInvalidHost(host))
        return URLError{URLError::CannotFindHost, "A server with the specified hostname could not be found."};
    if (request.multipartForm) {
        for (const auto& part : *request.multipartForm) {
            if (!part.filePath.empty() && !isReadableFile(part.filePath))
                return URLError{URLError::FileDoesNotExist, "The file does not exist: " + part.filePath};
        }
    }
    return std::nullopt;
}

// The overall time-outs of a blocking request, on the main loop's clock as every connection's
// time-outs are: a timer there marks them passed and wakes the transfer. The timers are set and
// dropped by tasks posted to the main loop, so any thread may hold one. Each bound also holds in
// real time, for when the main loop does not turn meanwhile (a caller on the main thread, a
// program without a loop); the transfer's own thread looks at that.
class URLWorker::LoopDeadline {
public:
    LoopDeadline() = default;
    ~LoopDeadline()
    {
        RunLoop::main().post([timers = timers_] {
            for (auto& timer : *timers)
                timer->invalidate();
        });
    }
    LoopDeadline(const LoopDeadline&) = delete;
    LoopDeadline& operator=(const LoopDeadline&) = delete;

    // A bound that many seconds from now. The transfer's thread.
    void arm(double seconds)
    {
        RunLoop::main().post([passed = passed_, timers = timers_, seconds] {
            timers->push_back(RunLoop::main().performAfterDelay(seconds, [passed] { passed->cancel(); }));
        });
        const auto due = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                               std::chrono::duration<double>(seconds));
        realDue_ = std::min(realDue_, due);
    }
    bool hasPassed() const { return passed_->isCancelled() || std::chrono::steady_clock::now() >= realDue_; }
    // How long a wait may last before the real-time bound is due, at most the given milliseconds.
    int waitMilliseconds(int most) const
    {
        if (realDue_ == std::chrono::steady_clock::time_point::max())
            return most;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(realDue_ - std::chrono::steady_clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, most));
    }
    URLCancellation& passed() { return *passed_; }

private:
    const std::shared_ptr<URLCancellation> passed_ = std::make_shared<URLCancellation>();
    // Main loop only.
    const std::shared_ptr<std::vector<std::shared_ptr<Timer>>> timers_ = std::make_shared<std::vector<std::shared_ptr<Timer>>>();
    std::chrono::steady_clock::time_point realDue_ = std::chrono::steady_clock::time_point::max();
};

int URLWorker::performWatched(void* handle, URLCancellation* cancellation, LoopDeadline* deadline, int pollMilliseconds)
{
    CURL* easy = static_cast<CURL*>(handle);
    CURLM* multi = curl_multi_init();
    curl_multi_add_handle(multi, easy);
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    const bool watched = !cancellation || cancellation->attach(multi);
    const bool inTime = !deadline || deadline->passed().attach(multi);
    if (!inTime)
        result = CURLE_OPERATION_TIMEDOUT;
    if (watched && inTime) {
        for (;;) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            bool done = false;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                    done = true;
                }
            }
            if (done)
                break;
            if (cancellation && cancellation->isCancelled()) {
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            if (deadline && deadline->hasPassed()) {
                result = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            // Sleeps until the socket is ready, a curl timer is due, or a cancel() wakes us.
            curl_multi_poll(multi, nullptr, 0, deadline ? deadline->waitMilliseconds(pollMilliseconds) : pollMilliseconds,
                            nullptr);
        }
    }
    if (cancellation && watched)
        cancellation->detach(multi);
    if (deadline && inTime)
        deadline->passed().detach(multi);
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    return result;
}

URLConnection::SynchronousReply URLWorker::perform(const URLRequest& request, const URLConnection::SendProgress& onSendProgress,
                                                   const std::shared_ptr<URLCancellation>& cancellation)
{
    URLConnection::SynchronousReply reply;
    if (auto problem = check(request)) {
        reply.error = *problem;
        return reply;
    }
    initCurlOnce();
    // Outlives the handle, whose connection closes with it.
    OpenSockets sockets;
    EasyRequest easyRequest(request);
    CURL* easy = easyRequest.easy;
    sockets.watch(easy);

    std::optional<LoopDeadline> deadline;
    if (request.timeoutIntervalForResource > 0 || request.timeoutIntervalForReply > 0)
        deadline.emplace();
    // The reply's bound starts once, when the body is out or the answer begins; from then on it
    // alone bounds the answer, the idle time-out no longer counting.
    bool replyArmed = false;
    const std::function<void()> replyStarts = [&] {
        if (replyArmed || request.timeoutIntervalForReply <= 0)
            return;
        replyArmed = true;
        deadline->arm(request.timeoutIntervalForReply);
    };
    // What the server has taken of the body, and the idle time-out of a request that sends one:
    // curl's own low-speed check would see a body sitting in the socket buffers as silence, and
    // end an upload that a slow server is still reading.
    struct Progress {
        CURL* easy;
        const OpenSockets* sockets;
        const URLConnection::SendProgress* onSendProgress;
        const std::function<void()>* bodySent;
        const bool* replyArmed;
        std::chrono::steady_clock::duration idleLimit{};
        std::chrono::steady_clock::time_point lastActivity = std::chrono::steady_clock::now();
        curl_off_t lastSent = 0;
        curl_off_t lastReceived = 0;
        bool idled = false;
    } progress{easy, &sockets, &onSendProgress, &replyStarts, &replyArmed};
    struct Sink {
        EasyRequest* request;
        std::string* body;
        const std::function<void()>* replyBegun;
    } sink{&easyRequest, &reply.body, &replyStarts};
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* into = static_cast<Sink*>(user);
        (*into->replyBegun)();
        if (!into->request->takes(size * count))
            return 0;
        if (into->request->writesToFile())
            return into->request->write(data, size * count) ? size * count : 0;
        into->body->append(data, size * count);
        return size * count;
    });
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    const bool watchesBody = easyRequest.sendsBody();
    if (watchesBody) {
        if (request.timeoutInterval > 0)
            progress.idleLimit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(request.timeoutInterval));
        curl_easy_setopt(
            easy, CURLOPT_XFERINFOFUNCTION,
            +[](void* user, curl_off_t, curl_off_t received, curl_off_t uploadTotal, curl_off_t uploaded) -> int {
                auto* state = static_cast<Progress*>(user);
                const auto now = std::chrono::steady_clock::now();
                const curl_off_t taken = uploadTotal > 0 ? state->sockets->bytesTakenByServer(state->easy, uploaded) : 0;
                const bool bodyNews = taken > state->lastSent;
                if (bodyNews || received > state->lastReceived)
                    state->lastActivity = now;
                state->lastReceived = std::max(state->lastReceived, received);
                if (state->idleLimit.count() > 0 && !*state->replyArmed && now - state->lastActivity >= state->idleLimit) {
                    state->idled = true;
                    return 1;
                }
                if (!bodyNews)
                    return 0;
                state->lastSent = taken;
                // Before the caller hears of it, so that the bound runs by the time it does.
                if (taken >= uploadTotal)
                    (*state->bodySent)();
                return !*state->onSendProgress || (*state->onSendProgress)(taken, uploadTotal) ? 0 : 1;
            });
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &progress);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    }
    if (request.timeoutInterval > 0) {
        // Idle means less than a byte a second for the whole interval, either way.
        const long seconds = static_cast<long>(std::ceil(request.timeoutInterval));
        if (!watchesBody && request.timeoutIntervalForReply <= 0) {
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, seconds);
        }
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, seconds);
    }
    if (request.timeoutIntervalForResource > 0)
        deadline->arm(request.timeoutIntervalForResource);
    if (!request.hasBodyToSend())
        replyStarts();
    CURLcode result = cancellation || deadline
                          ? static_cast<CURLcode>(performWatched(easy, cancellation.get(), deadline ? &*deadline : nullptr,
                                                                 watchesBody ? kServerTakingPollMilliseconds : 1000))
                          : curl_easy_perform(easy);
    if (result == CURLE_OK && !easyRequest.keepFile())
        result = CURLE_WRITE_ERROR;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status != 0)
        reply.response = responseOf(easy, request.url);
    if (result == CURLE_ABORTED_BY_CALLBACK && progress.idled)
        reply.error = platform::errorFor(CURLE_OPERATION_TIMEDOUT);
    else if (result == CURLE_ABORTED_BY_CALLBACK)
        reply.error = URLError{URLError::Cancelled, "cancelled"};
    else if (result != CURLE_OK)
        reply.error = easyRequest.errorFor(result);
    return reply;
}

URLWorker::URLWorker()
{
    initCurlOnce();
    multi_ = curl_multi_init();
    sockets_ = std::make_unique<OpenSockets>();
    thread_ = std::thread([this] { run(); });
}

URLWorker::~URLWorker()
{
    stop();
    // Whatever still runs ends here, silently, as if cancelled. One that never reached the thread
    // leaves no body file either.
    std::vector<std::shared_ptr<URLConnection>> unfinished = std::move(added_);
    for (const auto& connection : unfinished) {
        if (!connection->request_.bodyFilePath.empty())
            ::unlink(connection->request_.bodyFilePath.c_str());
    }
    for (auto& [id, transfer] : transfers_)
        unfinished.push_back(transfer->connection);
    transfers_.clear();
    curl_multi_cleanup(multi_);
    for (auto& connection : unfinished)
        connection->end();
}

void URLWorker::add(std::shared_ptr<URLConnection> connection)
{
    {
        std::lock_guard lock(mutex_);
        added_.push_back(std::move(connection));
    }
    curl_multi_wakeup(multi_);
}

void URLWorker::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    if (thread_.joinable())
        thread_.join();
}

void URLWorker::run()
{
    for (;;) {
        std::vector<std::shared_ptr<URLConnection>> added;
        std::vector<uint64_t> cancelled;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            added.swap(added_);
            cancelled.swap(cancelled_);
        }
        // Added before cancelled: a request cancelled right after its start is in this batch too.
        startTransfers(std::move(added));
        for (uint64_t id : cancelled)
            cancelTransfer(id);
        int running = 0;
        curl_multi_perform(multi_, &running);
        collectResults();
        const bool awaitingServer =
            std::any_of(transfers_.begin(), transfers_.end(), [](const auto& entry) { return entry.second->awaitingServer; });
        // Sleeps until a socket is ready, a curl timer is due, or add/cancel/stop wakes us; while
        // a server still takes a body, only as long as the news of it may wait.
        curl_multi_poll(multi_, nullptr, 0, awaitingServer ? kServerTakingPollMilliseconds : 60000, nullptr);
    }
}

void URLWorker::startTransfers(std::vector<std::shared_ptr<URLConnection>> connections)
{
    for (auto& connection : connections) {
        const uint64_t id = connection->id_;
        auto transfer = std::make_unique<Transfer>(multi_, *sockets_, std::move(connection));
        curl_multi_add_handle(multi_, transfer->easy);
        transfers_[id] = std::move(transfer);
    }
}

void URLWorker::cancelTransfer(uint64_t connectionId) { transfers_.erase(connectionId); }

void URLWorker::collectResults()
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        CURLcode result = message->data.result;
        if (result == CURLE_OK)
            transfer->postResponseOnce();
        if (result == CURLE_OK && !transfer->request.keepFile())
            result = CURLE_WRITE_ERROR;
        const URLError error = transfer->request.errorFor(result);
        // The last call owns the connection alone, so it goes as soon as the main loop is done with it.
        auto connection = std::move(transfer->connection);
        transfers_.erase(connection->id_);
        if (result == CURLE_OK)
            RunLoop::main().post([connection = std::move(connection)] { connection->finish(); });
        else
            RunLoop::main().post([connection = std::move(connection), error] { connection->fail(error); });
    }
}

} // namespace platform
