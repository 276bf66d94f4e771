#pragma once

#include <string>

namespace platform {

// The way the device is held, with the platform's values.
enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

// The device the app runs on: its system version (the app branches on it), its idiom and how it
// is held (tests and the driver turn it).
class Device {
public:
    enum class Idiom { Phone, Pad };

    // Posted (no object) when the orientation changes.
    static constexpr const char* orientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

    static Device& current();

    // A recent system, so the app's branches for old systems stay unused unless a test asks.
    const std::string& systemVersion() const { return systemVersion_; }
    double systemVersionNumber() const;
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
    Idiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(Idiom idiom) { idiom_ = idiom; }
    DeviceOrientation orientation() const { return orientation_; }
    // The device turns: a change is posted on the main loop's notification centre.
    void setOrientation(DeviceOrientation orientation);
    static bool isLandscape(DeviceOrientation orientation)
    {
        return orientation == DeviceOrientation::LandscapeLeft || orientation == DeviceOrientation::LandscapeRight;
    }
    void resetForTesting();

private:
    std::string systemVersion_ = "9.3";
    Idiom idiom_ = Idiom::Phone;
    DeviceOrientation orientation_ = DeviceOrientation::Portrait;
};

} // namespace platform
