#pragma once

#include "common/QXUploadVideoDelegate.h"
#include "platform/kits/FormDataRequestDelegate.h"
#include "platform/services/VideoUploadClientDelegate.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/View.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct ifaddrs;

namespace platform {
class FormDataRequest;
class VideoUploadClient;
}

// Sends the forms that carry a picture or a video, one upload at a time, with a thin red
// progress bar under the header. The helper is itself the strip that holds the bar; while it
// sends, the class-wide slot holds it. A video goes as a file inside the form, or first to the
// video cloud, after which the form carries the cloud's ids instead of the file. The server's
// "message" ends in a toast; a failed upload says "发布失败！". The delegate is observed, not
// owned: a screen that is gone when the reply comes is handed nothing.
class QXUploadVideo : public platform::View,
                      public platform::FormDataRequestDelegate,
                      public platform::VideoUploadClientDelegate {
public:
    // A form value: text (numbers as their text) or a picture, sent as a JPEG file named after its key.
    using Value = std::variant<std::string, std::shared_ptr<platform::Image>>;
    // In the order the caller wrote them, which is the order of the text parts.
    using Fields = std::vector<std::pair<std::string, Value>>;

    explicit QXUploadVideo(platform::Rect frame);

    // A new helper on the window, or none (after the busy toast) while another upload runs.
    static std::shared_ptr<QXUploadVideo> upload();
    // The running helper, if any.
    static std::shared_ptr<QXUploadVideo> current();

    void setImgToUrlsDelegate(const std::shared_ptr<platform::Image>& img, const Fields& fields, const std::string& urls,
                              const std::shared_ptr<QXUploadVideoDelegate>& delegate);
    void setVideoToUrlsAndFmDelegate(const std::string& videoPath, const Fields& fields, const std::string& urls,
                                     const std::shared_ptr<platform::Image>& fm,
                                     const std::shared_ptr<QXUploadVideoDelegate>& delegate);
    // The video goes to the cloud first, then the form with the cloud's ids. The delegate, when
    // given, hears every ending: the server's reply, or none when the cloud upload or the form
    // failed. False when the upload could not even start (no upload key, no such file): the
    // helper then ends with "发布失败！" and no form goes, and the caller keeps its screen so the
    // user can try again.
    bool updatePathAndUrls(const std::string& path, const Fields& fields, const std::string& urls,
                           const std::shared_ptr<QXUploadVideoDelegate>& delegate = nullptr);
    // Run once the server has accepted the form (its "errcode" 0), after the toast; the helper
    // keeps it until the upload has ended either way.
    void setOnAccepted(std::function<void()> accepted) { onAccepted_ = std::move(accepted); }
    void remove();

    // The machine's first IPv4 address that is not loopback, or "error".
    static std::string getIPAddress();
    static std::string addressFromInterfaces(const ifaddrs* list);

    const std::shared_ptr<platform::ProgressView>& progressView() const { return progressView_; }
    float progress() const { return progress_; }
    const Fields& dataDic() const { return dataDic_; }
    const std::string& urlStr() const { return urlStr_; }

    void requestSentProgress(platform::FormDataRequest& request, float fraction) override;
    void requestFinished(platform::FormDataRequest& request) override;
    void requestFailed(platform::FormDataRequest& request) override;

    // The cloud client's thread.
    void onInit(const std::string& uploadToken, const std::string& videoUnique, const std::string& videoId) override;
    void onProgress(int percent, long long bytesPerSecond) override;
    void onComplete(int code, const std::string& message) override;

    std::string typeName() const override { return "QXUploadVideo"; }

    // Tests: takes a running helper off the window and empties the slot.
    static void resetForTesting();

private:
    std::shared_ptr<QXUploadVideo> self();
    void makeProgressView();
    void postForm();
    void fail();
    void sendForm(const std::string& urls, const Fields& fields,
                  const std::function<void(platform::FormDataRequest&)>& addFiles);

    std::shared_ptr<platform::ProgressView> progressView_;
    std::atomic<float> progress_ = 0;
    Fields dataDic_;
    std::string urlStr_;
    std::weak_ptr<QXUploadVideoDelegate> delegate_;
    std::function<void()> onAccepted_;
    std::shared_ptr<platform::VideoUploadClient> client_;
};
