#pragma once

#include "platform/services/ShareKit.h"

#include <optional>
#include <vector>

namespace platform {

// The platforms' side of ShareKit, for tests: how the next requests end, and what was sent.
class ShareKitControl {
public:
    explicit ShareKitControl(ShareKit& kit) : kit_(kit) {}

    // Shares end in the order queued; with nothing queued a share succeeds. Begin is not an
    // end and is ignored.
    void setNextShareState(ShareResponseState state);
    // The shares that reached a platform, in order; refused ones (no credentials) are not here.
    const std::vector<ShareKit::SentShare>& shares() const;

    // User-info requests end in the order queued; with nothing queued the request succeeds with
    // a user made from the platform code ("uid998", "nickname998", "token998", no icon).
    void setNextUserInfo(ShareResponseState state, ShareUser user = {});
    // The platforms asked for a user, in order, refused ones included.
    const std::vector<int>& userInfoRequests() const;

    const std::string& appKey() const;
    const std::vector<int>& activePlatforms() const;
    // What the app configured for a platform; nothing when it was not registered.
    std::optional<ShareKit::Configuration> configuration(int platformType) const;

private:
    ShareKit& kit_;
};

} // namespace platform
