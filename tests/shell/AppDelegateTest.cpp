/*
 * Launches the whole application and checks what a launch, a login change and a termination leave
 * behind: stored defaults, running services, the tab bar, log lines and files on disk. A test
 * prepares settings and files before launch(), because that is when the application reads them,
 * and then looks at the shared services or the file system. Some cases damage or withhold files
 * first, to show that the application still starts and ends in order.
 */
#include "tests/shell/LaunchedAppTest.h"
#include "tests/support/FileFacts.h"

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
    // The token is stored as an empty string instead of being left out, so a later launch can tell
    // a logged-out user from a first start.
    EXPECT_EQ(defaults().objectForKey("accessToken"), Json(""));
    EXPECT_EQ(defaults().objectForKey("typeNum"), Json("0"));
    EXPECT_EQ(defaults().objectForKey("MSG_g"), Json(true));
    EXPECT_EQ(defaults().objectForKey("Time_long"), Json("20"));
    EXPECT_TRUE(platform::FileManager::fileExists(platform::Paths::preferencesFile())) << "written at once";
}

TEST_F(AppDelegateTest, ALaunchAfterLogoutRewritesNothing)
{
    // The token is present but empty, which is enough for the launch to keep the other values.
    // Each of them differs from its default ("2" for "0", false for true, "300" for "20"), so a
    // rewrite would show.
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
    // Settings have to be in place before the launch starts the services. No backend keys are set,
    // and so the backend's count stays at 0.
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
    // The top edge is at 667 - 49 = 618. With a height of 60 the bar ends at 678, which is 11
    // below the edge of the screen.
    EXPECT_EQ(tabs->tabBar()->frame(), platform::Rect(0, 667 - 49, 375, 60));
    EXPECT_EQ(tabs->selectedIndex(), 0);
}

TEST_F(AppDelegateTest, LaunchForwardsLifeCycleEventsToTheChatClient)
{
    launch();
    platform::Application::shared().enterBackground();
    platform::Application::shared().enterForeground();
    const auto& events = platform::ChatClient::shared().control().applicationEvents();
    // Only the presence of each event is checked; the client may have received others, in any
    // order.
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
    // Automatic login or a true object is enough to start the store, and a notification without an
    // object counts as false. The order matters: the third case follows one that started the
    // store, so it shows that the store is stopped again.
    const Case cases[] = {
        {true, false, true, "----登陆成功！！！"},
        {false, true, true, "----登陆成功！！！"},
        {false, false, false, "-----登陆失败"},
        {false, std::nullopt, false, "-----登陆失败"},
    };
    // One launch serves all cases, so each starts from the state the previous one left.
    launch();
    for (const auto& c : cases) {
        platform::ChatClient::shared().setIsAutoLoginEnabled(c.autoLogin);
        // Capturing starts anew for each case, so that a line logged by the case before cannot
        // satisfy the check.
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
    // Nothing in this test turns automatic login on, so the launch has to leave the store stopped.
    EXPECT_FALSE(UserProfileManager::sharedInstance().isStarted());
}

TEST_F(AppDelegateTest, TerminationLeavesAPrivateStoreFileEvenWithNothingToSave)
{
    launch();
    const std::string store = platform::Paths::documents() + "/QXSzWmr.sqlite";
    // The launch alone does not create the store file; it appears at termination.
    EXPECT_FALSE(platform::FileManager::fileExists(store));
    platform::Application::shared().terminate();
    ASSERT_TRUE(platform::FileManager::fileExists(store));
    // Mode 0600 lets the owner read and write the file and gives no access to anybody else.
    EXPECT_EQ(fileMode(store), 0600);
    EXPECT_TRUE(platform::FileManager::fileExists(platform::Paths::preferencesFile())) << "user defaults saved at exit";
}

TEST_F(AppDelegateTest, DamagedFilesGiveAFreshStartWithoutCrashingOrDeleting)
{
    // The application has not run yet, so the folders for the prepared files have to be made here.
    platform::FileManager::createDirectory(platform::Paths::documents());
    const std::string store = platform::Paths::documents() + "/QXSzWmr.sqlite";
    const std::string neighbour = platform::Paths::documents() + "/keep.txt";
    const std::string damage = "this is not a database at all, not even close......";
    ASSERT_TRUE(platform::FileManager::writeFile(store, damage));
    ASSERT_TRUE(platform::FileManager::writeFile(neighbour, "mine"));
    platform::FileManager::createDirectory(platform::FileManager::stringByDeletingLastPathComponent(platform::Paths::preferencesFile()));
    // The JSON breaks off inside a string, so it cannot be parsed.
    ASSERT_TRUE(platform::FileManager::writeFile(platform::Paths::preferencesFile(), "{\"accessToken\": \"tok"));
    // Resets the defaults after the file is written, so that the launch meets the damaged file and
    // not values held in memory.
    defaults().resetForTesting();

    launch();
    EXPECT_EQ(defaults().objectForKey("accessToken"), Json("")) << "fresh defaults";
    EXPECT_TRUE(platform::Log::capturedContains(platform::Paths::preferencesFile()));

    // The object store is set aside beside itself, its bytes kept for someone to examine, and
    // made anew.
    ASSERT_TRUE(delegate->managedObjectContext());
    platform::Application::shared().terminate();
    EXPECT_FALSE(platform::Log::capturedContains("Unresolved error"));
    EXPECT_EQ(platform::FileManager::readFile(neighbour), std::optional<std::string>("mine"));
    // Calling back() on an empty list would be undefined, so a missing copy is compared as nullopt
    // and simply fails the check.
    const auto asides = setAsideCopiesOf(store);
    EXPECT_EQ(asides.empty() ? std::nullopt : platform::FileManager::readFile(asides.back()), damage);
    // An SQLite 3 database begins with these 15 characters, so the file at the old path is a real
    // database again.
    EXPECT_EQ(platform::FileManager::readFile(store)->substr(0, 15), "SQLite format 3");
}

// A bundle without the object model (an install that lost it): nothing is kept, and the app
// still ends in order.
TEST_F(AppDelegateTest, WithoutItsObjectModelTheAppRunsAndEndsWithoutAStore)
{
    // The bundle path is shared across the process. The destructor sets it again however the test
    // ends, so later tests do not run with the empty bundle.
    struct BundleElsewhere {
        explicit BundleElsewhere(const std::string& path) { platform::Paths::setBundle(path); }
        ~BundleElsewhere() { platform::Paths::setBundle(""); }
    } bundle(home() + "/empty-bundle");
    launch();
    EXPECT_FALSE(delegate->managedObjectContext());
    platform::Application::shared().terminate();
    EXPECT_TRUE(platform::Log::capturedContains("Unresolved error"));
}

// A recording cut off by the app's end leaves the empty file it claimed: the next launch takes
// it away, and keeps every movie that holds something and every other file.
TEST_F(AppDelegateTest, LaunchRemovesTheEmptyMoviesOfRecordingsCutOff)
{
    const std::string videos = platform::Paths::documents() + "/videos";
    ASSERT_TRUE(platform::FileManager::createDirectory(videos));
    // Both conditions are needed for removal: the movie with content stays, and so does the empty
    // text file. The name with "merge" is treated like a plain recording.
    const struct {
        const char* name;
        const char* bytes;
        bool kept;
    } cases[] = {
        {"20261217101010123-1.mp4", "", false},
        {"20261217101011123-2merge.mp4", "", false},
        {"20261217101012123-3.mp4", "a movie", true},
        {"notes.txt", "", true},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(platform::FileManager::writeFile(videos + "/" + c.name, c.bytes));
    // A folder is no recording whatever its name, and what lies in a folder is not the recorder's.
    ASSERT_TRUE(platform::FileManager::createDirectory(videos + "/album.mp4"));
    // Empty and named like a recording, this file would be removed if it lay directly in the
    // videos folder. Its survival shows that the clean-up does not go into subfolders.
    const std::string nested = videos + "/older/20261217101013123-4.mp4";
    ASSERT_TRUE(platform::FileManager::createDirectory(videos + "/older"));
    ASSERT_TRUE(platform::FileManager::writeFile(nested, ""));
    launch();
    for (const auto& c : cases)
        EXPECT_EQ(platform::FileManager::fileExists(videos + "/" + c.name), c.kept) << c.name;
    EXPECT_TRUE(platform::FileManager::directoryExists(videos + "/album.mp4"));
    EXPECT_TRUE(platform::FileManager::fileExists(nested));
}

} // namespace
