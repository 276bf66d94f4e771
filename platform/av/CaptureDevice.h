#pragma once

#include "platform/av/MediaError.h"
#include "platform/av/MediaTime.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class CaptureDevicePosition { Unspecified = 0, Back = 1, Front = 2 };
enum class CaptureTorchMode { Off = 0, On = 1, Auto = 2 };
enum class CaptureFocusMode { Locked = 0, AutoFocus = 1, ContinuousAutoFocus = 2 };
enum class CaptureExposureMode { Locked = 0, AutoExpose = 1, ContinuousAutoExposure = 2 };

// A camera or the microphone of this machine. It has a back camera with a torch, a front camera
// and a microphone; tests take any of them away (CaptureControl). Cameras film generated
// pictures: the back one 1920 x 1080, the front one 1280 x 720, both stored a quarter turn from
// upright as a phone held upright records them.
//
// Settings change only while the device is locked for configuration; a change without the lock
// is refused and logged. Settings may change from any thread.
class CaptureDevice {
public:
    static std::vector<std::shared_ptr<CaptureDevice>> devicesWithMediaType(MediaType type);
    // The back camera for video, the microphone for audio; none when missing.
    static std::shared_ptr<CaptureDevice> defaultDeviceWithMediaType(MediaType type);

    CaptureDevice(std::string uniqueID, MediaType type, CaptureDevicePosition position);

    const std::string& uniqueID() const { return uniqueID_; }
    const std::string& localizedName() const { return localizedName_; }
    MediaType mediaType() const { return mediaType_; }
    bool hasMediaType(MediaType type) const { return mediaType_ == type; }
    CaptureDevicePosition position() const { return position_; }
    // False once the device is gone from the machine.
    bool isConnected() const;

    bool lockForConfiguration(MediaError* error = nullptr);
    void unlockForConfiguration();
    bool isLockedForConfiguration() const;

    bool hasTorch() const;
    bool isTorchModeSupported(CaptureTorchMode mode) const;
    CaptureTorchMode torchMode() const;
    bool setTorchMode(CaptureTorchMode mode);

    bool isFocusModeSupported(CaptureFocusMode mode) const;
    CaptureFocusMode focusMode() const;
    bool setFocusMode(CaptureFocusMode mode);
    bool isFocusPointOfInterestSupported() const;
    Point focusPointOfInterest() const;
    bool setFocusPointOfInterest(Point point);

    bool isExposureModeSupported(CaptureExposureMode mode) const;
    CaptureExposureMode exposureMode() const;
    bool setExposureMode(CaptureExposureMode mode);
    bool isExposurePointOfInterestSupported() const;
    Point exposurePointOfInterest() const;
    bool setExposurePointOfInterest(Point point);

    bool isSubjectAreaChangeMonitoringEnabled() const;
    bool setSubjectAreaChangeMonitoringEnabled(bool enabled);

    // What a camera films: its picture size as stored, the clockwise turn that shows it
    // upright, and the hue of its generated pictures.
    int formatWidth() const;
    int formatHeight() const;
    int rotationDegrees() const { return rotationDegrees_; }
    uint8_t hue() const { return hue_; }

private:
    friend class CaptureControl;
    friend class CaptureDevices;
    // Sets a setting under the configuration lock, when the device supports the value.
    template <typename T>
    bool change(T& setting, T value, const char* what, bool supported);

    const std::string uniqueID_;
    const std::string localizedName_;
    const MediaType mediaType_;
    const CaptureDevicePosition position_;
    const int rotationDegrees_;
    const uint8_t hue_;

    mutable std::mutex mutex_;
    bool connected_ = true;
    bool locked_ = false;
    bool hasTorch_ = false;
    int formatWidth_ = 0;
    int formatHeight_ = 0;
    CaptureTorchMode torchMode_ = CaptureTorchMode::Off;
    CaptureFocusMode focusMode_ = CaptureFocusMode::ContinuousAutoFocus;
    Point focusPoint_{0.5, 0.5};
    CaptureExposureMode exposureMode_ = CaptureExposureMode::ContinuousAutoExposure;
    Point exposurePoint_{0.5, 0.5};
    bool subjectAreaMonitoring_ = false;
};

} // namespace platform
