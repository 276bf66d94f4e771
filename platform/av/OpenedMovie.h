#pragma once

#include "platform/av/MediaProbe.h"

#include <memory>
#include <string>

struct AVFormatContext;

namespace platform::av {

// A movie file opened and measured once (FFmpeg), kept open for whoever reads it next: a
// player measures a file and then decodes its first picture from the same open file instead of
// opening and measuring it again. Used by one thread at a time; it may move between threads.
class OpenedMovie {
public:
    // A local file, or an http(s) URL (other schemes are refused), as probeMedia reads it. Null
    // when the source cannot be opened or holds no readable stream; the reason in error. A
    // movie whose picture claims more pixels than the budget is opened but not read (its info
    // says oversized).
    static std::unique_ptr<OpenedMovie> open(const std::string& source, std::string& error, double timeoutSeconds = 5.0);
    ~OpenedMovie();
    OpenedMovie(const OpenedMovie&) = delete;
    OpenedMovie& operator=(const OpenedMovie&) = delete;

    const std::string& source() const { return source_; }
    const MediaInfo& info() const { return info_; }
    AVFormatContext* format() const { return format_; }

private:
    OpenedMovie(std::string source, AVFormatContext* format, MediaInfo info)
        : source_(std::move(source)), format_(format), info_(info)
    {
    }

    std::string source_;
    AVFormatContext* format_;
    MediaInfo info_;
};

} // namespace platform::av
