/*
 * Drives the process-wide application object through launch, state changes, system requests,
 * pushes and shutdown, and checks what it tells others and in what order. A recording delegate and
 * a notification observer write into one shared journal, so a single expected list covers both the
 * calls and how they interleave. Because the application and the notification centre outlive each
 * test, the fixture resets both before and after. The shutdown tests work with weak pointers
 * instead: they drop their own strong references first, call tearDown, and then see whether
 * anything still holds the objects.
 */
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/MediaServer.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Journal = std::vector<std::string>;

// Writes each call as one line of text into a journal the test owns. The fixture's notification
// observer appends to the same journal, which is what makes the relative order of calls and
// notifications testable.
class JournalingAppDelegate : public ApplicationDelegate {
public:
    explicit JournalingAppDelegate(Journal& journal) : journal_(journal) {}

    bool applicationDidFinishLaunchingWithOptions(Application& app, const Json& options) override
    {
        // The options are written out as compact JSON, so a launch with k set to 1 leaves the
        // line: delegate didFinishLaunching {"k":1}.
        journal_.push_back("delegate didFinishLaunching " + toJsonString(options));
        return true;
    }
    void applicationWillResignActive(Application& app) override { journal_.push_back("delegate willResignActive"); }
    void applicationDidEnterBackground(Application& app) override { journal_.push_back("delegate didEnterBackground"); }
    void applicationWillEnterForeground(Application& app) override
    {
        journal_.push_back("delegate willEnterForeground");
    }
    void applicationDidBecomeActive(Application& app) override
    {
        // The state is read during the call, so the journal shows what the delegate can already
        // see at that moment, not what holds once the move is over.
        journal_.push_back("delegate didBecomeActive, state " + std::to_string(int(app.applicationState())));
    }
    void applicationWillTerminate(Application& app) override { journal_.push_back("delegate willTerminate"); }
    void applicationDidReceiveRemoteNotification(Application& app, const Json& userInfo) override
    {
        journal_.push_back("delegate remote " + toJsonString(userInfo));
    }

private:
    // Not owned: the journal must outlive the delegate. The application holds the delegate after
    // launch, so it has to be let go before the fixture's journal is destroyed, which the reset in
    // TearDown does.
    Journal& journal_;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Whatever an earlier test left in the shared objects goes first. The observer has to be
        // added after the centre's reset, or it would be dropped with the rest and the journal
        // would lack the notifications.
        Application::shared().resetForTesting();
        NotificationCenter::defaultCenter().reset();
        NotificationCenter::defaultCenter().addObserver(this, "", [this](const Notification& n) {
            // Only names beginning with UIApplication are kept, so notifications from other parts
            // of the platform cannot upset the exact journal comparisons.
            if (n.name.starts_with("UIApplication"))
                journal.push_back(n.name);
        });
    }
    void TearDown() override
    {
        // The observer captures this fixture, so it must be gone before the fixture is destroyed.
        // Clearing the centre first also means that nothing posted during the application's reset
        // reaches the journal.
        NotificationCenter::defaultCenter().reset();
        Application::shared().resetForTesting();
    }

    // As the first member it is built before the application is asked for on the next line, and it
    // is destroyed after TearDown has run, so both resets happen while the temporary home still
    // exists.
    TemporaryHome home;
    Application& app = Application::shared();
    Journal journal;
};

TEST_F(ApplicationTest, LaunchTellsTheDelegateThenBecomesActive)
{
    EXPECT_EQ(applicationMain(std::make_shared<JournalingAppDelegate>(journal), Json{{"k", 1}}), 0);
    // At both steps the delegate is called before the notification is posted, so an observer of
    // the notification can count on the delegate having done its part.
    EXPECT_EQ(journal, (Journal{"delegate didFinishLaunching {\"k\":1}", "UIApplicationDidFinishLaunchingNotification",
                                "delegate didBecomeActive, state 0", "UIApplicationDidBecomeActiveNotification"}));
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
}

TEST_F(ApplicationTest, LaunchEmptiesTheTemporaryFolderAndLeavesTheRestOfTheHome)
{
    const std::string left = FileManager::stringByAppendingPathComponent(Paths::temporary(), "trim.1.mp4");
    const std::string leftFolder = FileManager::stringByAppendingPathComponent(Paths::temporary(), "parts");
    const std::string kept = FileManager::stringByAppendingPathComponent(Paths::documents(), "kept.txt");
    ASSERT_TRUE(FileManager::writeFile(left, "movie"));
    // A folder with a file inside it, beside the loose file above: launch has to clear folders
    // that are not empty as well as single files. The folder is made before the file that goes
    // into it.
    ASSERT_TRUE(FileManager::createDirectory(leftFolder));
    ASSERT_TRUE(FileManager::writeFile(leftFolder + "/part.mp4", "part"));
    ASSERT_TRUE(FileManager::writeFile(kept, "kept"));

    // The files are in place by now, since the clearing happens during launch itself. The file in
    // the documents folder is the control that must come through unchanged.
    app.launch(std::make_shared<JournalingAppDelegate>(journal), nullptr);
    EXPECT_TRUE(FileManager::subpaths(Paths::temporary()).empty());
    EXPECT_EQ(FileManager::readFile(kept), "kept");
}

TEST_F(ApplicationTest, StateMovesPassThroughTheStatesBetween)
{
    app.launch(std::make_shared<JournalingAppDelegate>(journal), nullptr);
    // One step of a sequence: the call to make, the state expected after it, and exactly what the
    // journal must hold from that call alone.
    struct Move {
        const char* name;
        std::function<void(Application&)> move;
        ApplicationState after;
        Journal calls;
    };
    // The rows run in order on one application, each starting from the state the row before left,
    // so they cannot be reordered freely. Going to the background from active first resigns,
    // giving four entries, while asking again gives none. Coming back passes through the
    // foreground step before becoming active. Terminating tells the delegate but leaves the state
    // at Inactive.
    const Move moves[] = {
        {"to background", [](Application& a) { a.enterBackground(); }, ApplicationState::Background,
         {"delegate willResignActive", "UIApplicationWillResignActiveNotification", "delegate didEnterBackground",
          "UIApplicationDidEnterBackgroundNotification"}},
        {"background again", [](Application& a) { a.enterBackground(); }, ApplicationState::Background, {}},
        {"back to active", [](Application& a) { a.becomeActive(); }, ApplicationState::Active,
         {"delegate willEnterForeground", "UIApplicationWillEnterForegroundNotification",
          "delegate didBecomeActive, state 0", "UIApplicationDidBecomeActiveNotification"}},
        {"inactive", [](Application& a) { a.resignActive(); }, ApplicationState::Inactive,
         {"delegate willResignActive", "UIApplicationWillResignActiveNotification"}},
        {"foreground while inactive", [](Application& a) { a.enterForeground(); }, ApplicationState::Inactive, {}},
        {"terminate", [](Application& a) { a.terminate(); }, ApplicationState::Inactive,
         {"delegate willTerminate", "UIApplicationWillTerminateNotification"}},
    };
    for (const auto& move : moves) {
        // Names the row in any failure message, as all rows share the same two checks.
        SCOPED_TRACE(move.name);
        // In the first round this also throws away the entries made by launch.
        journal.clear();
        move.move(app);
        EXPECT_EQ(journal, move.calls);
        EXPECT_EQ(app.applicationState(), move.after);
    }
}

TEST_F(ApplicationTest, RecordsWhatTheAppAsksOfTheSystem)
{
    // None of these requests needs a launch first: they are recorded on the application object and
    // read back below.
    app.setApplicationIconBadgeNumber(99);
    app.setStatusBarStyle(StatusBarStyle::LightContent, true);
    EXPECT_TRUE(app.openURL("tel:4001234567"));
    // A string that is no URL is refused with false and leaves no trace, which is why openedURLs
    // below holds just the one entry.
    EXPECT_FALSE(app.openURL("not a url"));
    app.registerForRemoteNotificationTypes(RemoteNotificationTypeBadge | RemoteNotificationTypeSound |
                                           RemoteNotificationTypeAlert);
    LocalNotification note;
    note.alertBody = "张三:你好";
    note.alertAction = "打开";
    note.soundName = LocalNotificationDefaultSoundName;
    note.userInfo = Json{{"MessageType", 0}, {"ConversationChatter", "u1"}};
    app.scheduleLocalNotification(note);

    EXPECT_EQ(app.applicationIconBadgeNumber(), 99);
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::LightContent);
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"tel:4001234567"}));
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    // The three kinds are or-ed into one mask, which reads back as 7, the lowest three bits set.
    EXPECT_EQ(app.registeredNotificationTypes(), 7u);
    // An assertion that ends the test, because the next lines index the first element.
    ASSERT_EQ(app.scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(app.scheduledLocalNotifications()[0].alertBody, "张三:你好");
    EXPECT_EQ(app.scheduledLocalNotifications()[0].userInfo["ConversationChatter"], "u1");

    // The same reset the fixture uses between tests, checked here for the badge, the opened URLs,
    // the notifications and the registration, so that none of them leaks into another test.
    app.resetForTesting();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(app.openedURLs().empty());
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
    EXPECT_FALSE(app.isRegisteredForRemoteNotifications());
}

TEST_F(ApplicationTest, ARemotePushReachesTheDelegateThroughTheFetchVariant)
{
    app.launch(std::make_shared<JournalingAppDelegate>(journal), nullptr);
    journal.clear();
    app.receiveRemoteNotification(Json{{"aps", {{"alert", "hi"}}}});
    // The nested payload arrives whole. The single entry also shows that no notification with the
    // UIApplication prefix goes out along with a push.
    EXPECT_EQ(journal, (Journal{"delegate remote {\"aps\":{\"alert\":\"hi\"}}"}));
}

TEST_F(ApplicationTest, ResetDropsTheDelegateAndWindows)
{
    app.launch(std::make_shared<JournalingAppDelegate>(journal), nullptr);
    // The test keeps its own reference to this window through the reset, so the empty window list
    // below means the application let go of it, not that the window happened to die.
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    app.resetForTesting();
    EXPECT_EQ(app.delegate(), nullptr);
    EXPECT_TRUE(app.windows().empty());
    EXPECT_EQ(app.keyWindow(), nullptr);
    EXPECT_EQ(app.applicationState(), ApplicationState::Inactive);
    journal.clear();
    app.terminate();
    // Terminating still works with no delegate: the delegate's line is missing and the
    // notification goes out. It is heard because resetting the application leaves the notification
    // centre's observers in place.
    EXPECT_EQ(journal, (Journal{"UIApplicationWillTerminateNotification"}));
}

// A keeper of the app's: what it holds at the end, and whether the windows had gone by then.
struct KeptAtTheEnd {
    // Refers to a flag of the test's, which must still exist when the last owner lets this object
    // go.
    explicit KeptAtTheEnd(bool& windowsGone) : windowsGone(windowsGone) {}
    // The windows are looked at in the destructor, at the very moment the slot gives the object
    // up, so the flag records the order of release and not just the final result.
    ~KeptAtTheEnd() { windowsGone = Application::shared().windows().empty(); }
    bool& windowsGone;
};

// The app's one kept thing of a kind is let go at its end, after the windows, and its slot is
// the same one however often it is asked for.
TEST_F(ApplicationTest, TheKeptOneOfAKindGoesAtTearDownAfterTheWindows)
{
    app.launch(std::make_shared<JournalingAppDelegate>(journal), nullptr);
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    bool windowsGone = false;
    // The call returns the slot itself, so it can be assigned to. The new object has no other
    // owner, and the second call reads the same slot back to get a weak pointer to it.
    Application::keptUntilTearDown<KeptAtTheEnd>() = std::make_shared<KeptAtTheEnd>(windowsGone);
    const std::weak_ptr<KeptAtTheEnd> kept = Application::keptUntilTearDown<KeptAtTheEnd>();
    // With the test's own reference gone, the window's lifetime is up to the application.
    window.reset();

    EXPECT_FALSE(kept.expired());
    app.tearDown();
    EXPECT_TRUE(kept.expired());
    EXPECT_TRUE(windowsGone);
    // After tearDown the slot can still be asked for; it is simply empty, and asking does not make
    // a new object.
    EXPECT_FALSE(Application::keptUntilTearDown<KeptAtTheEnd>());
}

// What the app's end lets go of, each while the process's statics are all still there: the
// windows with their screens, the delegate, what a keeper of the app holds beside them and what
// the main loop holds for later.
TEST_F(ApplicationTest, TearDownLetsGoOfTheScreensAndWhatWaitsForLater)
{
    auto delegate = std::make_shared<JournalingAppDelegate>(journal);
    app.launch(delegate, nullptr);
    auto window = std::make_shared<Window>();
    auto screen = std::make_shared<ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // Static, as is the flag below, so that the lambda given to releaseAtTearDown can reach them
    // without capturing anything.
    static std::shared_ptr<ViewController> kept;
    kept = std::make_shared<ViewController>();
    static bool windowsGoneFirst = false;
    // The action runs inside tearDown once the windows have gone. It notes that order in the flag
    // before it lets the kept screen go.
    app.releaseAtTearDown([] {
        windowsGoneFirst = Application::shared().windows().empty();
        kept.reset();
    });
    // These numbers serve only as things to own. Each is captured by a task's closure, so once the
    // test drops its copies, an expired weak pointer proves that the closure was destroyed.
    auto timed = std::make_shared<int>(1);
    auto posted = std::make_shared<int>(2);
    // An hour is far beyond the length of the test, so the timer is still waiting when tearDown
    // comes and has to be discarded, not run.
    RunLoop::main().performAfterDelay(3600, [timed] {});
    RunLoop::main().post([posted] {});
    const std::weak_ptr<ApplicationDelegate> weakDelegate = delegate;
    const std::weak_ptr<Window> weakWindow = window;
    const std::weak_ptr<ViewController> weakScreen = screen;
    const std::weak_ptr<ViewController> weakKept = kept;
    const std::weak_ptr<int> weakTimed = timed, weakPosted = posted;
    // Every strong reference of the test's must go before tearDown, or the weak pointers would
    // stay alive on the test's account and the checks would fail.
    delegate.reset();
    window.reset();
    screen.reset();
    timed.reset();
    posted.reset();

    app.tearDown();
    EXPECT_TRUE(weakWindow.expired());
    EXPECT_TRUE(weakScreen.expired()) << "the window's screens";
    EXPECT_TRUE(weakDelegate.expired());
    EXPECT_TRUE(weakKept.expired()) << "the keeper's screen";
    EXPECT_TRUE(windowsGoneFirst);
    EXPECT_TRUE(weakTimed.expired()) << "a timer's action";
    EXPECT_TRUE(weakPosted.expired()) << "a posted task";
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), 0u);
    EXPECT_EQ(app.keyWindow(), nullptr);
}

// A screen waiting for a request of its own, as its delegate: what it hears.
class WaitingScreen : public ViewController, public URLConnectionDelegate {
public:
    explicit WaitingScreen(Journal& heard) : heard_(heard) {}

    // Only the kind of call is written down, not its content, so the journal can be compared
    // without regard to how the bytes were split.
    void didReceiveResponse(const URLResponse&) override { heard_.push_back("response"); }
    void didReceiveData(const std::string&) override { heard_.push_back("data"); }
    void didFinishLoading() override { heard_.push_back("finished"); }
    void didFailWithError(const URLError&) override { heard_.push_back("failed"); }

private:
    // Not owned; in the test the journal is declared before the screen and so outlives it.
    Journal& heard_;
};

// The app ends with a request still on its way to a server that never finishes: the request ends
// first, unheard, so its screen goes with the windows and nothing it left behind runs later.
TEST_F(ApplicationTest, TearDownEndsARequestStillOnItsWayBeforeItsScreenGoes)
{
    MediaServer slow;
    // The server announces 1 << 20 bytes, which is 1048576, but has only the 15 bytes of the text
    // to send, so the request stays open after its first data.
    slow.serveAnnouncing("/slow", 1 << 20, "the first bytes", "application/octet-stream");
    app.launch(std::make_shared<JournalingAppDelegate>(journal), nullptr);
    auto window = std::make_shared<Window>();
    Journal heard;
    auto screen = std::make_shared<WaitingScreen>(heard);
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    URLRequest request;
    request.url = slow.url("/slow");
    URLConnection::start(request, screen);
    // Turns the main loop until data was the last thing heard, for at most 10 seconds. The
    // assertion stops the test if the request never got halfway, as the checks below would then
    // prove nothing.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !heard.empty() && heard.back() == "data"; }, 10));
    // From here on the journal can only hold what arrives during or after tearDown.
    heard.clear();
    const std::weak_ptr<WaitingScreen> weakScreen = screen;
    window.reset();
    screen.reset();

    app.tearDown();
    EXPECT_TRUE(weakScreen.expired());
    // Checked along with the screen, since a request that went on running could still call its
    // delegate.
    EXPECT_EQ(URLConnection::runningCount(), 0u);
    EXPECT_FALSE(RunLoop::main().runOnce()) << "nothing was left for a later turn";
    EXPECT_EQ(heard, Journal{}) << "no callback after the end";
}

} // namespace
