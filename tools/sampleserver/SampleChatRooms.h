#pragma once

#include "platform/foundation/Json.h"
#include "tools/sampleserver/SampleReply.h"
#include "tools/sampleserver/SampleRequest.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {
class PersistentStore;
}

namespace sampleserver {

class SampleChat;
class SampleServer;

// The chat relay's public groups and chat rooms, from chat/rooms.json, with who joined what kept
// in SQLite beside the relay's own store (so joins survive a restart). Every call is under a
// session token of the relay; a refusal has "code" and "message".
//
//   POST /chat/publicGroups          token, cursor, pageSize  -> {"groups", "cursor"}  ("" on the last page)
//   POST /chat/publicGroup/search    token, groupId           -> {"group"} or {} when there is none
//   POST /chat/publicGroup/info      token, groupId           -> {"group"}
//   POST /chat/publicGroup/join      token, groupId           -> {"group"}  (style 3 only; not for one the owner
//                                    banned, nor for a newcomer when the group is full)
//   POST /chat/publicGroup/apply     token, groupId, groupName, message -> {"group"} (style 2 only;
//                                    the owner hears an entry of kind "room", event "apply")
//   POST /chat/chatrooms             token, cursor, pageSize  -> {"chatrooms", "cursor"}  (pageSize -1: all)
//   POST /chat/chatroom/info         token, chatroomId        -> {"chatroom"}
//   POST /chat/chatroom/occupants    token, chatroomId, cursor, pageSize -> {"occupants", "cursor"}
//   POST /chat/chatroom/join|leave   token, chatroomId        -> {"chatroom"}; a second join answers 1041
// The other occupants of a room hear "occupantJoined" and "occupantLeft"; one put out of a room
// hears "removed" with its reason.
class SampleChatRooms {
public:
    static std::shared_ptr<SampleChatRooms> install(SampleServer& server, const std::shared_ptr<SampleChat>& relay,
                                                    const std::string& folder);

    SampleChatRooms(std::weak_ptr<SampleChat> relay, std::shared_ptr<platform::PersistentStore> store);

    // The service puts the user out of the room (2: the room is gone; others are its own).
    void removeFromChatroom(const std::string& chatroomId, const std::string& user, int reason);

    SampleReply publicGroups(const SampleRequest& request);
    SampleReply searchPublicGroup(const SampleRequest& request);
    SampleReply publicGroupInfo(const SampleRequest& request);
    SampleReply joinPublicGroup(const SampleRequest& request);
    SampleReply applyPublicGroup(const SampleRequest& request);
    SampleReply chatrooms(const SampleRequest& request);
    SampleReply chatroomInfo(const SampleRequest& request);
    SampleReply chatroomOccupants(const SampleRequest& request);
    SampleReply joinChatroom(const SampleRequest& request);
    SampleReply leaveChatroom(const SampleRequest& request);

    // Private groups live in the same store as public ones (SampleChatGroups): one user's
    // groups are one list. Public ones are those of style 2 and 3.
    platform::PersistentStore& store() { return *store_; }
    std::mutex& mutex() { return mutex_; }

private:
    void seed(const platform::Json& data);
    // Every route's start: a call without a live session is refused; the route runs for the
    // session's user under the store's lock.
    SampleReply forCaller(const SampleRequest& request, const std::function<SampleReply(const std::string& user)>& route);
    std::optional<platform::Json> group(const std::string& groupId);
    std::optional<platform::Json> chatroom(const std::string& chatroomId);
    std::vector<std::string> occupants(const std::string& chatroomId);
    // Tells every occupant of the room but the one named.
    void tellOccupants(const std::string& chatroomId, const std::string& except, const platform::Json& entry);

    // The relay owns this: a weak link back.
    std::weak_ptr<SampleChat> relay_;
    std::shared_ptr<platform::PersistentStore> store_;
    std::mutex mutex_;
};

} // namespace sampleserver
