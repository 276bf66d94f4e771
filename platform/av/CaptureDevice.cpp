#include "platform/av/CaptureDevice.h"

#include "platform/av/CaptureDevices.h"
#include "platform/foundation/Log.h"

namespace platform {

namespace {

constexpr int kQuarterTurn = 90;

} // namespace

CaptureDevice::CaptureDevice(std::string uniqueID, MediaType type, CaptureDevicePosition position)
    : uniqueID_(std::move(uniqueID))
    , localizedName_(type == MediaType::Audio ? "iPhone Microphone"
                     : position == CaptureDevicePosition::Front ? "Front Camera" : "Back Camera")
    , mediaType_(type)
    , position_(position)
    , rotationDegrees_(type == MediaType::Video ? kQuarterTurn : 0)
    , hue_(position == CaptureDevicePosition::Front ? 90 : 0)
{
    if (type == MediaType::Video) {
        const bool front = position == CaptureDevicePosition::Front;
        formatWidth_ = front ? 1280 : 1920;
        formatHeight_ = front ? 720 : 1080;
        hasTorch_ = !front;
    }
}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::devicesWithMediaType(MediaType type)
{
    std::vector<std::shared_ptr<CaptureDevice>> found;
    for (const auto& device : CaptureDevices::all())
        if (device->mediaType() == type && device->isConnected())
            found.push_back(device);
    return found;
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultDeviceWithMediaType(MediaType type)
{
    for (const auto& device : devicesWithMediaType(type))
        if (type == MediaType::Audio || device->position() == CaptureDevicePosition::Back)
            return device;
    return nullptr;
}

bool CaptureDevice::isConnected() const
{
    std::lock_guard lock(mutex_);
    return connected_;
}

bool CaptureDevice::lockForConfiguration(MediaError* error)
{
    std::lock_guard lock(mutex_);
    if (!connected_) {
        if (error)
            *error = MediaError{MediaError::DeviceNotConnected, "the device is not connected"};
        return false;
    }
    locked_ = true;
    return true;
}

void CaptureDevice::unlockForConfiguration()
{
    std::lock_guard lock(mutex_);
    locked_ = false;
}

bool CaptureDevice::isLockedForConfiguration() const
{
    std::lock_guard lock(mutex_);
    return locked_;
}

// Called with the mutex held.
bool CaptureDevice::mayChange(const char* what) const
{
    if (locked_)
        return true;
    log(std::string("capture device: ") + what + " changed without the configuration lock; refused");
    return false;
}

bool CaptureDevice::hasTorch() const
{
    std::lock_guard lock(mutex_);
    return hasTorch_;
}

bool CaptureDevice::isTorchModeSupported(CaptureTorchMode mode) const
{
    return mode == CaptureTorchMode::Off || hasTorch();
}

CaptureTorchMode CaptureDevice::torchMode() const
{
    std::lock_guard lock(mutex_);
    return torchMode_;
}

bool CaptureDevice::setTorchMode(CaptureTorchMode mode)
{
    std::lock_guard lock(mutex_);
    if (!mayChange("the torch"))
        return false;
    if (!hasTorch_ && mode != CaptureTorchMode::Off)
        return false;
    torchMode_ = mode;
    return true;
}

bool CaptureDevice::isFocusModeSupported(CaptureFocusMode mode) const
{
    // The back camera focuses; the front one is fixed.
    return mediaType_ == MediaType::Video
        && (position_ != CaptureDevicePosition::Front || mode == CaptureFocusMode::Locked);
}

CaptureFocusMode CaptureDevice::focusMode() const
{
    std::lock_guard lock(mutex_);
    return focusMode_;
}

bool CaptureDevice::setFocusMode(CaptureFocusMode mode)
{
    std::lock_guard lock(mutex_);
    if (!mayChange("the focus mode") || !isFocusModeSupported(mode))
        return false;
    focusMode_ = mode;
    return true;
}

bool CaptureDevice::isFocusPointOfInterestSupported() const
{
    return mediaType_ == MediaType::Video && position_ != CaptureDevicePosition::Front;
}

Point CaptureDevice::focusPointOfInterest() const
{
    std::lock_guard lock(mutex_);
    return focusPoint_;
}

bool CaptureDevice::setFocusPointOfInterest(Point point)
{
    std::lock_guard lock(mutex_);
    if (!mayChange("the focus point") || !isFocusPointOfInterestSupported())
        return false;
    focusPoint_ = point;
    return true;
}

bool CaptureDevice::isExposureModeSupported(CaptureExposureMode mode) const
{
    return mediaType_ == MediaType::Video;
}

CaptureExposureMode CaptureDevice::exposureMode() const
{
    std::lock_guard lock(mutex_);
    return exposureMode_;
}

bool CaptureDevice::setExposureMode(CaptureExposureMode mode)
{
    std::lock_guard lock(mutex_);
    if (!mayChange("the exposure mode") || !isExposureModeSupported(mode))
        return false;
    exposureMode_ = mode;
    return true;
}

bool CaptureDevice::isExposurePointOfInterestSupported() const
{
    return mediaType_ == MediaType::Video;
}

Point CaptureDevice::exposurePointOfInterest() const
{
    std::lock_guard lock(mutex_);
    return exposurePoint_;
}

bool CaptureDevice::setExposurePointOfInterest(Point point)
{
    std::lock_guard lock(mutex_);
    if (!mayChange("the exposure point") || !isExposurePointOfInterestSupported())
        return false;
    exposurePoint_ = point;
    return true;
}

bool CaptureDevice::isSubjectAreaChangeMonitoringEnabled() const
{
    std::lock_guard lock(mutex_);
    return subjectAreaMonitoring_;
}

bool CaptureDevice::setSubjectAreaChangeMonitoringEnabled(bool enabled)
{
    std::lock_guard lock(mutex_);
    if (!mayChange("subject area monitoring"))
        return false;
    subjectAreaMonitoring_ = enabled;
    return true;
}

int CaptureDevice::formatWidth() const
{
    std::lock_guard lock(mutex_);
    return formatWidth_;
}

int CaptureDevice::formatHeight() const
{
    std::lock_guard lock(mutex_);
    return formatHeight_;
}

} // namespace platform
