#pragma once

namespace platform {

// What the user allowed an app to use (the photo album, the camera), as the platform's privacy
// settings answer. Restricted: a parental or company policy forbids it.
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

} // namespace platform
