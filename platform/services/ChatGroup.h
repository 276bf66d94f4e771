#pragma once

#include <string>

namespace platform {

// A group the logged-in user belongs to, as the service lists it.
struct ChatGroup {
    std::string groupId;
    std::string groupSubject;
    // Anyone may find and join a public group.
    bool isPublic = false;
};

} // namespace platform
