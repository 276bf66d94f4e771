/*
 * Reads and steers a ShareKit's private queues and records directly, holding a reference to the
 * kit and no state of its own.
 */
#include "platform/services/ShareKitControl.h"

namespace platform {

void ShareKitControl::setNextShareState(ShareResponseState state)
{
    if (state != ShareResponseState::Begin)
        kit_.shareOutcomes_.push_back(state);
}

// This is the kit's own list, not a copy: it grows with later shares and empties on
// resetForTesting().
const std::vector<ShareKit::SentShare>& ShareKitControl::shares() const
{
    return kit_.shares_;
}

void ShareKitControl::setNextUserInfo(ShareResponseState state, ShareUser user)
{
    if (state != ShareResponseState::Begin)
        kit_.userInfoOutcomes_.emplace_back(state, std::move(user));
}

const std::vector<int>& ShareKitControl::userInfoRequests() const
{
    return kit_.userInfoRequests_;
}

const std::string& ShareKitControl::appKey() const
{
    return kit_.appKey_;
}

const std::vector<int>& ShareKitControl::activePlatforms() const
{
    return kit_.activePlatforms_;
}

std::optional<ShareKit::Configuration> ShareKitControl::configuration(int platformType) const
{
    // The code is matched exactly, without mapping targets to apps: with only 997 registered, 22
    // finds nothing.
    const auto found = kit_.configurations_.find(platformType);
    if (found == kit_.configurations_.end())
        return std::nullopt;
    return found->second;
}

} // namespace platform
