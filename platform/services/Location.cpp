/*
 * Computes great-circle distance with the haversine formula; one degree of latitude comes to about
 * 111.2 km.
 */
#include "platform/services/Location.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

double Location::distanceFromLocation(const Location& other) const
{
    constexpr double earthRadius = 6371008.8;
    constexpr double radians = std::numbers::pi / 180;
    const double lat1 = coordinate.latitude * radians;
    const double lat2 = other.coordinate.latitude * radians;
    const double dLat = lat2 - lat1;
    const double dLon = (other.coordinate.longitude - coordinate.longitude) * radians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift h just above 1 for opposite points of the globe, where asin would give
    // NaN; the clamp prevents that.
    return 2 * earthRadius * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0)));
}

} // namespace platform
