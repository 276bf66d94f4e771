#pragma once

#include "media/SBVideoData.h"
#include "media/SBVideoRecorderDelegate.h"
#include "platform/av/CaptureDevice.h"
#include "platform/av/CaptureFileOutputRecordingDelegate.h"
#include "platform/ui/Geometry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class CaptureDeviceInput;
class CaptureMovieFileOutput;
class CaptureSession;
class CaptureVideoPreviewLayer;
class Timer;
}

// Records one video as a row of segments, each its own MP4 file, up to the cap in "Time_long";
// deletes the last segment or all of them, switches cameras, drives the torch and merges the
// kept segments into one square MP4. Everything is called, and reports, on the main thread.
//
// One segment is in flight at a time from its start until the output reports its end; while
// one is, deleting does nothing and a merge waits for that end, so that the merge takes the
// segment too and no file goes while it is read. Without a back camera the recorder is inert.
class SBVideoRecorder : public platform::CaptureFileOutputRecordingDelegate,
                        public std::enable_shared_from_this<SBVideoRecorder> {
public:
    // Sets up the camera and starts it.
    static std::shared_ptr<SBVideoRecorder> init();
    ~SBVideoRecorder() override;

    std::shared_ptr<SBVideoRecorderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SBVideoRecorderDelegate>& delegate) { delegate_ = delegate; }

    void startRecordingToOutputFileURL(const std::string& url);
    void stopCurrentVideoRecording();
    void deleteLastVideo();
    void deleteAllVideo();
    int getVideoCount() const { return int(videoFileDataArray_.size()); }
    double getTotalVideoDuration() const { return totalVideoDur_; }
    void openTorch(bool on);
    void switchCamera();
    void mergeVideoFiles();
    void mergeAndExportVideosAtFileURLs(const std::vector<std::string>& urls);
    void focusInPoint(platform::Point point);
    platform::Point convertToPointOfInterestFromViewCoordinates(platform::Point point) const;
    std::shared_ptr<platform::CaptureDevice> getCameraDevice(bool front) const;

    bool isCameraSupported() const { return isCameraSupported_; }
    bool isFrontCameraSupported() const { return isFrontCameraSupported_; }
    bool isTorchSupported() const { return isTorchSupported_; }
    bool isTorchOn() const { return isTorchOn_; }
    bool isUsingFrontCamera() const { return isUsingFrontCamera_; }
    // A segment has been asked to start and its end has not been reported yet.
    bool isRecordingSegment() const;
    bool isMerging() const { return merging_ || mergePending_; }

    const std::shared_ptr<platform::CaptureSession>& captureSession() const { return captureSession_; }
    const std::shared_ptr<platform::CaptureDeviceInput>& videoDeviceInput() const { return videoDeviceInput_; }
    const std::shared_ptr<platform::CaptureMovieFileOutput>& movieFileOutput() const { return movieFileOutput_; }
    const std::shared_ptr<platform::CaptureVideoPreviewLayer>& preViewLayer() const { return preViewLayer_; }
    const std::shared_ptr<platform::Timer>& countDurTimer() const { return countDurTimer_; }
    double currentVideoDur() const { return currentVideoDur_; }
    const std::string& currentFileURL() const { return currentFileURL_; }
    double totalVideoDur() const { return totalVideoDur_; }
    const std::vector<std::shared_ptr<SBVideoData>>& videoFileDataArray() const { return videoFileDataArray_; }

    void captureOutputDidStartRecordingToOutputFileAtURL(platform::CaptureMovieFileOutput& output,
                                                         const std::string& url) override;
    void captureOutputDidFinishRecordingToOutputFileAtURLError(platform::CaptureMovieFileOutput& output,
                                                               const std::string& url,
                                                               const std::optional<platform::MediaError>& error) override;

private:
    SBVideoRecorder() = default;
    void initCapture();
    void countDurTimerFired();
    void stopCountDurTimer();
    void focusWithModeExposeWithModeAtDevicePointMonitorSubjectAreaChange(platform::CaptureFocusMode focusMode,
                                                                         platform::CaptureExposureMode exposureMode,
                                                                         platform::Point point, bool monitor);
    void finishMerging(const std::string& url, const std::optional<platform::MediaError>& error);

    std::weak_ptr<SBVideoRecorderDelegate> delegate_;
    std::shared_ptr<platform::CaptureSession> captureSession_;
    std::shared_ptr<platform::CaptureDeviceInput> videoDeviceInput_;
    std::shared_ptr<platform::CaptureMovieFileOutput> movieFileOutput_;
    std::shared_ptr<platform::CaptureVideoPreviewLayer> preViewLayer_;
    std::shared_ptr<platform::Timer> countDurTimer_;
    double currentVideoDur_ = 0;
    long currentTicks_ = 0;
    std::string currentFileURL_;
    double totalVideoDur_ = 0;
    std::vector<std::shared_ptr<SBVideoData>> videoFileDataArray_;
    bool isCameraSupported_ = false;
    bool isFrontCameraSupported_ = false;
    bool isTorchSupported_ = false;
    bool isTorchOn_ = false;
    bool isUsingFrontCamera_ = false;

    // Segments asked to start whose end has not come, with their counted length once stopped.
    std::map<std::string, double> segmentsInFlight_;
    bool mergePending_ = false;
    bool merging_ = false;
    // Delete-all came while a segment was in flight: its file goes when it is written.
    bool discardInFlight_ = false;
};
