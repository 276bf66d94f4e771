/*
 * Checks an upload on the caller's thread, then runs it on a detached thread as two blocking HTTP
 * requests: one obtains a token, the other posts the file under it. The thread works on its own
 * copies and reaches the delegate through a shared block, which the client marks as ended when it
 * is destroyed. Both replies go through one parser, so transport errors, malformed bodies and
 * refusals by the cloud all end in the same completion call. The test control counts each thread
 * in and out.
 */
#include "platform/services/VideoUploadClient.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLQuery.h"
#include "platform/services/VideoUploadClientControl.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr double kRequestTimeout = 60;

// Directories and unreadable files give no value. An empty file gives 0, which still counts as
// found, since callers test the optional and not the number.
std::optional<long long> readableFileSize(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(path.c_str(), R_OK) != 0)
        return std::nullopt;
    return static_cast<long long>(info.st_size);
}

std::string lastPathComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct CloudAnswer {
    // Starts out as a failure, so the early returns in answerOf only have to fill in the message.
    int code = VideoUploadClient::kTransferFailed;
    std::string message;
    Json body;
};

// The cloud answers {"code": 0, ...} or {"code": n, "message": why}; a transport failure or a
// body that is not JSON counts as a failed transfer.
CloudAnswer answerOf(const URLConnection::SynchronousReply& reply)
{
    CloudAnswer answer;
    if (reply.error) {
        answer.message = reply.error->description;
        return answer;
    }
    const auto parsed = parseJson(reply.body);
    // An object without a code is turned down too, as nothing in it says whether the request
    // succeeded.
    if (!parsed || !parsed->is_object() || !parsed->contains("code")) {
        answer.message = "unexpected answer from the cloud";
        return answer;
    }
    answer.body = *parsed;
    answer.code = intValue(valueForKey(answer.body, "code"));
    answer.message = stringValue(valueForKey(answer.body, "message"));
    return answer;
}

} // namespace

// What an upload thread shares with its client: the receiver, and whether the client is gone.
struct VideoUploadClient::Shared {
    // Guards the delegate pointer, which setDelegate may replace while an upload thread is locking
    // it. The ended flag is atomic and needs no lock.
    std::mutex mutex;
    std::weak_ptr<VideoUploadClientDelegate> delegate;
    std::atomic<bool> ended = false;

    // The strong pointer keeps the delegate alive for the length of one callback. If its owner
    // lets go meanwhile, the delegate is destroyed on the upload thread.
    std::shared_ptr<VideoUploadClientDelegate> receiver()
    {
        if (ended)
            return nullptr;
        std::lock_guard lock(mutex);
        return delegate.lock();
    }
};

namespace {

struct UploadJob {
    std::string userId;
    std::string secretKey;
    std::string path;
    long long size = 0;
    std::string clientIp;
    bool breakMidWay = false;
};

} // namespace

std::shared_ptr<VideoUploadClient> VideoUploadClient::create(const std::string& userId, const std::string& secretKey)
{
    // The constructor is private, out of reach for make_shared, hence the plain new.
    return std::shared_ptr<VideoUploadClient>(new VideoUploadClient(userId, secretKey));
}

VideoUploadClient::VideoUploadClient(std::string userId, std::string secretKey)
    : userId_(std::move(userId)), secretKey_(std::move(secretKey)), shared_(std::make_shared<Shared>())
{
}

VideoUploadClient::~VideoUploadClient() { shared_->ended = true; }

// Running uploads notice the change as well, because they ask for the receiver again before each
// callback.
void VideoUploadClient::setDelegate(std::weak_ptr<VideoUploadClientDelegate> delegate)
{
    std::lock_guard lock(shared_->mutex);
    shared_->delegate = std::move(delegate);
}

std::string VideoUploadClient::baseUrl()
{
    std::string base = Settings::get("video_upload_url");
    if (base.empty())
        base = Settings::get("server_url", "http://127.0.0.1:8080");
    // The request paths begin with a slash, so all trailing ones are dropped: a base ending in
    // "//" loses both.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

namespace {

// Blocks until the upload is over, and each way out makes exactly one completion attempt, which is
// silent if the receiver is gone.
void runUpload(const UploadJob& job, const std::string& base,
               const std::function<std::shared_ptr<VideoUploadClientDelegate>()>& receiver)
{
    auto complete = [&](int code, const std::string& message) {
        if (auto delegate = receiver())
            delegate->onComplete(code, message);
    };

    // Asking for the upload: the signature proves the key without sending it.
    const std::string fileName = lastPathComponent(job.path);
    const std::string fileSize = std::to_string(job.size);
    URLRequest init;
    init.url = base + "/vod/init";
    init.method = "POST";
    init.timeoutInterval = kRequestTimeout;
    init.timeoutIntervalForResource = kRequestTimeout;
    // The hash covers account id, file name, size and key in this order, parted by line breaks.
    // The name and size must be the very strings sent beside it, or the signature would describe
    // another upload.
    init.body = buildQuery({{"userid", job.userId},
                            {"fileName", fileName},
                            {"fileSize", fileSize},
                            {"clientIp", job.clientIp},
                            {"sign", sha1Hex(job.userId + "\n" + fileName + "\n" + fileSize + "\n" + job.secretKey)}});
    const CloudAnswer granted = answerOf(URLConnection::sendSynchronousRequest(init));
    if (granted.code != 0) {
        complete(granted.code, granted.message);
        return;
    }
    const std::string token = stringValue(valueForKey(granted.body, "token"));
    if (auto delegate = receiver())
        delegate->onInit(token, stringValue(valueForKey(granted.body, "vu")), stringValue(valueForKey(granted.body, "videoId")));

    URLRequest upload;
    upload.url = base + "/vod/upload";
    upload.method = "POST";
    upload.timeoutInterval = kRequestTimeout;
    // The movie may take long to go out, which only the idle time-out bounds; the cloud's answer
    // comes within the time-out once it is out.
    upload.timeoutIntervalForReply = kRequestTimeout;
    upload.multipartForm = std::vector<URLFormPart>{{"token", token, {}, {}, {}},
                                                    {"video", {}, fileName, "application/octet-stream", job.path}};
    const auto started = std::chrono::steady_clock::now();
    // No real percentage is -1, so the first report gets through even at 0.
    int lastPercent = -1;
    const auto sent = URLConnection::sendSynchronousRequest(upload, [&](long long bytes, long long total) {
        // Multiplied before dividing, as whole numbers: 1,999 of 10,000 bytes gives 19, and the
        // delegate hears nothing new until 2,000 gives 20.
        const int percent = static_cast<int>(bytes * 100 / total);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (percent != lastPercent) {
            lastPercent = percent;
            if (auto delegate = receiver())
                delegate->onProgress(percent, seconds > 0 ? static_cast<long long>(bytes / seconds) : bytes);
        }
        // False cancels the request, so a simulated break comes at the first progress call, after
        // that progress has been reported.
        return !job.breakMidWay;
    });
    const CloudAnswer done = answerOf(sent);
    if (done.code != 0) {
        complete(done.code, sent.error && sent.error->code == URLError::Cancelled ? "upload interrupted" : done.message);
        return;
    }
    complete(0, "upload completed");
}

} // namespace

int VideoUploadClient::uploadFile(const std::string& path, const std::string& clientIp)
{
    // Taken before the checks, so a planned failure is used up even by a call that fails for
    // another reason.
    const auto failure = VideoUploadClientControl::takeNextFailure();

    const auto size = readableFileSize(path);
    int result = 0;
    std::string why;
    // The first problem found wins: with both the key and the file missing, the key is reported.
    if (userId_.empty() || secretKey_.empty()) {
        result = MissingCredentials;
        why = "missing account id or upload key";
    } else if (!size) {
        result = MissingFile;
        why = "file not found: " + path;
    } else if (clientIp.empty()) {
        result = MissingClientIp;
        why = "missing client ip";
    } else if (failure == VideoUploadClientControl::Failure::CannotStart) {
        result = Refused;
        why = "the cloud refused the upload";
    }
    // Recorded before the thread starts, so the entry is there before any callback of this upload.
    VideoUploadClientControl::record({userId_, secretKey_, path, clientIp, result});

    std::shared_ptr<Shared> shared = shared_;
    auto receiver = [shared] { return shared->receiver(); };
    // Counted here and not inside the thread; otherwise waitUntilIdle could see 0 before the new
    // thread had begun.
    VideoUploadClientControl::threadStarted();
    if (result < 0) {
        // A refused start also answers from another thread, never from within uploadFile. The
        // callback's code is -1 whatever the reason: a missing file returns -2 here but completes
        // with -1.
        std::thread([receiver, why] {
            if (auto delegate = receiver())
                delegate->onComplete(-1, why);
            VideoUploadClientControl::threadEnded();
        }).detach();
        return result;
    }
    UploadJob job{userId_, secretKey_, path, *size, clientIp, failure == VideoUploadClientControl::Failure::MidWay};
    // Detached: a callback may wait for the main thread, which must never wait for this one.
    std::thread([job = std::move(job), base = baseUrl(), receiver] {
        runUpload(job, base, receiver);
        VideoUploadClientControl::threadEnded();
    }).detach();
    return 0;
}

} // namespace platform
