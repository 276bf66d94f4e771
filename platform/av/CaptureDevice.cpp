/*
 * Models a camera or microphone whose abilities follow from its type and position and whose
 * settings are values behind one mutex. A caller takes the configuration lock, sets what it needs
 * and unlocks. The setters pass their field, the new value and whether it is supported to
 * change(), which alone decides if the value is stored. The lookups filter the list that
 * CaptureDevices keeps.
 */
#include "platform/av/CaptureDevice.h"

#include "platform/av/CaptureDevices.h"
#include "platform/foundation/Log.h"

namespace platform {

namespace {

constexpr int kQuarterTurn = 90;

} // namespace

// Any position but Front counts as back: a camera with Unspecified gets the back camera's name,
// picture size and torch.
CaptureDevice::CaptureDevice(std::string uniqueID, MediaType type, CaptureDevicePosition position)
    : uniqueID_(std::move(uniqueID))
    , localizedName_(type == MediaType::Audio ? "iPhone Microphone"
                     : position == CaptureDevicePosition::Front ? "Front Camera" : "Back Camera")
    , mediaType_(type)
    , position_(position)
    , rotationDegrees_(type == MediaType::Video ? kQuarterTurn : 0)
    , hue_(position == CaptureDevicePosition::Front ? 90 : 0)
{
    // A microphone skips this and keeps the members' defaults.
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
    // The list is a copy, and a removed device is marked unconnected before it leaves the list, so
    // the flag is checked too.
    for (const auto& device : CaptureDevices::all())
        if (device->mediaType() == type && device->isConnected())
            found.push_back(device);
    return found;
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultDeviceWithMediaType(MediaType type)
{
    // There is no fallback to the front camera: without the back one the result for video is null,
    // even if the front one is there.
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

// The configuration lock is a flag, not a count: locking again succeeds, and one unlock ends it.
// The mutex is held only inside each call, not until the unlock.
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

// The check of the flag and the write share one hold of the mutex, so no unlock can fall between
// them. A missing configuration lock is logged, even for an unsupported value; an unsupported
// value under the lock returns false without a log line. In both cases the setting stays as it
// was.
template <typename T>
bool CaptureDevice::change(T& setting, T value, const char* what, bool supported)
{
    std::lock_guard lock(mutex_);
    if (!locked_) {
        log(std::string("capture device: ") + what + " changed without the configuration lock; refused");
        return false;
    }
    if (!supported)
        return false;
    setting = value;
    return true;
}

bool CaptureDevice::hasTorch() const
{
    std::lock_guard lock(mutex_);
    return hasTorch_;
}

// Off is supported by every device, also one without a torch, so switching off needs no check
// before it.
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
    // The support is worked out before change() is entered, so hasTorch() has released the mutex
    // by the time change() takes it.
    return change(torchMode_, mode, "the torch", isTorchModeSupported(mode));
}

// A front camera takes only Locked, so setting that succeeds and other modes return false. A
// microphone takes none.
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
    return change(focusMode_, mode, "the focus mode", isFocusModeSupported(mode));
}

// Reads no changing state, so it needs no mutex: type and position are set when the device is
// made.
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
    return change(focusPoint_, point, "the focus point", isFocusPointOfInterestSupported());
}

// The mode plays no part: a camera takes each one, a microphone none.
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
    return change(exposureMode_, mode, "the exposure mode", isExposureModeSupported(mode));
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
    return change(exposurePoint_, point, "the exposure point", isExposurePointOfInterestSupported());
}

bool CaptureDevice::isSubjectAreaChangeMonitoringEnabled() const
{
    std::lock_guard lock(mutex_);
    return subjectAreaMonitoring_;
}

bool CaptureDevice::setSubjectAreaChangeMonitoringEnabled(bool enabled)
{
    // Supported on every device, the microphone too; the configuration lock is still needed.
    return change(subjectAreaMonitoring_, enabled, "subject area monitoring", true);
}

// Read under the mutex because CaptureControl::setCameraFormat() may change the size of a device
// already handed out.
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
