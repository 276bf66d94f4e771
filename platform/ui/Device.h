#pragma once

#include <string>

namespace platform {

// The way the device is held, with the platform's values.
enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

// The device the app runs on: its system version (the app branches on it), its idiom, how it is
// held (tests and the driver turn it) and its proximity sensor (tests hold it to an ear, or take
// it away).
class Device {
public:
    enum class Idiom { Phone, Pad };

    // Posted (no object) when the orientation changes.
    static constexpr const char* orientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";
    // Posted (no object) when the proximity state changes while monitoring is on.
    static constexpr const char* proximityStateDidChangeNotification = "UIDeviceProximityStateDidChangeNotification";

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

    // Monitoring turns on only on a device with the sensor; reading it back tells whether it has
    // one. Turned off, the state reads as far.
    bool isProximityMonitoringEnabled() const { return proximityMonitoring_; }
    void setProximityMonitoringEnabled(bool enabled);
    // Something is close to the screen (an ear), as far as monitoring sees it.
    bool proximityState() const { return proximityMonitoring_ && near_; }

    // Tests: whether the device has a proximity sensor (a phone does).
    void setProximitySensorSupported(bool supported);
    // Tests: something comes close to the screen or goes; a change monitoring sees is posted.
    void setProximityNear(bool near);
    void resetForTesting();

private:
    std::string systemVersion_ = "9.3";
    Idiom idiom_ = Idiom::Phone;
    DeviceOrientation orientation_ = DeviceOrientation::Portrait;
    bool proximitySensor_ = true;
    bool proximityMonitoring_ = false;
    bool near_ = false;
};

} // namespace platform
