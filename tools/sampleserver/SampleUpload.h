#pragma once

#include <cstddef>
#include <string>

namespace sampleserver {

// A file a request uploaded, kept on disk under the server's folder rather than in memory; the
// file goes when the last request (or log entry) holding it does.
class SampleUpload {
public:
    explicit SampleUpload(std::string path) : path_(std::move(path)) {}
    ~SampleUpload();
    SampleUpload(const SampleUpload&) = delete;
    SampleUpload& operator=(const SampleUpload&) = delete;

    const std::string& path() const { return path_; }
    size_t size() const { return size_; }
    // The bytes as they arrived, or at most the first count of them; empty when the file is gone.
    std::string bytes(size_t count = std::string::npos) const;

    // While the request arrives: false when the disk refuses them.
    bool append(const char* data, size_t length);
    bool finish();

private:
    std::string path_;
    size_t size_ = 0;
    int fd_ = -1;
    bool opened_ = false;
};

} // namespace sampleserver
