#pragma once

#include <string>

namespace platform {

// A failure of locating or geocoding, with the platform's codes (the app tests code 0 and
// shows the recovery suggestion).
struct LocationError {
    enum : int {
        LocationUnknown = 0, // no fix yet; locating goes on
        Denied = 1,          // location services are off or the app is not authorised
        Network = 2,
        GeocodeFoundNoResult = 8,
        GeocodeCanceled = 10,
    };

    int code = LocationUnknown;
    std::string description;
    std::string recoverySuggestion;
};

} // namespace platform
