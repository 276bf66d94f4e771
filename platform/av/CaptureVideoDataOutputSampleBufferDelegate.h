#pragma once

namespace platform {

class CaptureOutput;
class PixelBuffer;

// Hears each frame a video data output hands over, on the output's queue.
class CaptureVideoDataOutputSampleBufferDelegate {
public:
    virtual ~CaptureVideoDataOutputSampleBufferDelegate() = default;
    virtual void captureOutputDidOutputSampleBuffer(CaptureOutput& output, PixelBuffer& frame) = 0;
};

} // namespace platform
