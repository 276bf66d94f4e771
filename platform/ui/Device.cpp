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
    orientation_ = orientation;
    NotificationCenter::defaultCenter().post(orientationDidChangeNotification);
}

void Device::resetForTesting()
{
    systemVersion_ = "9.3";
    idiom_ = Idiom::Phone;
    orientation_ = DeviceOrientation::Portrait;
}

} // namespace platform
