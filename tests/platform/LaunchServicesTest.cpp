/*
 * Checks the state kept by three process-wide services: the video service's started flag, the
 * player's registered view types and the WeChat registration. Tests reach them through shared
 * objects or static calls, so what one test sets would still be there for the next, and the
 * fixture puts all three back after each test.
 */
#include "platform/foundation/Settings.h"
#include "platform/services/PlayerCore.h"
#include "platform/services/VideoCloudService.h"
#include "platform/services/WeChatKit.h"
#include "platform/ui/View.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using platform::PlayerCore;
using platform::Settings;
using platform::VideoCloudService;
using platform::WeChatKit;

namespace {

// The small services the launch sequence sets up before any screen shows.
class LaunchServicesTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a test that stops early still has its services reset.
    void TearDown() override
    {
        VideoCloudService::sharedService().resetForTesting();
        PlayerCore::shared().resetForTesting();
        WeChatKit::resetForTesting();
    }

    // As a fixture member it is destroyed after TearDown() has run, so it is still in place during
    // the resets.
    TemporaryHome home;
};

class BottomBar : public platform::View {
public:
    std::string typeName() const override { return "TCPlayerBottomView"; }
};

TEST_F(LaunchServicesTest, TheSampleBundleIdentifierMatchesOnlyWhenSet)
{
    const struct {
        const char* sample;
        const char* bundle;
        bool matches;
    } cases[] = {
        {"com.cloud.sample", "com.cloud.sample", true},
        {"com.cloud.sample", "com.qx.app", false},
        {"", "", false},
        {"", "com.qx.app", false},
    };
    for (const auto& c : cases) {
        // The identifier is taken from the settings in force when the question is asked, so each
        // case writes its own just before the check.
        Settings::set("video_cloud_sample_bundle_id", c.sample);
        EXPECT_EQ(VideoCloudService::isSampleBundleIdentifier(c.bundle), c.matches) << c.sample << " / " << c.bundle;
    }
}

TEST_F(LaunchServicesTest, TheDeliveryServiceRunsOnceStarted)
{
    auto& service = VideoCloudService::sharedService();
    EXPECT_FALSE(service.isStarted());
    service.start();
    EXPECT_TRUE(service.isStarted());
}

TEST_F(LaunchServicesTest, ThePlayerMakesItsBarsFromTheRegisteredTypes)
{
    auto& core = PlayerCore::shared();
    EXPECT_FALSE(core.makeBottomBar());
    // The factory is kept and run again for each makeBottomBar() call, which is why two calls give
    // different objects.
    core.setBottomBarClass("TCPlayerBottomView", [] { return std::make_shared<BottomBar>(); });
    EXPECT_EQ(core.bottomBarClassName(), "TCPlayerBottomView");
    auto first = core.makeBottomBar();
    auto second = core.makeBottomBar();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->typeName(), "TCPlayerBottomView");
    EXPECT_NE(first, second) << "each player gets its own bar";
    // Control views need a registration of their own; the one for bottom bars does not provide
    // them.
    EXPECT_FALSE(core.makeControlView());
}

TEST_F(LaunchServicesTest, WeChatNeedsAnAppId)
{
    EXPECT_FALSE(WeChatKit::registerApp("", "qvo"));
    EXPECT_FALSE(WeChatKit::isRegistered());
    EXPECT_TRUE(WeChatKit::registerApp("wx0123456789abcdef", "qvo"));
    EXPECT_EQ(WeChatKit::registeredAppId(), "wx0123456789abcdef");
    EXPECT_EQ(WeChatKit::registeredDescription(), "qvo");
}

} // namespace
