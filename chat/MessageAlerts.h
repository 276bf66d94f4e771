#pragma once

#include "platform/services/ChatMessage.h"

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

} // namespace MessageAlerts
