#pragma once

#include "platform/services/Location.h"
#include "platform/services/LocationAuthorizationStatus.h"
#include "platform/services/LocationError.h"

#include <optional>

namespace platform {

class LocationManager;

// What a location manager tells its (unretained) delegate, always on the main loop.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;

    // The previous fix this manager reported is empty on the first update.
    virtual void locationManagerDidUpdateToLocationFromLocation(LocationManager& manager, const Location& newLocation,
                                                                const std::optional<Location>& oldLocation) {}
    virtual void locationManagerDidFailWithError(LocationManager& manager, const LocationError& error) {}
    virtual void locationManagerDidChangeAuthorizationStatus(LocationManager& manager,
                                                             LocationAuthorizationStatus status) {}
};

} // namespace platform
