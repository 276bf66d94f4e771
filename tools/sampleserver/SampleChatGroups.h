#pragma once

#include "platform/foundation/Json.h"
#include "tools/sampleserver/SampleReply.h"
#include "tools/sampleserver/SampleRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sampleserver {

class SampleChat;
class SampleChatRooms;
class SampleServer;

// The chat relay's groups, private and public, kept in the rooms' store so that one user's
// groups are one list (a public group joined from the public list comes back with the rest).
// chat/groups.json seeds it once. Every call is under a session token; a refusal has "code"
// (1005 not allowed, 1007 bad request) and a "message" that says why.
//
//   POST /chat/groups/mine       token                           -> {"groups"}
//   POST /chat/group/info        token, groupId, members (1|0)   -> {"group"} (a private group: its members only)
//   POST /chat/group/create      token, subject, description, invitees (JSON list), message, style (0-3),
//                                maxUsers (at most 2000)         -> {"group"}; invitees are in at once
//   POST /chat/group/add         token, groupId, names (JSON list), message -> {"group"} (the owner, or anyone in a style 1 group)
//   POST /chat/group/remove|ban|unban  token, groupId, names     -> {"group"} (the owner)
//   POST /chat/group/bans        token, groupId                  -> {"bans", "group"} (the owner)
//   POST /chat/group/destroy     token, groupId                  -> {"group"} (the owner)
//   POST /chat/group/leave       token, groupId                  -> {"group"} (anyone but the owner)
//   POST /chat/group/ignorePush  token, groupId, ignore (1|0)    -> {"ignored"}
//   POST /chat/group/block|unblock  token, groupId               -> {"group"}
//   POST /chat/group/rename      token, groupId, subject         -> {"group"} (the owner)
// Users who come in hear "groupJoined", those put out or dissolved away "groupLeft" with the
// reason (0 removed, 1 dissolved), the others "groupUpdated"; all as entries of kind "room".
class SampleChatGroups {
public:
    static std::shared_ptr<SampleChatGroups> install(SampleServer& server, const std::shared_ptr<SampleChat>& relay,
                                                     const std::shared_ptr<SampleChatRooms>& rooms);

    SampleChatGroups(std::weak_ptr<SampleChat> relay, std::shared_ptr<SampleChatRooms> rooms);

    SampleReply mine(const SampleRequest& request);
    SampleReply info(const SampleRequest& request);
    SampleReply create(const SampleRequest& request);
    SampleReply add(const SampleRequest& request);
    SampleReply remove(const SampleRequest& request);
    SampleReply ban(const SampleRequest& request);
    SampleReply unban(const SampleRequest& request);
    SampleReply bans(const SampleRequest& request);
    SampleReply destroy(const SampleRequest& request);
    SampleReply leave(const SampleRequest& request);
    SampleReply ignorePush(const SampleRequest& request);
    SampleReply block(const SampleRequest& request);
    SampleReply unblock(const SampleRequest& request);
    SampleReply rename(const SampleRequest& request);
    // The owner's yes to an application (POST /chat/group/accept): the applicant is in at once.
    // A group the relay does not keep is none of its business (none); anyone but the owner, a
    // banned or unknown applicant or a full group is refused.
    std::optional<SampleReply> acceptApplicant(const SampleRequest& request);
    // Whether the users may come into the group (its JSON, with "maxUsersCount"), by any way in:
    // none the owner banned, and no more than it holds with those already in, who take no second
    // place. The refusal, or none when all may. The caller holds the rooms' lock.
    std::optional<SampleReply> refusalToJoin(const std::string& groupId, const platform::Json& group,
                                             const std::vector<std::string>& users);

private:
    struct Call {
        std::string user;
        std::string groupId;
        platform::Json group; // as the caller sees it
        bool owner = false;
        bool member = false;
    };
    void seed(const platform::Json& data);
    // The caller and the group, or the refusal (no session, no group, not in it when asked).
    std::optional<SampleReply> begin(const SampleRequest& request, Call& call, bool needsMember);
    // Every route on one group starts so: under the store's lock, the route runs for the call
    // begin makes, or the answer is begin's refusal.
    SampleReply withGroup(const SampleRequest& request, bool needsMember, const std::function<SampleReply(Call& call)>& route);
    std::optional<platform::Json> group(const std::string& groupId, const std::string& viewer, bool withMembers = true);
    std::vector<std::string> members(const std::string& groupId);
    std::vector<std::string> bansOf(const std::string& groupId);
    std::vector<std::string> ignoredBy(const std::string& user);
    // Tells each user, with the group as that user sees it.
    void tell(const std::vector<std::string>& users, const std::string& groupId, const std::string& event, platform::Json extra = {});
    void tellGroupLeft(const std::string& user, const platform::Json& group, int reason);

    std::weak_ptr<SampleChat> relay_;
    std::shared_ptr<SampleChatRooms> rooms_;
};

} // namespace sampleserver
