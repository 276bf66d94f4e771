#pragma once

#include "chat/contacts/ApplyEntity.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The friend requests and group applications of each chat account, kept in the user defaults
// until the user answers them: under the bare chat user name, the archive of the list (oldest
// first) as JSON text. Every call reads the list again; nothing is held in memory. A value
// there that does not read as such a list counts as empty and is never written over, so what
// another version kept there survives. Main thread.
class InvitationManager {
public:
    static InvitationManager& sharedInstance();

    // Appends the record; the same record twice is kept twice.
    void addInvitationLoginUser(const ApplyEntity& entity, const std::string& loginUser);
    // Removes the oldest record with the same applicant, style, group and receiver.
    void removeInvitationLoginUser(const ApplyEntity& entity, const std::string& loginUser);
    std::vector<std::shared_ptr<ApplyEntity>> applyEmtitiesWithloginUser(const std::string& loginUser);

private:
    InvitationManager() = default;
    // The stored list; none when the value there does not decode.
    std::optional<std::vector<std::shared_ptr<ApplyEntity>>> storedList(const std::string& loginUser);
    void store(const std::vector<std::shared_ptr<ApplyEntity>>& list, const std::string& loginUser);
};
