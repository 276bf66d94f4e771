#pragma once

#include <string>

namespace platform {

// What the video cloud's upload client tells, on the client's own thread: init once the cloud
// has taken the upload, progress while the file goes out, then complete, success or not.
class VideoUploadClientDelegate {
public:
    virtual ~VideoUploadClientDelegate() = default;

    virtual void onInit(const std::string& uploadToken, const std::string& videoUnique, const std::string& videoId) {}
    virtual void onProgress(int percent, long long bytesPerSecond) {}
    // 0 and "upload completed" on success; otherwise an error code and why.
    virtual void onComplete(int code, const std::string& message) {}
};

} // namespace platform
