#pragma once

#include "platform/services/Location.h"
#include "platform/services/LocationError.h"

namespace platform {

// The device's side of MapView, for tests: every map showing the user's location hears it.
class MapViewControl {
public:
    // The user is here; maps take it only while location services are on and the app is authorised.
    void deliverUserLocation(const Location& fix);
    void deliverUserLocation(double latitude, double longitude);
    // Locating the user failed.
    void failToLocateUser(const LocationError& error);
};

} // namespace platform
