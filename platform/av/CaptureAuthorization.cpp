/*
 * Holds one status for video and one for audio in file-wide variables, so every caller in the
 * process sees the same answer; a new status replaces the old one at once.
 */
#include "platform/av/CaptureAuthorization.h"

namespace platform::av {

namespace {

AuthorizationStatus video = AuthorizationStatus::Authorized;
AuthorizationStatus audio = AuthorizationStatus::Authorized;

} // namespace

AuthorizationStatus CaptureAuthorization::authorizationStatusForMediaType(MediaType mediaType)
{
    return mediaType == MediaType::Video ? video : audio;
}

void CaptureAuthorization::setAuthorizationStatus(MediaType mediaType, AuthorizationStatus status)
{
    (mediaType == MediaType::Video ? video : audio) = status;
}

void CaptureAuthorization::resetForTesting()
{
    video = audio = AuthorizationStatus::Authorized;
}

} // namespace platform::av
