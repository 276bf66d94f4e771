#pragma once

#include "platform/av/CaptureFileOutputRecordingDelegate.h"
#include "platform/av/CaptureSession.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Records the session's camera (and microphone, when it has one) into a real MP4 file: the
// camera's generated pictures at 30 frames a second, and a tone, for as long as the main loop's
// clock runs from start to stop. The file is claimed at the start (an existing file is refused)
// and written in the background after the stop; the reports come on the main thread. Once a
// recording is stopped the output keeps its delegate until it has told it the end; while it
// films it does not, so an owner that goes away takes the recording with it (its claimed file
// goes too).
class CaptureMovieFileOutput : public CaptureOutput, public std::enable_shared_from_this<CaptureMovieFileOutput> {
public:
    static std::shared_ptr<CaptureMovieFileOutput> create();
    ~CaptureMovieFileOutput() override;

    void startRecordingToOutputFileURL(const std::string& path,
                                       const std::shared_ptr<CaptureFileOutputRecordingDelegate>& delegate);
    // Nothing while no recording runs.
    void stopRecording();
    bool isRecording() const { return recording_.has_value(); }
    // The file of the running recording; empty when none runs.
    std::string outputFileURL() const { return recording_ ? recording_->path : std::string(); }
    double recordedDuration() const;

private:
    friend class CaptureControl;
    struct Recording {
        uint64_t id = 0;
        std::string path;
        double start = 0;
        int width = 0;
        int height = 0;
        int rotation = 0;
        uint8_t hue = 0;
        bool sound = false;
        std::weak_ptr<CaptureFileOutputRecordingDelegate> delegate;
    };

    // Ends the running recording: the file is written in the background, then the end is told.
    void finish(std::optional<MediaError> error);
    void reportEnd(std::string path, std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate,
                   std::optional<MediaError> error);

    std::optional<Recording> recording_;
    uint64_t nextId_ = 1;
};

} // namespace platform
