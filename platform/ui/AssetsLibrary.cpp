/*
 * Reads the album's groups of the asked types and hands them to a block one per main-loop turn, or
 * reports why it may not. The permission is settled first; then either a single failure call is
 * posted, or the matching groups are copied into shared state that each turn reads before posting
 * the next. Neither block runs inside the call itself.
 */
#include "platform/ui/AssetsLibrary.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AssetsGroup.h"

#include <vector>

namespace platform {

namespace {

// One turn of the main loop per group, as the platform hands them over; the blocks are shared by
// the turns, and stop ends the rest.
struct Enumeration {
    std::vector<Album::Group> groups;
    AssetsLibrary::GroupsBlock block;
    bool stopped = false;
};

// With two groups, indices 0 and 1 deliver them; index 2 delivers null and posts nothing more.
void deliver(const std::shared_ptr<Enumeration>& enumeration, size_t index)
{
    RunLoop::main().post([enumeration, index] {
        if (enumeration->stopped || !enumeration->block)
            return;
        auto group = index < enumeration->groups.size() ? std::make_shared<AssetsGroup>(enumeration->groups[index]) : nullptr;
        // The block writes straight into the shared flag; after a stop on a group one more turn is
        // still posted, and returns at the check above.
        enumeration->block(group, enumeration->stopped);
        if (group)
            deliver(enumeration, index + 1);
    });
}

} // namespace

AuthorizationStatus AssetsLibrary::authorizationStatus()
{
    return Album::authorizationStatus();
}

void AssetsLibrary::enumerateGroupsWithTypesUsingBlockFailureBlock(unsigned types, GroupsBlock block, FailureBlock failure)
{
    // The permission prompt: the user allows.
    if (authorizationStatus() == AuthorizationStatus::NotDetermined)
        Album::setAuthorizationStatus(AuthorizationStatus::Authorized);
    const AuthorizationStatus status = authorizationStatus();
    if (status != AuthorizationStatus::Authorized) {
        // Any refusal other than Denied gets the policy code.
        const AssetsLibraryError error = status == AuthorizationStatus::Denied
                                             ? AssetsLibraryError{-3311, "User denied access"}
                                             : AssetsLibraryError{-3310, "Global denied access"};
        RunLoop::main().post([failure = std::move(failure), error] {
            if (failure)
                failure(error);
        });
        return;
    }
    auto enumeration = std::make_shared<Enumeration>();
    for (const auto& group : Album::groups()) {
        if (group.type & types)
            enumeration->groups.push_back(group);
    }
    enumeration->block = std::move(block);
    deliver(enumeration, 0);
}

} // namespace platform
