#pragma once

#include "platform/av/CaptureDevice.h"
#include "platform/av/MediaError.h"

#include <memory>

namespace platform {

// A device's feed into a capture session.
class CaptureDeviceInput {
public:
    // None (with the reason) for no device or one that is gone.
    static std::shared_ptr<CaptureDeviceInput> deviceInputWithDevice(const std::shared_ptr<CaptureDevice>& device,
                                                                     MediaError* error = nullptr);

    explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}
    const std::shared_ptr<CaptureDevice>& device() const { return device_; }

private:
    std::shared_ptr<CaptureDevice> device_;
};

} // namespace platform
