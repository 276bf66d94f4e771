/*
 * Plays the social platforms in process: registration fills the configurations, and a share or
 * login request is checked against them, given its result, and answered through a callback that
 * runs later from the main loop. The result is settled when the request is made, not when the
 * callback runs, so requests made in a row pair with the queued outcomes in call order. Both kinds
 * of request answer through post(), which ties the callback to the current generation_, so a reset
 * silences answers still waiting.
 */
#include "platform/services/ShareKit.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/SharePlatformType.h"
#include "platform/services/ShareKitControl.h"

#include <algorithm>

namespace platform {

namespace {

// The app registered with WeChat and QQ; their share targets go through that registration.
int registeredPlatformFor(int platformType)
{
    // A share target is looked up under the app that carries it: 22 and 23 give 997, 24 and 6 give
    // 998. Any other code stands for itself, so 1 gives 1 and 997 gives 997.
    switch (platformType) {
    case SharePlatformSubTypeWechatSession:
    case SharePlatformSubTypeWechatTimeline:
        return SharePlatformTypeWechat;
    case SharePlatformSubTypeQQFriend:
    case SharePlatformSubTypeQZone:
        return SharePlatformTypeQQ;
    default:
        return platformType;
    }
}

ShareError unavailable(int platformType)
{
    return ShareError{ShareError::PlatformUnavailable,
                      "platform " + std::to_string(platformType) + " is not set up: no app key or credentials"};
}

} // namespace

ShareKit& ShareKit::shared()
{
    static ShareKit kit;
    return kit;
}

void ShareKit::post(std::function<void()> task)
{
    // The generation is copied when the task is queued and compared with the member when it runs:
    // a task queued at 0 is dropped once resetForTesting() has moved the kit to 1.
    RunLoop::main().post([this, generation = generation_, task = std::move(task)] {
        if (generation == generation_)
            task();
    });
}

void ShareKit::registerApp(const std::string& appKey, const std::vector<int>& activePlatforms,
                           const ImportHandler& onImport, const ConfigurationHandler& onConfigure)
{
    appKey_ = appKey;
    activePlatforms_ = activePlatforms;
    // A new registration replaces the old one; without this, a platform left out this time would
    // stay available with its earlier credentials.
    configurations_.clear();
    // A missing key is only logged here. The handlers below still run and the configurations are
    // still kept, but isPlatformAvailable() refuses every platform while the key is empty.
    if (appKey.empty())
        log("share kit: no app key is set, sharing is unavailable");
    for (int platformType : activePlatforms) {
        if (onImport)
            onImport(platformType);
        // Each platform starts from an empty map, so one that onConfigure leaves untouched counts
        // as unavailable. For a code listed twice, the later configuration wins.
        Configuration configuration;
        if (onConfigure)
            onConfigure(platformType, configuration);
        configurations_[platformType] = std::move(configuration);
    }
}

bool ShareKit::isPlatformAvailable(int platformType) const
{
    if (appKey_.empty())
        return false;
    const auto found = configurations_.find(registeredPlatformFor(platformType));
    // The test for an empty map is needed because none_of below is true for an empty range, which
    // would make a platform without credentials usable.
    if (found == configurations_.end() || found->second.empty())
        return false;
    return std::none_of(found->second.begin(), found->second.end(),
                        [](const auto& entry) { return entry.second.empty(); });
}

void ShareKit::share(int platformType, ShareContent parameters, ShareStateChanged onStateChanged)
{
    // A refused share uses up no queued outcome and leaves no record, but its callback still comes
    // through the loop like that of an accepted one.
    if (!isPlatformAvailable(platformType)) {
        post([platformType, onStateChanged = std::move(onStateChanged)] {
            if (onStateChanged)
                onStateChanged(ShareResponseState::Fail, Json(), std::nullopt, unavailable(platformType));
        });
        return;
    }
    ShareResponseState state = ShareResponseState::Success;
    if (!shareOutcomes_.empty()) {
        state = shareOutcomes_.front();
        shareOutcomes_.pop_front();
    }
    // The record copies the parameters before the task below moves them away, so the two steps
    // can't be swapped. It can be read as soon as share() returns, ahead of the callback.
    shares_.push_back({platformType, parameters, state});
    post([state, parameters = std::move(parameters), onStateChanged = std::move(onStateChanged)] {
        if (!onStateChanged)
            return;
        // Success carries the content and Fail the error; Cancel leaves both empty, so a receiver
        // must look at the state first.
        std::optional<ShareContent> entity;
        std::optional<ShareError> error;
        if (state == ShareResponseState::Success)
            entity = parameters;
        else if (state == ShareResponseState::Fail)
            error = ShareError{ShareError::PlatformFailed, "the platform did not accept the share"};
        onStateChanged(state, Json(), entity, error);
    });
}

void ShareKit::getUserInfo(int platformType, UserInfoReceived onUserInfo)
{
    // Noted before the availability check, so refused requests are recorded too, unlike in
    // share().
    userInfoRequests_.push_back(platformType);
    if (!isPlatformAvailable(platformType)) {
        post([platformType, onUserInfo = std::move(onUserInfo)] {
            if (onUserInfo)
                onUserInfo(ShareResponseState::Fail, std::nullopt, unavailable(platformType));
        });
        return;
    }
    const std::string code = std::to_string(platformType);
    std::pair<ShareResponseState, ShareUser> outcome{ShareResponseState::Success,
                                                     ShareUser{"nickname" + code, "", "uid" + code, "token" + code}};
    if (!userInfoOutcomes_.empty()) {
        outcome = userInfoOutcomes_.front();
        userInfoOutcomes_.pop_front();
    }
    post([outcome = std::move(outcome), onUserInfo = std::move(onUserInfo)] {
        if (!onUserInfo)
            return;
        const auto& [state, user] = outcome;
        // The user is handed on only with Success; one queued along with Fail or Cancel is
        // dropped.
        if (state == ShareResponseState::Success)
            onUserInfo(state, user, std::nullopt);
        else if (state == ShareResponseState::Fail)
            onUserInfo(state, std::nullopt, ShareError{ShareError::PlatformFailed, "the platform refused the login"});
        else
            onUserInfo(state, std::nullopt, std::nullopt);
    });
}

ShareKitControl ShareKit::control()
{
    return ShareKitControl(*this);
}

void ShareKit::resetForTesting()
{
    // Counted up rather than set back to 0, since a task queued under an earlier generation could
    // otherwise match again and run.
    ++generation_;
    appKey_.clear();
    activePlatforms_.clear();
    configurations_.clear();
    shareOutcomes_.clear();
    shares_.clear();
    userInfoOutcomes_.clear();
    userInfoRequests_.clear();
}

} // namespace platform
