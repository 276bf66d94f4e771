#include "platform/services/MapViewControl.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/MapView.h"

namespace platform {

void MapViewControl::deliverUserLocation(const Location& fix)
{
    // A copy: a delegate may start showing the user on another map while we go.
    const auto maps = MapView::locatingMaps();
    for (const auto& weak : maps) {
        if (auto map = weak.lock())
            map->receive(fix);
    }
}

void MapViewControl::deliverUserLocation(double latitude, double longitude)
{
    deliverUserLocation(Location{{latitude, longitude}, 5, RunLoop::main().now()});
}

void MapViewControl::failToLocateUser(const LocationError& error)
{
    const auto maps = MapView::locatingMaps();
    for (const auto& weak : maps) {
        if (auto map = weak.lock())
            map->receive(error);
    }
}

} // namespace platform
