#pragma once

#include <string>

// One kept segment: its length as the recorder counted it (0.05-second ticks, not the file's
// measured length) and its MP4 file.
class SBVideoData {
public:
    double duration() const { return duration_; }
    void setDuration(double duration) { duration_ = duration; }
    const std::string& fileURL() const { return fileURL_; }
    void setFileURL(const std::string& url) { fileURL_ = url; }

private:
    double duration_ = 0;
    std::string fileURL_;
};
