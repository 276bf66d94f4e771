#pragma once

#include "platform/services/MapGeometry.h"

namespace platform {

// One fix of the device's position.
struct Location {
    LocationCoordinate2D coordinate;
    // Radius of uncertainty in metres; negative means the fix is not valid.
    double horizontalAccuracy = 5;
    // Main-loop clock time of the fix.
    double timestamp = 0;

    // Great-circle distance in metres (a spherical earth is close enough for a distance filter).
    double distanceFromLocation(const Location& other) const;
};

} // namespace platform
