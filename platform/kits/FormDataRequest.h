#pragma once

#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLFormPart.h"
#include "platform/kits/FormDataRequestDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A multipart/form-data upload (texts in UTF-8): the text parts go first, in the order they
// were added, then the file parts in theirs. It runs on the shared network thread; its delegate
// hears on the main loop. The delegate is held weakly: a screen that is gone when the reply
// comes gets nothing. While it runs the request keeps itself alive, so a caller may drop it.
class FormDataRequest : public URLConnectionDelegate, public std::enable_shared_from_this<FormDataRequest> {
public:
    static constexpr double kDefaultTimeOutSeconds = 10;

    static std::shared_ptr<FormDataRequest> requestWithURL(const std::string& url);

    // A text value; a second value for the same key replaces the first, at the later position.
    void addPostValue(const std::string& key, const std::string& value);
    // Bytes sent as a file with this name and content type.
    void addData(std::string bytes, const std::string& fileName, const std::string& contentType, const std::string& key);
    // A file read when the form goes out, named after the path's last component, its content
    // type from the extension. A file that cannot be read makes the request fail.
    void addFile(const std::string& path, const std::string& key);

    void setRequestMethod(const std::string& method) { method_ = method; }
    void setTimeOutSeconds(double seconds) { timeOutSeconds_ = seconds; }
    void setDelegate(std::weak_ptr<FormDataRequestDelegate> delegate) { delegate_ = std::move(delegate); }

    void startAsynchronous();
    // Stops the request; its delegate hears nothing more.
    void cancel();

    const std::string& url() const { return url_; }
    // The parts as they go out.
    std::vector<URLFormPart> parts() const;
    int responseStatusCode() const { return response_ ? response_->statusCode : 0; }
    const std::string& responseData() const { return responseData_; }
    const std::optional<URLError>& error() const { return error_; }

    // "image/jpeg" for "a/b.JPG"; application/octet-stream for an unknown extension.
    static std::string contentTypeForPath(const std::string& path);

    void didSendBodyData(long long totalBytesSent, long long totalBytesExpectedToSend) override;
    void didReceiveResponse(const URLResponse& response) override;
    void didReceiveData(const std::string& chunk) override;
    void didFinishLoading() override;
    void didFailWithError(const URLError& error) override;

private:
    explicit FormDataRequest(std::string url) : url_(std::move(url)) {}

    std::string url_;
    std::string method_ = "POST";
    double timeOutSeconds_ = kDefaultTimeOutSeconds;
    std::vector<URLFormPart> texts_;
    std::vector<URLFormPart> files_;
    std::weak_ptr<FormDataRequestDelegate> delegate_;
    std::weak_ptr<URLConnection> connection_;
    std::optional<URLResponse> response_;
    std::string responseData_;
    std::optional<URLError> error_;
};

} // namespace platform
