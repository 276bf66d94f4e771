/*
 * Runs the share kit without a network: ShareKitControl queues the answers the next calls will get
 * and keeps a record of what was sent. A test registers platforms with their credentials, then
 * shares or asks for a user, and the answer arrives through a callback once the main loop is
 * drained. The kit is one shared object, so the fixture resets it and the loop before and after
 * each test. Credentials belong to a registered platform such as 997, while a share may name one
 * of its subtypes, such as a WeChat chat or the moments.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/services/ShareKit.h"
#include "platform/services/ShareKitControl.h"
#include "platform/services/SharePlatformType.h"

#include <gtest/gtest.h>

using platform::RunLoop;
using platform::ShareContent;
using platform::ShareError;
using platform::ShareKit;
using platform::ShareResponseState;
using platform::ShareUser;
using namespace std::string_literals;

namespace {

// The platforms the app registers, in its order.
const std::vector<int> appPlatforms{1, 997, 998, 11, 10};

class ShareKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        kit.resetForTesting();
    }
    void TearDown() override
    {
        kit.resetForTesting();
        RunLoop::main().reset();
    }

    // Registers like the app; `empty` names a platform whose secret setting is empty.
    void registerApp(const std::string& appKey = "1a2b3c4d5e6f7", int empty = 0)
    {
        // No import callback is given. The lambda may refer to `empty` on this stack frame because
        // registerApp() calls it before it returns.
        kit.registerApp(appKey, appPlatforms, nullptr, [&](int platform, ShareKit::Configuration& configuration) {
            configuration["app_key"] = "key" + std::to_string(platform);
            // The default of 0 matches none of appPlatforms, so every platform then gets a secret.
            configuration["app_secret"] = platform == empty ? "" : "secret" + std::to_string(platform);
        });
    }

    // The states are a list rather than one value, so a callback that came twice would show up as
    // two entries.
    struct Report {
        std::vector<ShareResponseState> states;
        std::optional<ShareContent> entity;
        std::optional<ShareError> error;
    };

    Report share(int platform)
    {
        Report report;
        kit.share(platform, ShareContent{"精选课程", {}, "http://example.test/wapi/shareData/downApplication", "Vellin者"},
                  [&](ShareResponseState state, const platform::Json&, const std::optional<ShareContent>& entity,
                      const std::optional<ShareError>& error) {
                      report.states.push_back(state);
                      report.entity = entity;
                      report.error = error;
                  });
        EXPECT_TRUE(report.states.empty()) << "the report comes on the main loop";
        // The callback writes into the local report, so it has to run before the function returns.
        RunLoop::main().drain();
        return report;
    }

    ShareKit& kit = ShareKit::shared();
};

TEST_F(ShareKitTest, RegistrationImportsThenConfiguresEachPlatformInOrder)
{
    std::vector<std::string> calls;
    kit.registerApp(
        "1a2b3c4d5e6f7", {1, 997, 10}, [&](int platform) { calls.push_back("import " + std::to_string(platform)); },
        [&](int platform, ShareKit::Configuration& configuration) {
            calls.push_back("configure " + std::to_string(platform));
            configuration["app_key"] = "key" + std::to_string(platform);
        });
    // Each platform is imported and configured before the next one is touched, rather than all
    // imports coming first.
    EXPECT_EQ(calls, (std::vector<std::string>{"import 1", "configure 1", "import 997", "configure 997", "import 10",
                                               "configure 10"}));
    EXPECT_EQ(kit.control().configuration(997), (ShareKit::Configuration{{"app_key", "key997"}}));
    // 998 was not in this registration's list, so it has no configuration at all.
    EXPECT_FALSE(kit.control().configuration(998));
}

TEST_F(ShareKitTest, EachShareReportsItsFinalStateOnce)
{
    registerApp();
    const struct {
        std::optional<ShareResponseState> queued;
        ShareResponseState reported;
        bool entity;
        // Without a queued state a share succeeds. A cancel carries neither content nor error, and
        // Begin is not an end state: the share goes on and reports Success alone.
        bool error;
    } cases[] = {
        {std::nullopt, ShareResponseState::Success, true, false},
        {ShareResponseState::Fail, ShareResponseState::Fail, false, true},
        {ShareResponseState::Cancel, ShareResponseState::Cancel, false, false},
        {ShareResponseState::Begin, ShareResponseState::Success, true, false},
    };
    for (const auto& c : cases) {
        if (c.queued)
            kit.control().setNextShareState(*c.queued);
        const Report report = share(platform::SharePlatformSubTypeWechatSession);
        ASSERT_EQ(report.states, std::vector<ShareResponseState>{c.reported});
        EXPECT_EQ(report.entity.has_value(), c.entity);
        EXPECT_EQ(report.error.has_value(), c.error);
        if (report.entity) {
            EXPECT_EQ(report.entity->url, "http://example.test/wapi/shareData/downApplication");
        }
    }
    const auto& shares = kit.control().shares();
    // Failed and cancelled shares are recorded too, since they did go out.
    ASSERT_EQ(shares.size(), 4u);
    EXPECT_EQ(shares[1].state, ShareResponseState::Fail);
    // The record holds the subtype passed to share(), not the registered platform 997 whose
    // credentials it used.
    EXPECT_EQ(shares[0].platformType, 22);
    EXPECT_EQ(shares[0].content.title, "Vellin者");
}

TEST_F(ShareKitTest, APlatformWithoutCredentialsFailsAndSendsNothing)
{
    const struct {
        const char* name;
        std::string appKey;
        int emptySecret;
        // A subtype fails through its registered platform: the two WeChat targets need the secret
        // of 997, and the QQ zone that of 998. An emptySecret of 0 leaves all secrets filled.
        int platform;
    } cases[] = {
        {"no kit key", "", 0, platform::SharePlatformTypeSinaWeibo},
        {"no WeChat secret, friends", "1a2b3c4d5e6f7", 997, platform::SharePlatformSubTypeWechatSession},
        {"no WeChat secret, moments", "1a2b3c4d5e6f7", 997, platform::SharePlatformSubTypeWechatTimeline},
        {"no QQ secret, zone", "1a2b3c4d5e6f7", 998, platform::SharePlatformSubTypeQZone},
        {"not registered", "1a2b3c4d5e6f7", 0, 42},
    };
    for (const auto& c : cases) {
        // Without this reset, the credentials of the case before would still be there.
        kit.resetForTesting();
        registerApp(c.appKey, c.emptySecret);
        EXPECT_FALSE(kit.isPlatformAvailable(c.platform)) << c.name;
        const Report report = share(c.platform);
        ASSERT_EQ(report.states, std::vector<ShareResponseState>{ShareResponseState::Fail}) << c.name;
        ASSERT_TRUE(report.error) << c.name;
        EXPECT_EQ(report.error->code, ShareError::PlatformUnavailable) << c.name;
        // A share refused for missing credentials leaves no record, unlike the queued Fail in the
        // test above, which is recorded as a share.
        EXPECT_TRUE(kit.control().shares().empty()) << c.name;
    }
    // The other platforms keep working when one lacks its secret.
    kit.resetForTesting();
    registerApp("1a2b3c4d5e6f7", 997);
    // QQ friends use the credentials of 998, which the empty secret of 997 does not touch.
    EXPECT_EQ(share(platform::SharePlatformSubTypeQQFriend).states, std::vector<ShareResponseState>{ShareResponseState::Success});
}

TEST_F(ShareKitTest, UserInfoAnswersWithTheQueuedUserOrRefuses)
{
    // 10 is Facebook, which therefore has no secret and is refused below.
    registerApp("1a2b3c4d5e6f7", 10);
    // The two answers are used up in this order by the two QQ requests. The Sina Weibo request
    // finds the queue empty and gets a made-up user.
    kit.control().setNextUserInfo(ShareResponseState::Success, ShareUser{"小龙", "http://img.test/a.png", "u-1", "t-1"});
    kit.control().setNextUserInfo(ShareResponseState::Cancel);

    std::vector<std::string> heard;
    auto listen = [&](ShareResponseState state, const std::optional<ShareUser>& user, const std::optional<ShareError>& error) {
        // Writes an answer as "state nickname/uid/token errorcode", with a dash for a missing user
        // or error.
        heard.push_back(std::to_string(static_cast<int>(state)) + " " + (user ? user->nickname + "/" + user->uid + "/" + user->credentialToken : "-"s) +
                        " " + (error ? std::to_string(error->code) : "-"s));
    };
    kit.getUserInfo(platform::SharePlatformTypeQQ, listen);
    kit.getUserInfo(platform::SharePlatformTypeQQ, listen);
    kit.getUserInfo(platform::SharePlatformTypeSinaWeibo, listen);
    kit.getUserInfo(platform::SharePlatformTypeFacebook, listen);
    EXPECT_TRUE(heard.empty());
    RunLoop::main().drain();
    // The leading numbers are the states: 1 is success, 2 failure and 3 cancel.
    EXPECT_EQ(heard, (std::vector<std::string>{"1 小龙/u-1/t-1 -", "3 - -", "1 nickname1/uid1/token1 -", "2 - 1"}));
    // The refused Facebook request is listed as well, which differs from refused shares.
    EXPECT_EQ(kit.control().userInfoRequests(), (std::vector<int>{998, 998, 1, 10}));
}

} // namespace
