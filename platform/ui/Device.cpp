#include "platform/ui/Device.h"

#include "platform/foundation/Json.h"

namespace platform {

Device& Device::current()
{
    static Device device;
    return device;
}

double Device::systemVersionNumber() const { return doubleValue(std::string_view(systemVersion_)); }

void Device::resetForTesting()
{
    systemVersion_ = "9.3";
    idiom_ = Idiom::Phone;
}

} // namespace platform
