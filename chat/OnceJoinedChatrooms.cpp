/*
 * Remembers in the user defaults which chatrooms a chat user has joined, as one object per user
 * from room id to subject. Changes read the whole object, alter the copy and write it back.
 */
#include "chat/OnceJoinedChatrooms.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatClient.h"

namespace {

std::string onceJoinedKey(const std::string& user) { return "OnceJoinedChatrooms_" + user; }

void writeOnceJoined(const std::string& user, const platform::Json& rooms)
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(onceJoinedKey(user), rooms);
    defaults.synchronize();
}

} // namespace

std::string OnceJoinedChatrooms::currentUser()
{
    return platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username"));
}

platform::Json OnceJoinedChatrooms::rooms(const std::string& user)
{
    auto kept = platform::UserDefaults::standardUserDefaults().objectForKey(onceJoinedKey(user));
    // A missing or wrongly typed entry reads as an empty object, so callers can index it.
    return kept && kept->is_object() ? *kept : platform::Json::object();
}

void OnceJoinedChatrooms::add(const std::string& user, const std::string& chatroomId, const std::string& subject)
{
    platform::Json kept = rooms(user);
    // The first subject stays: adding a known id under another subject writes nothing.
    if (kept.contains(chatroomId))
        return;
    kept[chatroomId] = subject;
    writeOnceJoined(user, kept);
}

void OnceJoinedChatrooms::remove(const std::string& user, const std::string& chatroomId)
{
    platform::Json kept = rooms(user);
    kept.erase(chatroomId);
    writeOnceJoined(user, kept);
}
