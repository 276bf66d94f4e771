/*
 * Runs a capture session and keeps the finished segments in a list with a running total length. A
 * segment goes from the start request to the output's start callback, where a timer begins to
 * count, then to a stop by the caller or at the cap, and ends in the finish callback, which books
 * the file. segmentsInFlight_ ties these steps together: an entry is made at the start request,
 * gets its counted length at the stop and is taken out at the end. File removal runs in the
 * background, after the list and total have changed. A merge lays the segments end to end, exports
 * them and reports through finishMerging.
 */
#include "media/SBVideoRecorder.h"

#include "media/SBCaptureToolKit.h"
#include "platform/av/AssetExportSession.h"
#include "platform/av/CaptureMovieFileOutput.h"
#include "platform/av/CaptureSession.h"
#include "platform/av/CaptureVideoPreviewLayer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr double kTick = 0.05;
constexpr int kMergeFramesPerSecond = 30;

// Removes a file if it is there; the reason when that failed.
std::optional<std::string> removeFile(const std::string& path)
{
    std::error_code error;
    // With an error_code the call reports a failure instead of throwing. A path with no file is
    // not an error, so it ends in nullopt like a successful removal.
    std::filesystem::remove(path, error);
    if (error)
        return error.message();
    return std::nullopt;
}

// A segment file that is not kept, removed off the main thread.
void discardFile(const std::string& path)
{
    platform::DispatchQueue::global().async([path] { removeFile(path); });
}

} // namespace

std::shared_ptr<SBVideoRecorder> SBVideoRecorder::init()
{
    // The constructor is private, which rules out make_shared. A shared_ptr must own the object
    // because the output callbacks, the timer and the background jobs rely on shared_from_this and
    // weak_from_this.
    std::shared_ptr<SBVideoRecorder> recorder(new SBVideoRecorder);
    recorder->initCapture();
    return recorder;
}

SBVideoRecorder::~SBVideoRecorder()
{
    if (countDurTimer_)
        countDurTimer_->invalidate();
}

// Without a back camera this returns early: the session exists, but the input, the output and the
// preview layer stay null, so code that uses them has to test for null first.
void SBVideoRecorder::initCapture()
{
    captureSession_ = platform::CaptureSession::create();
    auto back = getCameraDevice(false);
    if (!back) {
        isCameraSupported_ = false;
        return;
    }
    isCameraSupported_ = true;
    isTorchSupported_ = back->hasTorch();
    isFrontCameraSupported_ = getCameraDevice(true) != nullptr;
    // Device settings may be changed only while the configuration lock is held; if it is not
    // obtained, the exposure mode stays as it was.
    if (back->lockForConfiguration()) {
        if (back->isExposureModeSupported(platform::CaptureExposureMode::ContinuousAutoExposure))
            back->setExposureMode(platform::CaptureExposureMode::ContinuousAutoExposure);
        back->unlockForConfiguration();
    }
    videoDeviceInput_ = platform::CaptureDeviceInput::deviceInputWithDevice(back);
    auto audioInput = platform::CaptureDeviceInput::deviceInputWithDevice(
        platform::CaptureDevice::defaultDeviceWithMediaType(platform::MediaType::Audio));
    if (videoDeviceInput_)
        captureSession_->addInput(videoDeviceInput_);
    if (audioInput)
        captureSession_->addInput(audioInput);
    movieFileOutput_ = platform::CaptureMovieFileOutput::create();
    captureSession_->addOutput(movieFileOutput_);
    captureSession_->setSessionPreset(platform::CaptureSessionPresetHigh);
    preViewLayer_ = platform::CaptureVideoPreviewLayer::layerWithSession(captureSession_);
    preViewLayer_->setVideoGravity(platform::LayerVideoGravity::ResizeAspectFill);
    captureSession_->startRunning();
}

std::shared_ptr<platform::CaptureDevice> SBVideoRecorder::getCameraDevice(bool front) const
{
    std::shared_ptr<platform::CaptureDevice> backCamera, frontCamera;
    for (const auto& camera : platform::CaptureDevice::devicesWithMediaType(platform::MediaType::Video)) {
        // Every position other than Back counts as front. When several cameras match, the last one
        // listed wins; when none does, the result is null.
        if (camera->position() == platform::CaptureDevicePosition::Back)
            backCamera = camera;
        else
            frontCamera = camera;
    }
    return front ? frontCamera : backCamera;
}

bool SBVideoRecorder::isRecordingSegment() const { return !segmentsInFlight_.empty(); }

void SBVideoRecorder::startRecordingToOutputFileURL(const std::string& url)
{
    if (!isCameraSupported_ || !movieFileOutput_)
        return;
    // Looks at the finished segments alone. With a cap of 6 seconds and 5 kept, the start is
    // accepted, and countDurTimerFired ends the segment when the sum reaches the cap.
    if (totalVideoDur_ >= SBCaptureToolKit::maxVideoDuration()) {
        platform::log("视频总长达到最大");
        return;
    }
    if (movieFileOutput_->isRecording()) {
        platform::log("a segment is already recording; the start is ignored");
        return;
    }
    // Entered before the output starts, so that isRecordingSegment is already true while the start
    // callback is still to come. The length stays 0 until stopCurrentVideoRecording stores the
    // counted one.
    segmentsInFlight_[url] = 0;
    movieFileOutput_->startRecordingToOutputFileURL(url, shared_from_this());
}

// Freezes the count and asks the output to stop. The segment joins the list and the total later,
// in the finish callback. With nothing recording, the call just stops the timer.
void SBVideoRecorder::stopCurrentVideoRecording()
{
    stopCountDurTimer();
    if (!movieFileOutput_ || !movieFileOutput_->isRecording())
        return;
    const std::string url = movieFileOutput_->outputFileURL();
    // Until the start callback comes, currentVideoDur_ and currentFileURL_ still describe the
    // previous segment. The comparison keeps that old length from being booked for this one, which
    // then stays at 0.
    if (url == currentFileURL_)
        segmentsInFlight_[url] = currentVideoDur_;
    movieFileOutput_->stopRecording();
}

void SBVideoRecorder::stopCountDurTimer()
{
    if (countDurTimer_)
        countDurTimer_->invalidate();
    // Clearing the pointer matters as much as invalidating the timer: the finish callback takes a
    // non-null countDurTimer_ to mean that the count was still running.
    countDurTimer_.reset();
}

void SBVideoRecorder::captureOutputDidStartRecordingToOutputFileAtURL(platform::CaptureMovieFileOutput& output,
                                                                     const std::string& url)
{
    currentFileURL_ = url;
    currentVideoDur_ = 0;
    currentTicks_ = 0;
    // A segment stopped before its start arrived counts nothing.
    if (output.isRecording() && output.outputFileURL() == url) {
        // Two timers running together would both advance currentTicks_ and count the segment at
        // double speed.
        stopCountDurTimer();
        std::weak_ptr<SBVideoRecorder> weakSelf = weak_from_this();
        countDurTimer_ = platform::RunLoop::main().scheduleTimer(kTick, true, [weakSelf](platform::Timer& timer) {
            if (auto self = weakSelf.lock())
                self->countDurTimerFired();
            else
                timer.invalidate();
        });
    }
    if (auto target = delegate())
        target->videoRecorderDidStartRecordingToOutPutFileAtURL(*this, url);
}

void SBVideoRecorder::countDurTimerFired()
{
    // Counted in whole ticks, so that 120 ticks are 6 seconds and not a hair less.
    currentVideoDur_ = ++currentTicks_ * kTick;
    if (auto target = delegate())
        target->videoRecorderDidRecordingToOutPutFileAtURLDurationRecordedVideosTotalDur(*this, currentFileURL_,
                                                                                        currentVideoDur_, totalVideoDur_);
    // Checked after the progress report, so the tick that reaches the cap is still reported. With
    // 4 seconds kept and a cap of 6, the 40th tick gives 4 + 40 * 0.05 = 6 and stops the segment.
    if (totalVideoDur_ + currentVideoDur_ >= SBCaptureToolKit::maxVideoDuration())
        stopCurrentVideoRecording();
}

void SBVideoRecorder::captureOutputDidFinishRecordingToOutputFileAtURLError(
    platform::CaptureMovieFileOutput& output, const std::string& url, const std::optional<platform::MediaError>& error)
{
    double duration = 0;
    // The entry goes first, because the tests below and the delegate may ask isRecordingSegment
    // and must not find this segment still in flight. A path without an entry starts with length
    // 0.
    if (auto found = segmentsInFlight_.find(url); found != segmentsInFlight_.end()) {
        duration = found->second;
        segmentsInFlight_.erase(found);
    }
    // Every end stops the count, also one the output reached by itself while the count ran.
    if (url == currentFileURL_ && countDurTimer_) {
        // A running timer means that stopCurrentVideoRecording stored no length, so the entry
        // still held 0 and the live count is used instead.
        duration = currentVideoDur_;
        stopCountDurTimer();
    }
    // After delete-all the segment is dropped: it is not listed, not added to the total and not
    // reported to the delegate. The flag stays set until the last segment in flight has come in.
    if (discardInFlight_) {
        discardInFlight_ = !segmentsInFlight_.empty();
        discardFile(url);
        return;
    }
    if (error) {
        // A broken-off segment is in no list, so nothing else would ever remove its file.
        discardFile(url);
    } else {
        // List and total change together, before the delegate is told, so its callback already
        // sees the new count. After an error both stay as they were, though the counted length is
        // still passed on.
        totalVideoDur_ += duration;
        auto data = std::make_shared<SBVideoData>();
        data->setDuration(duration);
        data->setFileURL(url);
        videoFileDataArray_.push_back(data);
    }
    if (auto target = delegate())
        target->videoRecorderDidFinishRecordingToOutPutFileAtURLDurationTotalDurError(*this, url, duration,
                                                                                     totalVideoDur_, error);
    if (mergePending_ && segmentsInFlight_.empty()) {
        // Cleared before the call because isMerging also reads this flag; left set, it would make
        // mergeVideoFiles return at its first test.
        mergePending_ = false;
        mergeVideoFiles();
    }
}

void SBVideoRecorder::deleteLastVideo()
{
    // A segment on its way in, or a merge reading the files, keeps them all.
    if (videoFileDataArray_.empty() || isRecordingSegment() || isMerging())
        return;
    // The entry and its length go at once, the file later in the background. Of segments of 2 and
    // 1.5 seconds, a total of 2 remains right away, and a failed removal does not bring the entry
    // back.
    const auto last = videoFileDataArray_.back();
    videoFileDataArray_.pop_back();
    totalVideoDur_ -= last->duration();
    std::weak_ptr<SBVideoRecorder> weakSelf = weak_from_this();
    const std::string url = last->fileURL();
    platform::DispatchQueue::global().async([weakSelf, url] {
        if (!platform::FileManager::fileExists(url))
            return;
        const auto error = removeFile(url);
        platform::RunLoop::main().post([weakSelf, url, error] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            if (auto target = self->delegate())
                target->videoRecorderDidRemoveVideoFileAtURLTotalDurError(*self, url, self->totalVideoDur_, error);
        });
    });
}

// Empties the list at once and queues one removal for each file. Unlike deleteLastVideo it does
// not report to the delegate; a failed removal is logged.
void SBVideoRecorder::deleteAllVideo()
{
    for (const auto& data : videoFileDataArray_) {
        const std::string url = data->fileURL();
        platform::DispatchQueue::global().async([url] {
            if (!platform::FileManager::fileExists(url))
                return;
            if (const auto error = removeFile(url))
                platform::log(platform::format("deleteAllVideo删除视频文件出错:%@", *error));
        });
    }
    videoFileDataArray_.clear();
    totalVideoDur_ = 0;
    // A segment still being written is not in the list, so the loop did not reach it; the flag
    // leaves its file to the finish callback.
    discardInFlight_ = isRecordingSegment();
}

void SBVideoRecorder::openTorch(bool on)
{
    isTorchOn_ = on;
    if (!isTorchSupported_)
        return;
    platform::DispatchQueue::global().async([on] {
        auto camera = platform::CaptureDevice::defaultDeviceWithMediaType(platform::MediaType::Video);
        if (!camera)
            return;
        camera->lockForConfiguration();
        camera->setTorchMode(on ? platform::CaptureTorchMode::On : platform::CaptureTorchMode::Off);
        camera->unlockForConfiguration();
    });
}

void SBVideoRecorder::switchCamera()
{
    if (!isFrontCameraSupported_ || !isCameraSupported_ || !videoDeviceInput_)
        return;
    if (isTorchOn_)
        openTorch(false);
    // The swap sits between begin and commit so that the running session takes it as one change.
    // The old input goes out first, since a plain capture session does not accept a second camera
    // beside it.
    captureSession_->beginConfiguration();
    captureSession_->removeInput(videoDeviceInput_);
    isUsingFrontCamera_ = !isUsingFrontCamera_;
    auto camera = getCameraDevice(isUsingFrontCamera_);
    if (camera && camera->lockForConfiguration()) {
        if (camera->isExposureModeSupported(platform::CaptureExposureMode::ContinuousAutoExposure))
            camera->setExposureMode(platform::CaptureExposureMode::ContinuousAutoExposure);
        camera->unlockForConfiguration();
    }
    videoDeviceInput_ = platform::CaptureDeviceInput::deviceInputWithDevice(camera);
    if (videoDeviceInput_)
        captureSession_->addInput(videoDeviceInput_);
    captureSession_->commitConfiguration();
}

void SBVideoRecorder::focusInPoint(platform::Point point)
{
    focusWithModeExposeWithModeAtDevicePointMonitorSubjectAreaChange(
        platform::CaptureFocusMode::AutoFocus, platform::CaptureExposureMode::ContinuousAutoExposure,
        convertToPointOfInterestFromViewCoordinates(point), true);
}

// The camera's point of interest runs from (0, 0) at the top left of its landscape picture to
// (1, 1); the preview shows that picture a quarter turn clockwise, so the preview's downward
// axis is the camera's x and its leftward axis the camera's y.
platform::Point SBVideoRecorder::convertToPointOfInterestFromViewCoordinates(platform::Point point) const
{
    // The answer whenever there is no layer, camera or visible area to measure against; the
    // empty-frame test also keeps the divisions below from dividing by zero.
    const platform::Point centre{0.5, 0.5};
    const auto camera = videoDeviceInput_ ? videoDeviceInput_->device() : nullptr;
    if (!preViewLayer_ || !camera)
        return centre;
    const platform::Rect frame = preViewLayer_->frame();
    if (frame.isEmpty())
        return centre;
    double u = point.x / frame.width(), v = point.y / frame.height();
    if (preViewLayer_->videoGravity() != platform::LayerVideoGravity::Resize) {
        // The clean aperture, standing upright: its height across, its width down.
        const double across = camera->formatHeight(), down = camera->formatWidth();
        // With a 360 by 480 frame, a 1280 by 720 format and ResizeAspectFill, sx is 0.5 and sy
        // 0.375, so the picture is shown at 360 by 640 with 80 cut off at the top and bottom. The
        // point (90, 80) gives u = 0.25 and v = (80 + 80) / 640 = 0.25, and the result is (0.25,
        // 0.75).
        const double sx = frame.width() / across, sy = frame.height() / down;
        const double scale = preViewLayer_->videoGravity() == platform::LayerVideoGravity::ResizeAspectFill
            ? std::max(sx, sy)
            : std::min(sx, sy);
        const double shownWidth = across * scale, shownHeight = down * scale;
        u = (point.x - (frame.width() - shownWidth) / 2) / shownWidth;
        v = (point.y - (frame.height() - shownHeight) / 2) / shownHeight;
        if (u < 0 || u > 1 || v < 0 || v > 1)
            return centre; // on a letterbox bar
    }
    return {v, 1 - u};
}

void SBVideoRecorder::focusWithModeExposeWithModeAtDevicePointMonitorSubjectAreaChange(
    platform::CaptureFocusMode focusMode, platform::CaptureExposureMode exposureMode, platform::Point point,
    bool monitor)
{
    const auto camera = videoDeviceInput_ ? videoDeviceInput_->device() : nullptr;
    if (!camera)
        return;
    // The camera itself is captured, so a switchCamera before the job runs does not send the
    // settings to the other camera.
    platform::DispatchQueue::global().async([camera, focusMode, exposureMode, point, monitor] {
        platform::MediaError error;
        if (!camera->lockForConfiguration(&error)) {
            platform::log(platform::format("对焦错误:%@", error.description));
            return;
        }
        if (camera->isFocusPointOfInterestSupported() && camera->isFocusModeSupported(focusMode)) {
            // The point has to be set before the mode: a new point starts nothing by itself, and
            // it is setting the mode that makes the camera act on it. The same holds for exposure
            // below.
            camera->setFocusPointOfInterest(point);
            camera->setFocusMode(focusMode);
        }
        if (camera->isExposurePointOfInterestSupported() && camera->isExposureModeSupported(exposureMode)) {
            camera->setExposurePointOfInterest(point);
            camera->setExposureMode(exposureMode);
        }
        camera->setSubjectAreaChangeMonitoringEnabled(monitor);
        camera->unlockForConfiguration();
    });
}

void SBVideoRecorder::mergeVideoFiles()
{
    if (isMerging())
        return;
    // The segment still on its way in is part of what was recorded: wait for it.
    if (isRecordingSegment()) {
        mergePending_ = true;
        return;
    }
    std::vector<std::string> urls;
    for (const auto& data : videoFileDataArray_)
        urls.push_back(data->fileURL());
    mergeAndExportVideosAtFileURLs(urls);
}

void SBVideoRecorder::mergeAndExportVideosAtFileURLs(const std::vector<std::string>& urls)
{
    // Set before the first possible failure and cleared in finishMerging, which both the failure
    // path and the export handler call while the recorder lives. Until then deleteLastVideo keeps
    // the files.
    merging_ = true;
    const std::string mergePath = SBCaptureToolKit::getVideoMergeFilePathString();
    std::weak_ptr<SBVideoRecorder> weakSelf = weak_from_this();
    auto fail = [weakSelf, mergePath](const std::string& why) {
        platform::RunLoop::main().post([weakSelf, mergePath, why] {
            if (auto self = weakSelf.lock())
                self->finishMerging(mergePath, platform::MediaError{platform::MediaError::InvalidSourceMedia, why});
        });
    };

    std::vector<std::shared_ptr<platform::Asset>> assets;
    std::vector<std::shared_ptr<platform::AssetTrack>> videoTracks;
    double widest = 0, tallest = 0;
    // All segments are opened and measured before the composition is built, because the square's
    // side must be known before the first one is scaled. One segment without a video track fails
    // the whole merge.
    for (const std::string& url : urls) {
        auto asset = platform::Asset::assetWithURL(url);
        const auto tracks = asset->tracksWithMediaType(platform::MediaType::Video);
        if (tracks.empty())
            return fail("a segment cannot be read: " + url);
        assets.push_back(asset);
        videoTracks.push_back(tracks.front());
        widest = std::max(widest, tracks.front()->naturalSize().width);
        tallest = std::max(tallest, tracks.front()->naturalSize().height);
    }
    if (assets.empty())
        return fail("nothing was recorded");
    const double side = std::min(widest, tallest);

    auto composition = platform::MutableComposition::composition();
    std::vector<std::shared_ptr<platform::MutableVideoCompositionLayerInstruction>> layerInstructions;
    platform::MediaTime total = platform::MediaTime::zero();
    // total is the time at which the current segment begins: segments of 2 and 1.5 seconds are
    // inserted at 0 and at 2. It moves on only after both tracks are in, so that sound and picture
    // start together.
    for (size_t i = 0; i < assets.size(); ++i) {
        const auto& asset = assets[i];
        const platform::MediaTimeRange whole{platform::MediaTime::zero(), asset->duration()};
        auto audioTrack = composition->addMutableTrackWithMediaTypePreferredTrackID(platform::MediaType::Audio,
                                                                                    platform::MutableComposition::InvalidTrackID);
        const auto sounds = asset->tracksWithMediaType(platform::MediaType::Audio);
        if (!sounds.empty())
            audioTrack->insertTimeRangeOfTrackAtTime(whole, sounds.front(), total);
        auto videoTrack = composition->addMutableTrackWithMediaTypePreferredTrackID(platform::MediaType::Video,
                                                                                    platform::MutableComposition::InvalidTrackID);
        videoTrack->insertTimeRangeOfTrackAtTime(whole, videoTracks[i], total);
        auto layer = platform::MutableVideoCompositionLayerInstruction::videoCompositionLayerInstructionWithAssetTrack(videoTrack);
        total = total + asset->duration();

        // Scale to the square's side, turn upright, then centre vertically; the shift is in the
        // segment's own units.
        const platform::Size natural = videoTracks[i]->naturalSize();
        const platform::AffineTransform p = videoTracks[i]->preferredTransform();
        // For a 1280 by 720 segment and a side of 720, k is 1. A quarter-turn transform stands it
        // up at 720 by 1280, and the shift of (720 - 1280) / 2 = -280 brings its middle 720 rows
        // into the square.
        const double k = side / std::min(natural.width, natural.height);
        const platform::AffineTransform transform{p.a * k, p.b * k, p.c * k, p.d * k, p.tx * k,
                                                  p.ty * k + (natural.height - natural.width) / 2};
        layer->setTransformAtTime(transform, platform::MediaTime::zero());
        // total is by now the end of this segment. Hiding its layer from there on uncovers the
        // next segment, since layers listed earlier lie on top.
        layer->setOpacityAtTime(0, total);
        layerInstructions.push_back(layer);
    }

    auto instruction = platform::MutableVideoCompositionInstruction::videoCompositionInstruction();
    instruction->timeRange = {platform::MediaTime::zero(), total};
    instruction->layerInstructions = layerInstructions;
    auto videoComposition = platform::MutableVideoComposition::videoComposition();
    videoComposition->instructions = {instruction};
    videoComposition->frameDuration = platform::MediaTime::make(1, kMergeFramesPerSecond);
    videoComposition->renderSize = {side, side};

    auto exporter = platform::AssetExportSession::exportSessionWithAssetPresetName(
        composition, platform::AssetExportPresetMediumQuality);
    exporter->setVideoComposition(videoComposition);
    exporter->setOutputURL(mergePath);
    exporter->setOutputFileType(platform::FileTypeMPEG4);
    exporter->setShouldOptimizeForNetworkUse(true);
    // The session does not keep its handler, so the handler may keep the session.
    exporter->exportAsynchronouslyWithCompletionHandler([weakSelf, exporter, mergePath] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        std::optional<platform::MediaError> error;
        // Any end other than Completed must yield an error, because finishMerging takes an empty
        // one as success; the fallback covers a session that gives no reason.
        if (exporter->status() != platform::AssetExportSessionStatus::Completed)
            error = exporter->error().value_or(platform::MediaError{platform::MediaError::ExportFailed, "the export failed"});
        self->finishMerging(mergePath, error);
    });
}

void SBVideoRecorder::finishMerging(const std::string& url, const std::optional<platform::MediaError>& error)
{
    // Cleared before the delegate is called, so that a delegate which starts another merge from
    // its callback is not turned away.
    merging_ = false;
    auto target = delegate();
    if (!target)
        return;
    if (error) {
        platform::log(platform::format("视频合成失败:%@", error->description));
        target->videoRecorderDidFailMergingVideosToOutPutFileAtURLError(*this, url, *error);
    } else {
        target->videoRecorderDidFinishMergingVideosToOutPutFileAtURL(*this, url);
    }
}
