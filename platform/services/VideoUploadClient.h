#pragma once

#include "platform/services/VideoUploadClientDelegate.h"

#include <memory>
#include <string>

namespace platform {

// The lesson video cloud's upload client. It sends a file to the cloud over HTTP: first it asks
// for an upload (the account id and a signature made with the secret key, which itself never
// leaves the device), then it posts the file under the token it was given. Each upload runs on a
// thread of its own and calls the delegate there. The cloud's address is the setting
// "video_upload_url", by default the app server's ("server_url").
class VideoUploadClient {
public:
    // Why an upload cannot start; complete(-1, why) follows on the client's thread.
    enum StartError : int {
        MissingCredentials = -1,
        MissingFile = -2,
        MissingClientIp = -3,
        Refused = -4,
    };
    static constexpr int kTransferFailed = -2;

    static std::shared_ptr<VideoUploadClient> create(const std::string& userId, const std::string& secretKey);
    // A running upload goes on but calls back no more.
    ~VideoUploadClient();

    // Held weakly: a receiver that is gone hears nothing.
    void setDelegate(std::weak_ptr<VideoUploadClientDelegate> delegate);
    // 0 when the upload has started, a StartError when it cannot.
    int uploadFile(const std::string& path, const std::string& clientIp);

    // The cloud's base address, without a trailing slash.
    static std::string baseUrl();

private:
    struct Shared;

    VideoUploadClient(std::string userId, std::string secretKey);

    std::string userId_;
    std::string secretKey_;
    std::shared_ptr<Shared> shared_;
};

} // namespace platform
