#pragma once

#include "platform/av/CaptureSession.h"
#include "platform/av/CaptureVideoDataOutputSampleBufferDelegate.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class DispatchQueue;
class PixelBuffer;
class Timer;

inline constexpr const char* CaptureSessionPreset352x288 = "AVCaptureSessionPreset352x288";

// Hands the session's camera frames to a delegate on a serial queue, as they are filmed: the
// camera's drawn pictures as two-plane 4:2:0 (NV12) frames of the session's preset (the camera's
// own size for the others), each row padded past the width, at most one per minimum frame
// duration of the main loop's clock. A frame that comes while the delegate still works on the
// last one is dropped when late frames are discarded. Nothing comes while the session is
// stopped, without a camera, or with the camera not allowed.
class CaptureVideoDataOutput : public CaptureOutput, public std::enable_shared_from_this<CaptureVideoDataOutput> {
public:
    static std::shared_ptr<CaptureVideoDataOutput> create();
    ~CaptureVideoDataOutput() override;

    // The pixel format asked for; only two-plane 4:2:0 ("420f", "420v") is filmed.
    const std::string& pixelFormat() const { return pixelFormat_; }
    void setPixelFormat(std::string format) { pixelFormat_ = std::move(format); }
    double minFrameDuration() const { return minFrameDuration_; }
    void setMinFrameDuration(double seconds) { minFrameDuration_ = seconds; }
    bool alwaysDiscardsLateVideoFrames() const { return discardsLate_; }
    void setAlwaysDiscardsLateVideoFrames(bool discards) { discardsLate_ = discards; }
    void setSampleBufferDelegateQueue(std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate,
                                      std::shared_ptr<DispatchQueue> queue);

    // Frames handed to the queue so far, and those dropped as late.
    uint64_t deliveredFrames() const { return delivered_; }
    uint64_t droppedFrames() const { return dropped_; }

protected:
    void sessionDidStartRunning() override;
    void sessionDidStopRunning() override;

private:
    void captureFrame();
    std::shared_ptr<PixelBuffer> drawnFrame(int width, int height, uint8_t hue);

    std::string pixelFormat_ = "420f";
    double minFrameDuration_ = 1.0 / 30;
    bool discardsLate_ = true;
    std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate_;
    std::shared_ptr<DispatchQueue> queue_;
    std::shared_ptr<Timer> timer_;
    std::shared_ptr<std::atomic<bool>> busy_ = std::make_shared<std::atomic<bool>>(false);
    int64_t frameIndex_ = 0;
    uint64_t delivered_ = 0;
    uint64_t dropped_ = 0;
};

} // namespace platform
