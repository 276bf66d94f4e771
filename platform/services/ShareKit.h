#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/ShareContent.h"
#include "platform/services/ShareError.h"
#include "platform/services/ShareResponseState.h"
#include "platform/services/ShareUser.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class ShareKitControl;

// The social login-and-share kit, simulated in process. Results arrive on the main loop, once
// per request, with a final state only. A platform is usable when the kit has an app key, the
// platform was registered, and every credential given to it is set (they are settings: an empty
// one makes the platform report failure instead of sending anything). Main thread only.
class ShareKit {
public:
    // A platform's credentials by name ("app_key", "app_secret", "redirect_uri", "auth_type"...).
    using Configuration = std::map<std::string, std::string>;
    using ImportHandler = std::function<void(int platformType)>;
    using ConfigurationHandler = std::function<void(int platformType, Configuration& configuration)>;
    using ShareStateChanged =
        std::function<void(ShareResponseState state, const Json& userData,
                           const std::optional<ShareContent>& contentEntity, const std::optional<ShareError>& error)>;
    using UserInfoReceived = std::function<void(ShareResponseState state, const std::optional<ShareUser>& user,
                                                const std::optional<ShareError>& error)>;

    // A share that reached its platform, and how it ended.
    struct SentShare {
        int platformType;
        ShareContent content;
        ShareResponseState state;
    };

    static ShareKit& shared();

    // Registers the platforms in the order given, asking for each one its native kit (import)
    // and then its credentials (configure), before the next platform.
    void registerApp(const std::string& appKey, const std::vector<int>& activePlatforms,
                     const ImportHandler& onImport, const ConfigurationHandler& onConfigure);
    bool isPlatformAvailable(int platformType) const;

    void share(int platformType, ShareContent parameters, ShareStateChanged onStateChanged);
    void getUserInfo(int platformType, UserInfoReceived onUserInfo);

    ShareKitControl control();
    // Tests: forgets the registration, the queued outcomes and the records.
    void resetForTesting();

private:
    friend class ShareKitControl;

    ShareKit() = default;
    void post(std::function<void()> task);

    unsigned generation_ = 0;
    std::string appKey_;
    std::vector<int> activePlatforms_;
    std::map<int, Configuration> configurations_;

    std::deque<ShareResponseState> shareOutcomes_;
    std::vector<SentShare> shares_;
    std::deque<std::pair<ShareResponseState, ShareUser>> userInfoOutcomes_;
    std::vector<int> userInfoRequests_;
};

} // namespace platform
