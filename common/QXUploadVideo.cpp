/*
 * Sends a form, with or without a cloud upload before it, and ends by telling the delegate,
 * showing a toast and freeing the one upload slot. A caller takes a helper from upload() and then
 * calls one of the three start methods. Two of them post the form at once; the third keeps the
 * fields and address and hands the file to the cloud client, whose onInit adds the ids and whose
 * onComplete posts the form or fails. The client's callbacks pass their work on views and fields
 * to the main loop. Both endings, requestFinished and fail, finish in remove().
 */
#include "common/QXUploadVideo.h"

#include "app/AppDelegate.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLQuery.h"
#include "platform/kits/FormDataRequest.h"
#include "platform/kits/Toast.h"
#include "platform/services/VideoUploadClient.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/Application.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace {

// Returns a reference, so callers fill and empty the slot by assigning to it. The strong pointer
// in it keeps the helper alive while nobody else holds one.
std::shared_ptr<QXUploadVideo>& uploadSlot() { return platform::Application::keptUntilTearDown<QXUploadVideo>(); }

bool isCredential(const std::string& key)
{
    const auto& keys = QXServer::credentialKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The fields as one log line, with every credential's value masked.
std::string loggedFields(const QXUploadVideo::Fields& fields)
{
    std::string line;
    for (const auto& [key, value] : fields) {
        if (!line.empty())
            line += ", ";
        // A null text means the value is a picture. The credential test comes first in the next
        // line, so a masked key shows its stars whatever kind of value it has.
        const auto* text = std::get_if<std::string>(&value);
        line += key + "=" + (isCredential(key) ? std::string("***") : text ? *text : std::string("<image>"));
    }
    return "{" + line + "}";
}

// Overwrites the first field of that name where it stands, or appends a new one. A second onInit
// therefore replaces the ids instead of sending each key twice, and the order of the fields is
// kept.
void setField(QXUploadVideo::Fields& fields, const std::string& key, std::string value)
{
    for (auto& [name, old] : fields) {
        if (name == key) {
            old = std::move(value);
            return;
        }
    }
    fields.emplace_back(key, std::move(value));
}

// A picture goes as a text part holding one space, then the JPEG under the same key.
void addImage(platform::FormDataRequest& request, const std::string& key, const std::string& fileName,
              const std::shared_ptr<platform::Image>& image)
{
    request.addPostValue(key, " ");
    // Without a picture the key still reaches the server, with the single space as its value.
    if (image)
        request.addData(image->jpegData(0.5), fileName, "image/jpeg", key);
}

} // namespace

QXUploadVideo::QXUploadVideo(platform::Rect frame) : platform::View(frame) {}

std::shared_ptr<QXUploadVideo> QXUploadVideo::upload()
{
    if (uploadSlot()) {
        platform::Toast::show("正在执行上传操作，请稍后！");
        return nullptr;
    }
    auto helper = std::make_shared<QXUploadVideo>(platform::Rect(0, 62, platform::Screen::main().bounds().width(), 2));
    helper->setBackgroundColor(platform::Color::clear());
    if (auto delegate = AppDelegate::sharedAppDelegate(); delegate && delegate->window())
        delegate->window()->addSubview(helper);
    // The slot is taken here, before anything is sent, so a caller that gets a helper has to start
    // an upload or call remove(); until then upload() returns null to everyone else.
    uploadSlot() = helper;
    return helper;
}

std::shared_ptr<QXUploadVideo> QXUploadVideo::current() { return uploadSlot(); }

std::shared_ptr<QXUploadVideo> QXUploadVideo::self()
{
    // Needs a helper owned by a shared_ptr, as upload() makes it; shared_from_this throws on one
    // that is not.
    return std::static_pointer_cast<QXUploadVideo>(shared_from_this());
}

void QXUploadVideo::makeProgressView()
{
    // Starting again on the same helper swaps the old bar for a new one at zero instead of
    // stacking two.
    if (progressView_)
        progressView_->removeFromSuperview();
    progressView_ = std::make_shared<platform::ProgressView>(platform::Rect(0, 0, platform::Screen::main().bounds().width(), 2));
    progressView_->setProgress(0);
    progressView_->setProgressTintColor(platform::Color::redColor());
    progressView_->setTrackTintColor(platform::Color::clear());
    addSubview(progressView_);
}

void QXUploadVideo::sendForm(const std::string& urls, const Fields& fields,
                             const std::function<void(platform::FormDataRequest&)>& addFiles)
{
    // Callers hand over escaped URLs; the form goes to the address they name.
    auto request = platform::FormDataRequest::requestWithURL(platform::percentDecode(urls));
    request->setRequestMethod("POST");
    for (const auto& [key, value] : fields) {
        if (const auto* text = std::get_if<std::string>(&value))
            request->addPostValue(key, *text);
        else
            addImage(*request, key, key + ".jpeg", std::get<std::shared_ptr<platform::Image>>(value));
    }
    // Runs after the fields, so the caller's files follow them in the form. It is empty on the
    // cloud path, where the ids stand in for the file.
    if (addFiles)
        addFiles(*request);
    request->setDelegate(self());
    request->startAsynchronous();
}

void QXUploadVideo::setImgToUrlsDelegate(const std::shared_ptr<platform::Image>& img, const Fields& fields,
                                         const std::string& urls, const std::shared_ptr<QXUploadVideoDelegate>& delegate)
{
    delegate_ = delegate;
    makeProgressView();
    sendForm(urls, fields, [img](platform::FormDataRequest& request) { addImage(request, "img", "img.jpeg", img); });
}

void QXUploadVideo::setVideoToUrlsAndFmDelegate(const std::string& videoPath, const Fields& fields, const std::string& urls,
                                                const std::shared_ptr<platform::Image>& fm,
                                                const std::shared_ptr<QXUploadVideoDelegate>& delegate)
{
    delegate_ = delegate;
    makeProgressView();
    sendForm(urls, fields, [fm, videoPath](platform::FormDataRequest& request) {
        addImage(request, "img", "img.jpeg", fm);
        request.addFile(videoPath, "video");
    });
}

bool QXUploadVideo::updatePathAndUrls(const std::string& path, const Fields& fields, const std::string& urls,
                                      const std::shared_ptr<QXUploadVideoDelegate>& delegate)
{
    // Everything the form phase needs is stored before the client starts, because postForm() reads
    // it from the members after this call's arguments may be gone.
    delegate_ = delegate;
    dataDic_ = fields;
    urlStr_ = urls;
    makeProgressView();
    client_ = platform::VideoUploadClient::create(platform::Settings::get("video_cloud_user_id"),
                                                  platform::Settings::get("video_cloud_upload_key"));
    client_->setDelegate(self());
    const int started = client_->uploadFile(path, getIPAddress());
    // The client reports its own completion when it cannot start; that ends the upload.
    if (started < 0)
        platform::log("视频上传无法开始: " + std::to_string(started));
    return started >= 0;
}

void QXUploadVideo::onInit(const std::string& uploadToken, const std::string& videoUnique, const std::string& videoId)
{
    // Written on the main thread, where the form phase reads the fields.
    platform::RunLoop::main().postAndWait([self = self(), videoUnique, videoId] {
        // The client's thread waits for this block, so both ids are in the fields before the
        // client gets control back.
        setField(self->dataDic_, "videoVu", videoUnique);
        setField(self->dataDic_, "videoId", videoId);
    });
    platform::log("videoVu: " + videoUnique + " videoId: " + videoId);
}

void QXUploadVideo::onProgress(int percent, long long bytesPerSecond)
{
    // The cast comes before the division: 45 gives 0.45, where whole-number division would give 0.
    // The member is atomic because this thread writes it and the main thread reads it.
    progress_ = static_cast<float>(percent) / 100.0f;
    platform::RunLoop::main().postAndWait([self = self()] {
        if (self->progressView_)
            self->progressView_->setProgress(self->progress_, true);
    });
}

void QXUploadVideo::onComplete(int code, const std::string& message)
{
    platform::log("视频上传结束: " + std::to_string(code) + " " + message);
    platform::RunLoop::main().postAndWait([self = self(), code] {
        // A video that never reached the cloud has no ids to send: no form goes out.
        if (code == 0)
            self->postForm();
        else
            self->fail();
    });
}

void QXUploadVideo::postForm()
{
    // The bar runs twice on this path, once for the cloud upload and again from zero for the form.
    if (progressView_)
        progressView_->setProgress(0, true);
    platform::log(QXServer::maskCredentials(urlStr_) + " " + loggedFields(dataDic_));
    sendForm(urlStr_, dataDic_, nullptr);
}

void QXUploadVideo::requestSentProgress(platform::FormDataRequest& request, float fraction)
{
    if (progressView_)
        progressView_->setProgress(fraction, true);
}

void QXUploadVideo::requestFinished(platform::FormDataRequest& request)
{
    // remove() empties the slot, which may hold the last reference, so this one keeps the helper
    // alive until the method returns.
    auto keep = self();
    const QXReply reply = QXReply::decode(request.responseData());
    platform::logDetail("upload reply: " + reply.logText);
    platform::Toast::show(reply.message);
    // The delegate gets the raw body whether or not the server accepted the form, and has to check
    // the result itself; onAccepted_ runs only for an accepted one.
    if (auto delegate = delegate_.lock())
        delegate->getUploadData(request.responseData());
    if (reply.ok() && onAccepted_)
        onAccepted_();
    remove();
}

void QXUploadVideo::requestFailed(platform::FormDataRequest& request)
{
    fail();
}

// The common ending for a cloud error and a failed form request. It runs on the main thread when
// it comes from onComplete.
void QXUploadVideo::fail()
{
    auto keep = self();
    if (auto delegate = delegate_.lock())
        delegate->getUploadData(std::nullopt);
    platform::Toast::show("发布失败！");
    remove();
}

void QXUploadVideo::remove()
{
    auto keep = self();
    removeFromSuperview();
    if (progressView_)
        progressView_->removeFromSuperview();
    progressView_.reset();
    client_.reset();
    // Releases whatever the callback captured, which could otherwise live as long as the helper
    // does.
    onAccepted_ = nullptr;
    // Only the helper that occupies the slot may empty it; a late remove() on an older one must
    // not throw out a newer upload.
    if (uploadSlot().get() == this)
        uploadSlot().reset();
}

std::string QXUploadVideo::getIPAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return "error";
    // The result is a string of its own, so the list can be freed before returning.
    std::string address = addressFromInterfaces(list);
    freeifaddrs(list);
    return address;
}

std::string QXUploadVideo::addressFromInterfaces(const ifaddrs* list)
{
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface may have no address at all, so the null test comes before the family is
        // read. Past this line the entry is IPv4, which the cast to sockaddr_in relies on.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        // 127.0.0.0/8 is loopback whatever the interface says.
        if ((ntohl(address.s_addr) >> 24) == 127)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &address, text, sizeof text))
            return text;
    }
    return "error";
}

void QXUploadVideo::resetForTesting()
{
    // The slot is emptied first, while the local pointer keeps the helper alive through remove().
    if (auto running = std::exchange(uploadSlot(), nullptr))
        running->remove();
}
