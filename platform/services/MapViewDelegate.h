#pragma once

#include "platform/services/Location.h"
#include "platform/services/LocationError.h"

namespace platform {

class MapView;

// What a map view tells its (unretained) delegate, always on the main loop.
class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;

    // The map found the user; the fix's coordinate is where the user dot now stands.
    virtual void mapViewDidUpdateUserLocation(MapView& mapView, const Location& userLocation) {}
    // Code LocationUnknown: no fix yet; the error carries a text the user can act on.
    virtual void mapViewDidFailToLocateUserWithError(MapView& mapView, const LocationError& error) {}
};

} // namespace platform
