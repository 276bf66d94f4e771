/*
 * Drives the settings screen inside the launched app and checks what it shows, stores, deletes and
 * opens. Each test puts its starting state into the user defaults, the image cache or the files on
 * disk, opens a fresh screen on the me tab's stack, taps it as a finger would, and then reads both
 * the views and the stored state. Those stores are shared by the app and the test, so a value has
 * to be in place before the screen is opened. Tests that loop over cases must also leave the stack
 * as they found it, because the next pass pushes another screen there.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "account/QXFeedbackViewController.h"
#include "account/QXMeViewController.h"
#include "account/QXSetViewController.h"
#include "account/QXUpdatePasswordViewController.h"
#include "account/QXUpdatePhoneViewController.h"
#include "media/SBCaptureToolKit.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLCache.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Switch.h"

using platform::FileManager;
using platform::Json;

namespace {

// The cache label counts in units of this size, so a single file of kMiB bytes reads "1.00M".
constexpr uint64_t kMiB = 1024 * 1024;

// Adds to the launched app a logged-in user and helpers that find the settings controls by tag or
// type. A lookup that fails gives null, so tests assert on the result where a missing control is a
// possible outcome.
class SettingsScreenTest : public LaunchedAppTest {
protected:
    // The order matters: the image cache is emptied and the start flag and chat key are stored
    // before launch(), so the app finds them as it starts. The token follows once the launch's own
    // refresh has been answered.
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        platform::ImageCache::resetForTesting();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        platform::Settings::set("chat_app_key", "qx#app");
        launch();
        // The home tab refreshes the user's dictionary as it loads; that reply is in before a
        // test sets its own.
        ASSERT_TRUE(runUntil([&] { return !defaults().dictionaryForKey("QX_userinfo").is_null(); }));
        logIn("tok");
    }
    void TearDown() override
    {
        // The image cache is one shared object that outlives the fixture, so it is reset at both
        // ends to keep one test's images out of the next.
        platform::ImageCache::resetForTesting();
        LaunchedAppTest::TearDown();
    }
    // Settings is opened from the me tab.
    std::shared_ptr<QXSetViewController> open()
    {
        // The tab is selected before the push, so the screen lands on a stack that is on display.
        // Pushing without animation lets a test tap it as soon as open() returns.
        tabs->tabBar()->setBeatingToIndex(3);
        auto screen = std::make_shared<QXSetViewController>();
        stack(3)->pushViewController(screen, false);
        return screen;
    }
    // Gives null both when no view carries the tag and when the view that does is not a button.
    std::shared_ptr<platform::Button> row(QXSetViewController& screen, int tag)
    {
        return std::dynamic_pointer_cast<platform::Button>(platform::finger::findViewWithTag(*screen.view(), tag));
    }
    // Insists on exactly one switch. A second one on the screen gives null and fails the caller,
    // instead of letting the test flip whichever came first.
    std::shared_ptr<platform::Switch> messageSwitch(QXSetViewController& screen)
    {
        auto switches = platform::finger::findViewsOfType<platform::Switch>(*screen.view());
        return switches.size() == 1 ? switches[0] : nullptr;
    }
    // Reads the label afresh on each call, so it can be used before and after a clearing. The
    // label must exist, since the found view is dereferenced unchecked.
    std::string cacheText(QXSetViewController& screen)
    {
        return platform::finger::textOf(*platform::finger::findViewWithTag(*screen.view(), QXSetViewController::kCacheLabelTag));
    }
    // Creates the parent folders first, so nested paths work. A failed ASSERT leaves only this
    // helper, not the calling test, which then goes on to fail at its own size checks.
    static void writeBytes(const std::string& path, uint64_t size)
    {
        ASSERT_TRUE(FileManager::createDirectory(FileManager::stringByDeletingLastPathComponent(path)));
        ASSERT_TRUE(FileManager::writeFile(path, std::string(size, 'x')));
    }
    static std::string videos() { return SBCaptureToolKit::getVideoSaveFolderPathString(); }
    // Places a file directly in the image cache's folder without going through the cache object,
    // so a test decides the exact number of bytes on disk.
    static std::string inImageCache(const std::string& name)
    {
        return FileManager::stringByAppendingPathComponent(platform::ImageCache::sharedImageCache().diskCachePath(), name);
    }
};

TEST_F(SettingsScreenTest, ListsItsRowsWithTheirButtonsAndTheLogoutPanel)
{
    auto screen = open();
    EXPECT_EQ(platform::finger::textOf(*screen->textLabel()), "设置");
    // Rows are 44 high and start at 70. The third, at 70 + 2 * 44 = 158, is missing here because
    // it holds a switch and is checked after the loop. The last row ends at 70 + 5 * 44 = 290, and
    // the logout panel starts 18 below it.
    struct Row {
        std::string text;
        int tag;
        double y;
    } rows[] = {
        {"登录密码", QXSetViewController::kPasswordRowTag, 70},
        {"清理缓存", QXSetViewController::kCacheRowTag, 70 + 44},
        {"意见反馈", QXSetViewController::kFeedbackRowTag, 70 + 3 * 44},
        {"更换手机", QXSetViewController::kPhoneRowTag, 70 + 4 * 44},
        {"退出登录", QXSetViewController::kLogoutTag, 308},
    };
    for (const auto& r : rows) {
        auto text = platform::finger::findViewWithText(*screen->view(), r.text);
        ASSERT_TRUE(text) << r.text;
        auto button = row(*screen, r.tag);
        ASSERT_TRUE(button) << r.text;
        // Sharing a parent ties the button to its caption. Without this check, two rows with
        // swapped tags could still have buttons in the right places.
        EXPECT_EQ(button->superview(), text->superview()) << r.text;
        // The button's own frame is relative to its row, so its bounds are converted to the
        // screen's view before they are compared with the y values above.
        const platform::Rect frame = button->convertRectToView(button->bounds(), screen->view().get());
        EXPECT_EQ(frame, platform::Rect(0, r.y, 375, 44)) << r.text;
    }
    auto reminder = platform::finger::findViewWithText(*screen->view(), "消息提醒");
    ASSERT_TRUE(reminder);
    auto toggle = messageSwitch(*screen);
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->superview(), reminder->superview());
    // The switch starts 66 from the right edge, at x = 309 on a screen 375 wide.
    EXPECT_EQ(toggle->frame().origin, (platform::Point{375 - 66, 6.5}));
}

TEST_F(SettingsScreenTest, EachTagIsCarriedByOneViewOnly)
{
    // A row added with a tag already taken would be found in place of the other, or never.
    auto screen = open();
    EXPECT_EQ(sharedTags(*screen->view()), std::vector<int>{});
}

TEST_F(SettingsScreenTest, TheSwitchShowsAndWritesTheMessageSetting)
{
    // An absent value is a case of its own: a user who has not touched the switch sees it off.
    struct Case {
        std::optional<bool> stored;
        bool shown;
    } cases[] = {{std::nullopt, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        // The defaults keep their value between passes, so the absent case needs the key removed,
        // not just left alone.
        if (c.stored)
            defaults().setBool("MSG_g", *c.stored);
        else
            defaults().removeObjectForKey("MSG_g");
        auto screen = open();
        auto toggle = messageSwitch(*screen);
        ASSERT_TRUE(toggle);
        EXPECT_EQ(toggle->isOn(), c.shown);

        // One tap must store the opposite of what was shown, so the absent case ends with true in
        // the defaults.
        platform::finger::tap(*toggle);
        EXPECT_EQ(defaults().boolForKey("MSG_g"), !c.shown);
        // Written through at once, as a boolean.
        const auto file = FileManager::readFile(platform::Paths::preferencesFile());
        ASSERT_TRUE(file);
        // A key missing from the file reads as null, which differs from false, so this also
        // catches a switch-off that was not written at all.
        EXPECT_EQ(Json::parse(*file).value("MSG_g", Json()), Json(!c.shown));
        stack(3)->popViewControllerAnimated(false);
    }
}

TEST_F(SettingsScreenTest, ShowsTheImageAndVideoCacheSizeFromTheFilesOnDisk)
{
    // Sizes are bytes and 0 means the file is not created. The nested case adds 1 + 0.5 + 0.25 to
    // get 1.75; in the last, 10 * 1024 bytes are 0.0098 of a unit, which rounds up to 0.01.
    struct Case {
        std::string what;
        uint64_t images, video, nestedVideo;
        std::string shown;
    } cases[] = {
        {"nothing cached", 0, 0, 0, "0.00M"},
        {"images only", kMiB, 0, 0, "1.00M"},
        {"both, with a nested folder", kMiB, kMiB / 2, kMiB / 4, "1.75M"},
        {"rounded to hundredths", 0, 10 * 1024, 0, "0.01M"},
    };
    for (const auto& c : cases) {
        // Both folders go before each case, so files from the previous one are not counted again.
        // With nothing cached neither folder has been recreated, and the screen has to cope with
        // that.
        FileManager::removeItem(platform::ImageCache::sharedImageCache().diskCachePath());
        FileManager::removeItem(videos());
        if (c.images)
            writeBytes(inImageCache("a"), c.images);
        if (c.video)
            writeBytes(videos() + "/1.mp4", c.video);
        if (c.nestedVideo)
            writeBytes(videos() + "/take/2.mp4", c.nestedVideo);
        auto screen = open();
        EXPECT_EQ(cacheText(*screen), c.shown) << c.what;
        stack(3)->popViewControllerAnimated(false);
    }
}

TEST_F(SettingsScreenTest, ClearingEmptiesTheCachesAndSaysSo)
{
    writeBytes(inImageCache("a"), kMiB);
    writeBytes(videos() + "/take/1.mp4", kMiB);
    // A file in the documents folder, outside the caches, stands for the user's data that the
    // clearing must leave alone.
    const std::string kept = platform::Paths::documents() + "/QXSzWmr.sqlite";
    writeBytes(kept, 100);
    auto& images = platform::ImageCache::sharedImageCache();
    // Fills the memory side of the image cache, which the raw file written above does not reach.
    images.storeImage(platform::Image::solidColor(platform::Color::redColor(), {2, 2}), "", "http://h/i.png");
    platform::URLCache::sharedURLCache().storeCachedResponse("http://h/page", "body");

    auto screen = open();
    // Two files of 1 MiB give 2.00M. The label has two decimals, so an extra of less than about 5
    // KiB on disk would not show.
    ASSERT_EQ(cacheText(*screen), "2.00M");
    platform::finger::tap(*row(*screen, QXSetViewController::kCacheRowTag));

    // No waiting is needed here: the clearing is done and the alert is up by the time the tap
    // returns.
    const auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "缓存已清理完成！");
    ASSERT_EQ(alerts[0]->numberOfButtons(), 1);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
    // The same screen is read again, so the label must be refreshed in place and not just on the
    // next opening.
    EXPECT_EQ(cacheText(*screen), "0.00M");
    EXPECT_EQ(images.diskSize(), 0u);
    // The disk size says nothing about images still held in memory, so that side is looked up
    // separately.
    EXPECT_FALSE(images.imageFromMemoryCacheForKey("http://h/i.png"));
    EXPECT_FALSE(FileManager::fileExists(videos()));
    EXPECT_FALSE(platform::URLCache::sharedURLCache().cachedResponseForURL("http://h/page"));
    EXPECT_TRUE(FileManager::fileExists(kept)) << "only the caches go";

    // The first alert is dismissed before the second tap, so that a count of one afterwards can
    // only mean a new alert.
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    // With nothing left to clear, it still reports the clearing.
    platform::finger::tap(*row(*screen, QXSetViewController::kCacheRowTag));
    EXPECT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(cacheText(*screen), "0.00M");
}

TEST_F(SettingsScreenTest, RowsOpenTheirScreensAndBackReturns)
{
    auto screen = open();
    // Takes the screen on top before popping, and the returned pointer keeps it alive for the type
    // check. Popping each time leaves the settings screen in front for the next row.
    const auto opened = [&](int tag) {
        platform::finger::tap(*row(*screen, tag));
        auto shown = top(3);
        stack(3)->popViewControllerAnimated(false);
        return shown;
    };
    EXPECT_TRUE(std::dynamic_pointer_cast<QXUpdatePasswordViewController>(opened(QXSetViewController::kPasswordRowTag)));
    EXPECT_TRUE(std::dynamic_pointer_cast<QXFeedbackViewController>(opened(QXSetViewController::kFeedbackRowTag)));
    EXPECT_TRUE(std::dynamic_pointer_cast<QXUpdatePhoneViewController>(opened(QXSetViewController::kPhoneRowTag)));
    ASSERT_EQ(top(3), screen);
    platform::finger::tap(*screen->fhBut());
    EXPECT_TRUE(std::dynamic_pointer_cast<QXMeViewController>(top(3)));
}

TEST_F(SettingsScreenTest, CancellingTheLogoutSheetChangesNothing)
{
    auto screen = open();
    platform::finger::tap(*row(*screen, QXSetViewController::kLogoutTag));
    const auto sheets = platform::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->title(), "确定是否退出当前登录？");
    EXPECT_EQ(sheets[0]->tag(), QXSetViewController::kLogoutSheetTag);
    // The confirming button has index 0, the index used again below with a sheet of a different
    // tag.
    EXPECT_EQ(sheets[0]->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheets[0]->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(sheets[0]->buttonTitleAtIndex(sheets[0]->cancelButtonIndex()), "取消");

    ASSERT_TRUE(platform::finger::tapSheetButton("取消"));
    // Gives a logout started by mistake time to reach the token or the chat service before both
    // are checked.
    advance(1);
    EXPECT_EQ(defaults().stringForKey("accessToken"), "tok");
    EXPECT_TRUE(platform::ChatClient::shared().control().logoffs().empty());
    EXPECT_EQ(top(3), screen);

    // A sheet of another tag does not log out with its first button.
    auto other = platform::ActionSheet::initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
        "", screen, "取消", "确定", {});
    // This sheet has the same delegate and the same button at index 0 as the real one, so the tag
    // alone can tell them apart.
    other->setTag(7);
    screen->actionSheetClickedButtonAtIndex(*other, 0);
    advance(1);
    EXPECT_EQ(defaults().stringForKey("accessToken"), "tok");
    EXPECT_TRUE(platform::ChatClient::shared().control().logoffs().empty());
}

TEST_F(SettingsScreenTest, LogoutEmptiesOnlyTheTokenLogsOffChatAndGoesHome)
{
    // Whether the chat logoff succeeds or fails, the user is logged out.
    for (bool chatLoggedIn : {true, false}) {
        // The token is set again in each pass because the previous logout emptied it.
        logIn("tok");
        const Json userInfo{{"name", "张三"}, {"coin", 5}};
        defaults().setString("userId", "42");
        defaults().setString("name", "张三");
        defaults().setString("phone", "86-13800000000");
        defaults().setString("typeNum", "1");
        defaults().setObject("QX_userinfo", userInfo);
        defaults().setBool("MSG_g", true);
        auto& chat = platform::ChatClient::shared();
        // The second pass skips the chat login. The first pass ended logged off, so this time the
        // logoff is asked for without a chat session.
        if (chatLoggedIn) {
            chat.asyncLoginWithUsernamePassword("42", "pw", [](const Json&, const std::optional<platform::ChatError>&) {});
            ASSERT_TRUE(runUntil([&] { return chat.isLoggedIn(); }));
        }
        // The log of logoffs grows across passes, so the check below is for one more than before,
        // not for a total.
        const size_t logoffsBefore = chat.control().logoffs().size();

        auto screen = open();
        platform::finger::tap(*row(*screen, QXSetViewController::kLogoutTag));
        ASSERT_TRUE(platform::finger::tapSheetButton("确定"));
        // The overlay is fetched while it is up and kept, so that its state can still be asked for
        // after the logout has finished.
        auto hud = platform::ProgressHUD::HUDForView(screen->view().get());
        ASSERT_TRUE(hud);
        EXPECT_EQ(defaults().stringForKey("accessToken"), "tok") << "not before the chat service answers";

        ASSERT_TRUE(runUntil([&] { return defaults().stringForKey("accessToken").empty(); }));
        ASSERT_EQ(chat.control().logoffs().size(), logoffsBefore + 1);
        EXPECT_TRUE(chat.control().logoffs().back()) << "the push token is unbound";
        EXPECT_FALSE(chat.isLoggedIn());
        EXPECT_FALSE(hud->isShowing());
        // Written through, and nothing else forgotten.
        const auto file = FileManager::readFile(platform::Paths::preferencesFile());
        ASSERT_TRUE(file);
        const Json stored = Json::parse(*file);
        // The token is stored as an empty string and its key stays in the file; a removed key
        // would read as null and fail here.
        EXPECT_EQ(stored.value("accessToken", Json()), Json(""));
        EXPECT_EQ(stored.value("userId", Json()), Json("42"));
        EXPECT_EQ(defaults().stringForKey("name"), "张三");
        EXPECT_EQ(defaults().stringForKey("phone"), "86-13800000000");
        EXPECT_EQ(defaults().stringForKey("typeNum"), "1");
        EXPECT_EQ(defaults().dictionaryForKey("QX_userinfo"), userInfo);
        EXPECT_TRUE(defaults().boolForKey("MSG_g"));

        // Back to the me page, which leaves for the home tab.
        EXPECT_EQ(stack(3)->viewControllers().size(), 1u);
        // The logout itself has popped the settings screen, so the loop needs no pop before its
        // next open().
        EXPECT_EQ(tabs->selectedIndex(), 0);
    }
}

} // namespace
