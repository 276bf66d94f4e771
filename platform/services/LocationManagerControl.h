#pragma once

#include "platform/services/Location.h"
#include "platform/services/LocationAuthorizationStatus.h"
#include "platform/services/LocationError.h"

#include <optional>
#include <vector>

namespace platform {

// The device's side of LocationManager, for tests: its settings, the user's answers and its moves.
class LocationManagerControl {
public:
    void setLocationServicesEnabled(bool enabled);
    // Changes the status now and tells every manager's delegate when it changed.
    void setAuthorizationStatus(LocationAuthorizationStatus status);
    // How the user answers the app's next request (nothing: the prompt stays unanswered).
    void setAuthorizationAnswer(std::optional<LocationAuthorizationStatus> answer);
    // The requests the app made while the status was not determined, in order.
    const std::vector<LocationAuthorizationStatus>& authorizationRequests() const;

    // The device is at this fix: managers that may take it report it.
    void deliverLocation(const Location& fix);
    void deliverLocation(double latitude, double longitude);
    // Locating failed: updating managers report it; Denied also stops their updates.
    void deliverFailure(const LocationError& error);
};

} // namespace platform
