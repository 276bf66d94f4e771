#pragma once

#include <string>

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
};

} // namespace platform
