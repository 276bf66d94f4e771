/*
 * Decides whether a new message may ring and be shown, and builds its local notification.
 * newMessageNotification joins notificationTitle and digestOf into the alert text when the push
 * options ask for a summary. passSoundFloor and needShowNotification are separate checks that it
 * does not call itself, so their answers have to be applied by the caller, the sound one through
 * withSound.
 */
#include "chat/MessageAlerts.h"

#include "chat/UserProfileManager.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatClient.h"

#include <algorithm>

namespace MessageAlerts {

namespace {

std::string soundDateText(double date) { return platform::DateFormatter("yyyy-MM-dd HH:mm:ss").format(date); }

std::string digestOf(const platform::ChatMessage& message, const NotificationTexts& texts)
{
    // Only the first body counts; a message without one gives an empty digest, so a summary ends
    // after its colon.
    const platform::ChatMessageBody* body = message.firstBody();
    if (!body)
        return {};
    switch (body->type) {
    case platform::ChatBodyType::Text: return body->text;
    case platform::ChatBodyType::Image: return texts.image;
    case platform::ChatBodyType::Video: return texts.video;
    case platform::ChatBodyType::Location: return texts.location;
    case platform::ChatBodyType::Voice: return texts.voice;
    }
    return {};
}

} // namespace

// The caller keeps the last date, and an empty one lets the first ring through. With a floor of 3
// and a last ring at 100, a call at 102 is refused and one at 103 passes; a call at 90 passes too
// and stores 90.
bool passSoundFloor(std::optional<double>& lastPlaySoundDate, double floorSeconds)
{
    const double now = platform::RunLoop::main().now();
    // A date before the last one is the clock set back, not a ring too soon.
    if (lastPlaySoundDate && now >= *lastPlaySoundDate && now - *lastPlaySoundDate < floorSeconds) {
        platform::log(platform::format("skip ringing & vibration %@, %@", soundDateText(now), soundDateText(*lastPlaySoundDate)));
        // The stored date stays as it was, so a steady stream of messages still rings once the
        // floor has gone by.
        return false;
    }
    lastPlaySoundDate = now;
    return true;
}

bool needShowNotification(const std::string& chatter)
{
    const auto ignored = platform::ChatClient::shared().ignoredGroupIds();
    return std::find(ignored.begin(), ignored.end(), chatter) == ignored.end();
}

std::string notificationTitle(const platform::ChatMessage& message)
{
    auto& chat = platform::ChatClient::shared();
    if (message.chatType == platform::ChatType::GroupChat) {
        // A group not in the list falls through to the sender's nickname at the end.
        for (const auto& group : chat.groupList()) {
            if (group.groupId == message.conversationChatter)
                return platform::format("%@(%@)", message.groupSenderName, group.groupSubject);
        }
    } else if (message.chatType == platform::ChatType::ChatRoom) {
        const std::string user = platform::stringValue(platform::valueForKey(chat.loginInfo(), "username"));
        // Room subjects are stored under a key made for each login name; anything but a string
        // subject leads to the nickname below.
        const platform::Json rooms =
            platform::UserDefaults::standardUserDefaults().objectForKey("OnceJoinedChatrooms_" + user).value_or(platform::Json());
        const platform::Json& subject = platform::valueForKey(rooms, message.conversationChatter);
        if (subject.is_string())
            return platform::format("%@(%@)", message.groupSenderName, subject.get<std::string>());
    }
    return UserProfileManager::sharedInstance().getNickNameWithUsername(message.from);
}

platform::LocalNotification newMessageNotification(const platform::ChatMessage& message, const NotificationTexts& texts,
                                                   bool withSound)
{
    platform::LocalNotification notification;
    notification.fireDate = platform::RunLoop::main().now();
    // Other display styles keep sender and content out of the alert.
    if (platform::ChatClient::shared().pushNotificationOptions().displayStyle == platform::ChatPushOptions::MessageSummary)
        notification.alertBody = platform::format("%@:%@", notificationTitle(message), digestOf(message, texts));
    else
        notification.alertBody = texts.plain;
    notification.alertAction = texts.action;
    notification.timeZone = platform::TimeZone::defaultName();
    if (withSound)
        notification.soundName = platform::LocalNotificationDefaultSoundName;
    // The chat type travels as a plain int, so a reader must cast it back to ChatType.
    notification.userInfo = {{"MessageType", static_cast<int>(message.chatType)},
                             {"ConversationChatter", message.conversationChatter}};
    return notification;
}

} // namespace MessageAlerts
