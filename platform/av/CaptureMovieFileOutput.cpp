/*
 * Runs one recording at a time, from claiming the file to telling the delegate how it ended. A
 * start checks the session and its camera, creates the file and copies the camera's size, turn and
 * hue into recording_; no frames are gathered meanwhile, only the start time is kept. A stop
 * empties recording_, takes the elapsed time as the length and has the media queue generate the
 * whole movie. Both reports are posted to the main loop.
 */
#include "platform/av/CaptureMovieFileOutput.h"

#include "platform/av/CaptureDevices.h"
#include "platform/av/MediaQueue.h"
#include "platform/av/MovieWriter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kFramesPerSecond = 30;

// Claims the file for the recording, private to the user; an existing file is refused.
std::optional<MediaError> claimFile(const std::string& path)
{
    // O_EXCL makes the existence check and the creation one step, so two claims on a path cannot
    // both succeed. The descriptor is closed at once: the empty file left behind is the claim.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return std::nullopt;
    }
    if (errno == EEXIST)
        return MediaError{MediaError::FileAlreadyExists, "Cannot Save: the file exists: " + path};
    return MediaError{MediaError::Unknown, "Cannot Save: " + path + ": " + std::strerror(errno)};
}

} // namespace

std::shared_ptr<CaptureMovieFileOutput> CaptureMovieFileOutput::create()
{
    auto output = std::make_shared<CaptureMovieFileOutput>();
    CaptureDevices::addOutput(output);
    return output;
}

CaptureMovieFileOutput::~CaptureMovieFileOutput()
{
    // finish() empties recording_, so this removes only the claimed file of a recording that was
    // not stopped; a finished movie stays. The error_code overload keeps a failed removal from
    // throwing out of the destructor.
    if (recording_) {
        std::error_code ignored;
        std::filesystem::remove(recording_->path, ignored);
    }
}

double CaptureMovieFileOutput::recordedDuration() const
{
    return recording_ ? RunLoop::main().uptime() - recording_->start : 0;
}

void CaptureMovieFileOutput::startRecordingToOutputFileURL(
    const std::string& path, const std::shared_ptr<CaptureFileOutputRecordingDelegate>& delegate)
{
    // reportEnd calls the delegate without a check, so a start without one ends here, before a
    // file is claimed.
    if (!delegate)
        return;
    if (recording_) {
        log("movie file output: already recording; the start is ignored");
        return;
    }
    const auto owner = session();
    const auto camera = owner ? owner->videoDevice() : nullptr;
    if (!owner || !owner->isRunning() || !camera) {
        reportEnd(path, delegate, MediaError{MediaError::SessionNotRunning, "no running camera to record"});
        return;
    }
    if (auto refused = claimFile(path)) {
        reportEnd(path, delegate, *refused);
        return;
    }
    Recording recording;
    recording.id = nextId_++;
    recording.path = path;
    recording.start = RunLoop::main().uptime();
    recording.width = camera->formatWidth();
    recording.height = camera->formatHeight();
    recording.rotation = camera->rotationDegrees();
    recording.hue = camera->hue();
    recording.sound = owner->audioDevice() != nullptr;
    recording.delegate = delegate;
    recording_ = recording;

    // Weak pointers: a waiting start report keeps neither the output nor the delegate alive, and
    // is dropped when either is gone.
    std::weak_ptr<CaptureMovieFileOutput> weakSelf = weak_from_this();
    std::weak_ptr<CaptureFileOutputRecordingDelegate> weakDelegate = delegate;
    RunLoop::main().post([weakSelf, weakDelegate, path] {
        auto self = weakSelf.lock();
        auto target = weakDelegate.lock();
        if (self && target)
            target->captureOutputDidStartRecordingToOutputFileAtURL(*self, path);
    });
}

void CaptureMovieFileOutput::stopRecording()
{
    if (recording_)
        finish(std::nullopt);
}

void CaptureMovieFileOutput::finish(std::optional<MediaError> failure)
{
    // Needs a running recording. It is taken out first, so a new one can start while this one is
    // still being written; a moved-from optional still holds a value, hence the reset.
    Recording recording = std::move(*recording_);
    recording_.reset();
    const double seconds = RunLoop::main().uptime() - recording.start;
    auto self = shared_from_this();
    // From here the delegate is kept until it has heard the end.
    auto delegate = recording.delegate.lock();
    av::mediaQueue().async([self, recording, delegate, seconds, failure]() mutable {
        av::MovieWriter::Options options;
        options.width = recording.width & ~1;
        options.height = recording.height & ~1;
        options.fps = kFramesPerSecond;
        options.audio = recording.sound;
        options.rotationDegrees = recording.rotation;
        std::optional<MediaError> error = failure;
        std::string reason;
        // Less than half a frame rounds to none: 0.01 s x 30 = 0.3 gives 0 and the claimed file is
        // removed, while 0.02 s gives 0.6, rounds to 1 and is written. Either error set below
        // replaces a failure passed in.
        if (std::llround(seconds * kFramesPerSecond) < 1) {
            error = MediaError{MediaError::NoDataCaptured, "nothing was filmed"};
            std::error_code ignored;
            std::filesystem::remove(recording.path, ignored);
        } else if (!av::writeGeneratedMovie(recording.path, options, seconds, reason, recording.hue)) {
            // The writer removed its partial file.
            error = MediaError{MediaError::DiskFull, "the movie could not be written: " + reason};
        }
        // Handed on, so that only the report keeps the delegate.
        if (delegate)
            self->reportEnd(recording.path, std::move(delegate), error);
    });
}

void CaptureMovieFileOutput::reportEnd(std::string path, std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate,
                                       std::optional<MediaError> error)
{
    auto self = shared_from_this();
    RunLoop::main().post([self, path = std::move(path), delegate = std::move(delegate), error] {
        delegate->captureOutputDidFinishRecordingToOutputFileAtURLError(*self, path, error);
    });
}

} // namespace platform
