#pragma once

namespace platform {

// The app's permission to use the device's position; the values are the platform's.
enum class LocationAuthorizationStatus : int {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

} // namespace platform
