#pragma once

#include <string>
#include <vector>

namespace platform {

// A group the logged-in user belongs to, as the service lists it.
struct ChatGroup {
    std::string groupId;
    std::string groupSubject;
    // Anyone may find and join a public group.
    bool isPublic = false;

    // ---- public groups (ChatClientRooms.cpp)
    // Styles as the service numbers them: 0 private, members may not invite; 1 private, members
    // may invite; 2 public, joining needs the owner's approval; 3 public, open to join.
    int groupStyle = 0;
    std::string groupDescription;
    std::string owner;
    int occupantsCount = 0;
    int maxUsersCount = 0;
    // ---- end public groups

    // ---- private groups (ChatClientGroups.cpp)
    // Everyone in the group, the owner first; empty when the service left the list out.
    std::vector<std::string> occupants;
    // The users barred from the group, as the owner last fetched them.
    std::vector<std::string> bans;
    // The user's own settings of the group: push notices wanted, messages blocked.
    bool isPushNotificationEnabled = true;
    bool isBlocked = false;

    // The record a screen holds before it has asked the service: the id alone.
    static ChatGroup groupWithId(std::string groupId)
    {
        ChatGroup group;
        group.groupId = std::move(groupId);
        return group;
    }
    // ---- end private groups
};

// Why the user is no longer in a group.
enum class ChatGroupLeaveReason : int { BeRemoved = 0, Destroyed = 1, UserLeave = 2 };

} // namespace platform
