#include "tests/shell/LaunchedAppTest.h"

#include "chat/UserProfileManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/services/BackendStore.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/PlayerCore.h"
#include "platform/services/ShareKit.h"
#include "platform/services/ShareKitControl.h"
#include "platform/services/VideoCloudService.h"
#include "platform/ui/Screen.h"

#include <sys/stat.h>

using platform::Json;

namespace {

class AppDelegateTest : public LaunchedAppTest {};

TEST_F(AppDelegateTest, FirstLaunchWritesTheLoggedOutDefaults)
{
    launch();
    EXPECT_EQ(defaults().objectForKey("accessToken"), Json(""));
    EXPECT_EQ(defaults().objectForKey("typeNum"), Json("0"));
    EXPECT_EQ(defaults().objectForKey("MSG_g"), Json(true));
    EXPECT_EQ(defaults().objectForKey("Time_long"), Json("20"));
    EXPECT_TRUE(platform::FileManager::fileExists(platform::Paths::preferencesFile())) << "written at once";
}

TEST_F(AppDelegateTest, ALaunchAfterLogoutRewritesNothing)
{
    defaults().setString("accessToken", "");
    defaults().setString("typeNum", "2");
    defaults().setBool("MSG_g", false);
    defaults().setString("Time_long", "300");
    launch();
    EXPECT_EQ(defaults().objectForKey("typeNum"), Json("2"));
    EXPECT_EQ(defaults().objectForKey("MSG_g"), Json(false));
    EXPECT_EQ(defaults().objectForKey("Time_long"), Json("300"));
}

TEST_F(AppDelegateTest, LaunchStartsTheServicesAndInstallsTheTabBar)
{
    platform::Settings::set("share_app_key", "k");
    launch();
    EXPECT_EQ(platform::PlayerCore::shared().bottomBarClassName(), "TCPlayerBottomView");
    EXPECT_EQ(platform::PlayerCore::shared().controlViewClassName(), "TCCloudPlayerControlView");
    EXPECT_TRUE(platform::VideoCloudService::sharedService().isStarted());
    EXPECT_EQ(platform::ChatClient::shared().control().apnsCertName(), "qvo_2");
    EXPECT_TRUE(platform::ChatClient::shared().isAutoFetchBuddyList());
    EXPECT_EQ(platform::BackendStore::shared().appOpenedCount(), 0) << "no backend keys: no backend";
    EXPECT_EQ(platform::ShareKit::shared().control().activePlatforms(), (std::vector<int>{1, 997, 998, 11, 10}));
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(platform::Application::shared().isRegisteredForRemoteNotifications());

    ASSERT_TRUE(tabs);
    EXPECT_EQ(delegate->window()->rootViewController(), tabs);
    // The content covers the whole screen, under the bar; the bar keeps its top edge and is 60 high.
    EXPECT_EQ(tabs->transitionView()->frame(), platform::Screen::main().bounds());
    EXPECT_EQ(tabs->tabBar()->frame(), platform::Rect(0, 667 - 49, 375, 60));
    EXPECT_EQ(tabs->selectedIndex(), 0);
}

TEST_F(AppDelegateTest, LaunchForwardsLifeCycleEventsToTheChatClient)
{
    launch();
    platform::Application::shared().enterBackground();
    platform::Application::shared().enterForeground();
    const auto& events = platform::ChatClient::shared().control().applicationEvents();
    for (const char* name : {"applicationDidEnterBackground", "applicationWillEnterForeground"})
        EXPECT_NE(std::find(events.begin(), events.end(), name), events.end()) << name;
}

TEST_F(AppDelegateTest, LoginStateDecidesWhetherTheProfileStoreRuns)
{
    struct Case {
        bool autoLogin;
        std::optional<bool> object;
        bool started;
        const char* log;
    };
    const Case cases[] = {
        {true, false, true, "----登陆成功！！！"},
        {false, true, true, "----登陆成功！！！"},
        {false, false, false, "-----登陆失败"},
        {false, std::nullopt, false, "-----登陆失败"},
    };
    launch();
    for (const auto& c : cases) {
        platform::ChatClient::shared().setIsAutoLoginEnabled(c.autoLogin);
        platform::Log::startCapture();
        if (c.object)
            platform::NotificationCenter::defaultCenter().post("loginStateChange", *c.object);
        else
            platform::NotificationCenter::defaultCenter().post("loginStateChange");
        EXPECT_EQ(UserProfileManager::sharedInstance().isStarted(), c.started) << c.autoLogin;
        EXPECT_TRUE(platform::Log::capturedContains(c.log));
    }
}

TEST_F(AppDelegateTest, TheLaunchStartsTheProfileStoreOnlyWithAutomaticLogin)
{
    UserProfileManager::sharedInstance().initProfileStore();
    launch();
    EXPECT_FALSE(UserProfileManager::sharedInstance().isStarted());
}

TEST_F(AppDelegateTest, TerminationLeavesAPrivateStoreFileEvenWithNothingToSave)
{
    launch();
    const std::string store = platform::Paths::documents() + "/QXSzWmr.sqlite";
    EXPECT_FALSE(platform::FileManager::fileExists(store));
    platform::Application::shared().terminate();
    ASSERT_TRUE(platform::FileManager::fileExists(store));
    struct stat info {};
    ASSERT_EQ(::stat(store.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(platform::FileManager::fileExists(platform::Paths::preferencesFile())) << "user defaults saved at exit";
}

TEST_F(AppDelegateTest, DamagedFilesGiveAFreshStartWithoutCrashingOrDeleting)
{
    platform::FileManager::createDirectory(platform::Paths::documents());
    const std::string store = platform::Paths::documents() + "/QXSzWmr.sqlite";
    const std::string neighbour = platform::Paths::documents() + "/keep.txt";
    ASSERT_TRUE(platform::FileManager::writeFile(store, "this is not a database at all, not even close......"));
    ASSERT_TRUE(platform::FileManager::writeFile(neighbour, "mine"));
    platform::FileManager::createDirectory(platform::FileManager::stringByDeletingLastPathComponent(platform::Paths::preferencesFile()));
    ASSERT_TRUE(platform::FileManager::writeFile(platform::Paths::preferencesFile(), "{\"accessToken\": \"tok"));
    defaults().resetForTesting();

    launch();
    EXPECT_EQ(defaults().objectForKey("accessToken"), Json("")) << "fresh defaults";
    EXPECT_TRUE(platform::Log::capturedContains(platform::Paths::preferencesFile()));

    platform::Application::shared().terminate();
    EXPECT_TRUE(platform::Log::capturedContains("Unresolved error"));
    EXPECT_EQ(platform::FileManager::readFile(neighbour), std::optional<std::string>("mine"));
    EXPECT_TRUE(platform::FileManager::fileExists(store)) << "the damaged store is left alone";
}

} // namespace
