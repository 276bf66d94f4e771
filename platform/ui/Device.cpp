/*
 * Keeps the state of the one device and posts to the default notification centre when its
 * orientation or visible proximity changes. Proximity as read depends on both monitoring and
 * nearness, so a setter that may post compares the reading before and after its write.
 */
#include "platform/ui/Device.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform {

Device& Device::current()
{
    static Device device;
    return device;
}

double Device::systemVersionNumber() const { return doubleValue(std::string_view(systemVersion_)); }

void Device::setOrientation(DeviceOrientation orientation)
{
    if (orientation == orientation_)
        return;
    // Stored before the post, so an observer that asks for the orientation gets the new one.
    orientation_ = orientation;
    NotificationCenter::defaultCenter().post(orientationDidChangeNotification);
}

void Device::setProximityMonitoringEnabled(bool enabled)
{
    const bool wasNear = proximityState();
    proximityMonitoring_ = enabled && proximitySensor_;
    // Turned on with a face at the screen, the sensor reports it; turned off, it says nothing more.
    if (proximityMonitoring_ && proximityState() != wasNear)
        NotificationCenter::defaultCenter().post(proximityStateDidChangeNotification);
}

void Device::setProximitySensorSupported(bool supported)
{
    proximitySensor_ = supported;
    // Losing the sensor ends monitoring too, without a notification even when the state read near.
    if (!supported)
        proximityMonitoring_ = false;
}

void Device::setProximityNear(bool near)
{
    const bool wasNear = proximityState();
    near_ = near;
    if (proximityState() != wasNear)
        NotificationCenter::defaultCenter().post(proximityStateDidChangeNotification);
}

void Device::resetForTesting()
{
    proximitySensor_ = true;
    proximityMonitoring_ = false;
    near_ = false;
    systemVersion_ = "9.3";
    idiom_ = Idiom::Phone;
    orientation_ = DeviceOrientation::Portrait;
}

} // namespace platform
