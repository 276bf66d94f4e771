#pragma once

#include "platform/ui/AuthorizationStatus.h"

namespace platform::av {

// What the user allowed of the camera (video) and the microphone (audio), as the capture
// devices report it. Both are allowed unless a test says otherwise.
class CaptureAuthorization {
public:
    enum class MediaType { Video, Audio };

    static AuthorizationStatus authorizationStatusForMediaType(MediaType mediaType);
    // The user's answer, at the permission prompt or later in the privacy settings.
    static void setAuthorizationStatus(MediaType mediaType, AuthorizationStatus status);
    static void resetForTesting();
};

} // namespace platform::av
