/*
 * Forwards test input to LocationManager's static device side; it keeps no state, so any control
 * object drives the same device.
 */
#include "platform/services/LocationManagerControl.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/LocationManager.h"

namespace platform {

void LocationManagerControl::setLocationServicesEnabled(bool enabled)
{
    LocationManager::setServicesEnabled(enabled);
}

void LocationManagerControl::setAuthorizationStatus(LocationAuthorizationStatus status)
{
    LocationManager::changeStatus(status);
}

void LocationManagerControl::setAuthorizationAnswer(std::optional<LocationAuthorizationStatus> answer)
{
    // Read when the app asks, so a request already queued keeps the answer it had.
    LocationManager::setAuthorizationAnswer(answer);
}

const std::vector<LocationAuthorizationStatus>& LocationManagerControl::authorizationRequests() const
{
    // A reference to the live list: it grows with later requests and is emptied by
    // resetForTesting.
    return LocationManager::authorizationRequests();
}

void LocationManagerControl::deliverLocation(const Location& fix)
{
    LocationManager::deliverToAll(fix);
}

void LocationManagerControl::deliverLocation(double latitude, double longitude)
{
    deliverLocation(Location{{latitude, longitude}, 5, RunLoop::main().now()});
}

void LocationManagerControl::deliverFailure(const LocationError& error)
{
    LocationManager::deliverToAll(error);
}

} // namespace platform
