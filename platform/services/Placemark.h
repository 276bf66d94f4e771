#pragma once

#include "platform/services/MapGeometry.h"

#include <string>

namespace platform {

// One answer of the geocoder: the place's name (the street address or the point of interest),
// its city, and where it is.
struct Placemark {
    std::string name;
    std::string locality;
    LocationCoordinate2D coordinate;
};

} // namespace platform
