#pragma once

#include "platform/services/ChatMessage.h"
#include "platform/ui/LocalNotification.h"

#include <optional>
#include <string>

// What the app's tab bar and the sample chat root share when a message comes in.
namespace MessageAlerts {

// Whether a new-message sound may play now: at most one per floor of seconds. When it may, the
// last date moves to now; when not, the skip is logged.
bool passSoundFloor(std::optional<double>& lastPlaySoundDate, double floorSeconds);
// Pushes of a group the user ignores show nothing.
bool needShowNotification(const std::string& chatter);
// Whom a summary notification names: the sender's nickname, or for a group or a chatroom the
// sender beside the subject.
std::string notificationTitle(const platform::ChatMessage& message);

// The words of a new-message notification, which the tab bar and the sample chat root each say
// their own way.
struct NotificationTexts {
    // The digest of a message whose first body is no text.
    std::string image, video, location, voice;
    // The whole body when the push options ask for no details.
    std::string plain;
    std::string action;
};
// The notification of a message that came while the app was away: whom it is from and its digest
// when the push options show details, else the plain words; with the sound when one may ring.
platform::LocalNotification newMessageNotification(const platform::ChatMessage& message, const NotificationTexts& texts,
                                                   bool withSound);

} // namespace MessageAlerts
