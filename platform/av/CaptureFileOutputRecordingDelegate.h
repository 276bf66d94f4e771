#pragma once

#include "platform/av/MediaError.h"

#include <optional>
#include <string>

namespace platform {

class CaptureMovieFileOutput;

// What a movie-file output tells about one recording, on the main thread: that it began, then
// that it ended (with the error when it failed). A recording that cannot begin only ends.
class CaptureFileOutputRecordingDelegate {
public:
    virtual ~CaptureFileOutputRecordingDelegate() = default;
    virtual void captureOutputDidStartRecordingToOutputFileAtURL(CaptureMovieFileOutput& output, const std::string& url) {}
    virtual void captureOutputDidFinishRecordingToOutputFileAtURLError(CaptureMovieFileOutput& output,
                                                                        const std::string& url,
                                                                        const std::optional<MediaError>& error) = 0;
};

} // namespace platform
