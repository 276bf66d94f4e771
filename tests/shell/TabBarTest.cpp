/*
 * Launches the whole app and works its tab bar as a finger would, checking which stack is in
 * front, what the bar, badge and drawer show, and which screens the publish notification and the
 * first-start guide bring up. Slots 0 to 3 each select a stack, while the centre button presents a
 * menu over them. Stored defaults decide much of the outcome: the access token opens the gated
 * slots, and a per-version flag suppresses the guide. Such state is therefore set before launch(),
 * unless a test is about a change made while the app runs.
 */
#include "tests/shell/LaunchedAppTest.h"
#include "tests/support/BundleArt.h"

#include "account/QXLoginViewController.h"
#include "account/QXMeViewController.h"
#include "app/QXGuidePageViewController.h"
#include "coach/QXApplyCoachViewController.h"
#include "media/CaptureViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "social/QXAddShowViewController.h"
#include "social/QXHomePageViewController.h"
#include "social/QXMessageViewController.h"
#include "social/QXPublishedViewController.h"

using platform::Json;

namespace {

// Leaves launch() to each test, so that a test can still change the token, the settings or the
// guide flag after SetUp and before the app starts.
class TabBarTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // The guide was seen: the home tab shows its root.
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
    }
    std::shared_ptr<platform::Button> slotIcon(int slot) const
    {
        // Slot icons carry the tags 10 to 13. The centre button has no icon here and is reached
        // through arrayButton()[4]. A missing view or one of another type gives null.
        return std::dynamic_pointer_cast<platform::Button>(tabs->tabBar()->viewWithTag(10 + slot));
    }
    std::shared_ptr<platform::Label> badge() const
    {
        return std::dynamic_pointer_cast<platform::Label>(tabs->tabBar()->viewWithTag(QXTabBar::kBadgeTag));
    }
    void publish(const Json& tag)
    {
        // Posts the notification directly, without going through the menu screen. The tag is Json
        // because the tests send it both as a string and as a number.
        platform::NotificationCenter::defaultCenter().post("fabiaozhanshi", {}, Json{{"tag", tag}});
    }
};

TEST_F(TabBarTest, TheBarHasFourSlotsTheRaisedCentreButtonAndAHiddenBadge)
{
    launch();
    const auto& buttons = tabs->tabBar()->arrayButton();
    ASSERT_EQ(buttons.size(), 5u);
    // The four slots share what the 60 point centre button leaves: (375 - 60) / 4 = 78.75 each.
    // Slot 2 starts at 2 * 78.75 + 60 = 217.5, just right of the centre button, which covers 157.5
    // to 217.5.
    const double s = (375.0 - 60) / 4;
    EXPECT_EQ(buttons[0]->frame(), platform::Rect(0, -2, s, 49));
    EXPECT_EQ(buttons[2]->frame(), platform::Rect(2 * s + 60, -2, s, 49));
    // Its top at -11 lies 9 points above the slots' top at -2, which is what raises it.
    EXPECT_EQ(buttons[4]->frame(), platform::Rect((375 - 60) / 2.0, -11, 60, 60));
    EXPECT_EQ(buttons[4]->tag(), 4);
    EXPECT_TRUE(slotIcon(0)->isSelected());
    EXPECT_TRUE(badge()->isHidden());
    EXPECT_EQ(top(0)->view()->window(), delegate->window().get()) << "the home tab is in front";
}

// Only the slot in front looks chosen: its icon teal, the others grey, the centre button too.
TEST_F(TabBarTest, TheSlotInFrontShowsTheChosenLookAndTheOthersDoNot)
{
    // Slots 2 and 3 open only with a token; without one the tap would push the login and the
    // selected index would not follow.
    defaults().setString("accessToken", "tok");
    launch();
    // Starts with the slot that is already in front, then moves forwards and backwards, so each
    // move also has to clear the look of the slot it leaves.
    for (int front : {0, 1, 3, 2}) {
        platform::finger::tap(*slotIcon(front));
        ASSERT_EQ(tabs->selectedIndex(), front);
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(stateLookOf(pictureOf(*slotIcon(slot))), slot == front ? ArtLook::On : ArtLook::Off)
                << "slot " << slot << " with " << front << " in front";
        EXPECT_EQ(stateLookOf(pictureOf(*tabs->tabBar()->arrayButton()[4])), ArtLook::Off);
    }
}

TEST_F(TabBarTest, LoggedOutTapOnMessagesOrMePushesLoginAndKeepsTheSlot)
{
    launch();
    for (int slot : {2, 3}) {
        platform::finger::tap(*slotIcon(slot));
        auto login = std::dynamic_pointer_cast<QXLoginViewController>(top(0));
        ASSERT_TRUE(login) << slot;
        // The login goes onto the stack in front, not the one that was tapped, and remembers the
        // home root as its way back.
        EXPECT_EQ(login->fhController(), stack(0)->viewControllers().front());
        EXPECT_EQ(tabs->selectedIndex(), 0);
        EXPECT_FALSE(slotIcon(slot)->isSelected());
        EXPECT_TRUE(slotIcon(0)->isSelected());
        // Back to the root, so that the next login found on top was pushed by the next tap.
        stack(0)->popViewControllerAnimated(false);
    }
    // The centre button is behind the same gate.
    platform::finger::tap(*tabs->tabBar()->arrayButton()[4]);
    EXPECT_TRUE(std::dynamic_pointer_cast<QXLoginViewController>(top(0)));
    EXPECT_FALSE(tabs->presentedViewController());
}

TEST_F(TabBarTest, LoggedInSlotsSwitchStacksAndRefreshOnlyWhenComingToTheFront)
{
    logIn();
    launch();
    // A conversation whose partner the messages tab asks the app server for at each reload.
    auto& chat = platform::ChatClient::shared();
    // The client is registered before it logs in. The login completes asynchronously, hence the
    // wait before a conversation is added.
    chat.registerSDKWithAppKeyApnsCertName("qx#app", "qvo_2");
    chat.asyncLoginWithUsernamePassword("10001", "x", nullptr);
    ASSERT_TRUE(runUntil([&] { return chat.isLoggedIn(); }));
    ASSERT_TRUE(chat.control().addConversation("10002", platform::ChatType::Chat, 1));
    settle();
    // Counts reloads by the partner lookups they cause at the server.
    const auto reloads = [this] { return server().server().requestsTo("/wapi/message/ringLetterUserList").size(); };
    ASSERT_EQ(reloads(), 0u) << "nothing asks before the tab was shown";
    platform::finger::tap(*slotIcon(2));
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_EQ(delegate->dqViewController(), top(2));
    ASSERT_TRUE(QXMessageViewController::share());
    settle();
    // The number is remembered instead of fixed, because coming to the front may cause more than
    // one lookup; the re-tap below must add none.
    const size_t afterSwitch = reloads();
    EXPECT_GE(afterSwitch, 1u) << "coming to the front reloads the conversations";
    platform::finger::tap(*slotIcon(2));
    settle();
    EXPECT_EQ(reloads(), afterSwitch) << "re-tapping the front slot reloads nothing";

    platform::finger::tap(*slotIcon(3));
    auto me = QXMeViewController::share();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->textLabel()->text(), "我");
    // The user becomes a coach: the me page shows it only when the tab comes to the front again.
    defaults().setString("typeNum", "1");
    // Changes the stored user behind the page's back. Re-tapping slot 3 while it is in front must
    // not read it; leaving for slot 1 and coming back must.
    defaults().setObject("QX_userinfo", Json{{"nickname", "王教练"}});
    platform::finger::tap(*slotIcon(3));
    EXPECT_EQ(me->textLabel()->text(), "我");
    platform::finger::tap(*slotIcon(1));
    platform::finger::tap(*slotIcon(3));
    EXPECT_EQ(me->textLabel()->text(), "王教练");
    EXPECT_TRUE(slotIcon(3)->isSelected());
    EXPECT_FALSE(slotIcon(1)->isSelected());
}

TEST_F(TabBarTest, TheStackBroughtToTheFrontAppearsAndTheCoveredOneDisappears)
{
    logIn();
    launch();
    auto home = std::dynamic_pointer_cast<QXHomePageViewController>(top(0));
    ASSERT_TRUE(home);
    // The flag is false while the home tab is in front and true while another stack covers it, so
    // it has to flip on both switches.
    EXPECT_FALSE(home->isLiKai());
    platform::finger::tap(*slotIcon(1));
    EXPECT_TRUE(home->isLiKai()) << "a reply to the covered home tab is dropped";
    platform::finger::tap(*slotIcon(0));
    EXPECT_FALSE(home->isLiKai());
    EXPECT_EQ(delegate->dqViewController(), home);
}

TEST_F(TabBarTest, CentreButtonPresentsThePublishMenuWithoutChangingTheSlot)
{
    logIn();
    launch();
    platform::finger::tap(*tabs->tabBar()->arrayButton()[4]);
    EXPECT_TRUE(std::dynamic_pointer_cast<QXPublishedViewController>(tabs->presentedViewController()));
    EXPECT_TRUE(slotIcon(0)->isSelected());
    // The button presents a screen over the tabs and selects no stack, so it never takes the
    // chosen state from slot 0 here.
    EXPECT_FALSE(tabs->tabBar()->arrayButton()[4]->isSelected());
}

TEST_F(TabBarTest, BadgeWidthsAndTexts)
{
    struct Case {
        int count;
        const char* text;
        double width;
        bool hidden;
    };
    launch();
    // The counts sit on both sides of the limits: 9 is the last narrow badge, 10 needs 25 points
    // and 100 is capped to "99+". The closing 5 proves that the badge also shrinks back, from 30
    // to 17, and drops the capped text.
    for (const Case& c : {Case{0, "0", 17, true}, Case{9, "9", 17, false}, Case{10, "10", 25, false}, Case{100, "99+", 30, false},
                          Case{5, "5", 17, false}}) {
        tabs->tabBar()->setMsgNum(c.count);
        EXPECT_EQ(badge()->text(), c.text) << c.count;
        EXPECT_EQ(badge()->frame().width(), c.width) << c.count;
        EXPECT_EQ(badge()->isHidden(), c.hidden) << c.count;
    }
}

TEST_F(TabBarTest, UnreadChatMessagesReachTheBadgeAndTheIconOnlyWhenLoggedIn)
{
    logIn();
    // The chat key is set before launch(), so it is there when the app starts.
    platform::Settings::set("chat_app_key", "qx#app");
    launch();
    auto& chat = platform::ChatClient::shared();
    bool loggedIn = false;
    chat.asyncLoginWithUsernamePassword("42", "x", [&](const Json&, const std::optional<platform::ChatError>&) { loggedIn = true; });
    ASSERT_TRUE(runUntil([&] { return loggedIn; }));
    // Unread counts add up over conversations: 60 + 45 = 105, above the cap, so the badge reads
    // "99+" and the icon number stops at 99.
    chat.control().addConversation("7", platform::ChatType::Chat, 60);
    chat.control().addConversation("8", platform::ChatType::Chat, 45);
    // Runs what is queued on the main loop, so that the update has reached the badge before it is
    // read.
    platform::RunLoop::main().drain();
    EXPECT_EQ(badge()->text(), "99+");
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 99);

    defaults().setString("accessToken", "");
    chat.control().addConversation("9", platform::ChatType::Chat, 1);
    platform::RunLoop::main().drain();
    EXPECT_EQ(badge()->text(), "99+") << "logged out: the badge keeps its last state";
}

TEST_F(TabBarTest, DrawerTogglesAndSwipesActOnlyOnTabRoots)
{
    logIn();
    launch();
    EXPECT_FALSE(tabs->isDrawerOpen());
    auto home = std::dynamic_pointer_cast<QXHomePageViewController>(top(0));
    platform::finger::tap(*home->fhBut());
    EXPECT_TRUE(tabs->isDrawerOpen());
    EXPECT_FALSE(tabs->dangView()->isHidden());
    // The open drawer shifts bar and content right by 375 - 60 = 315 points without resizing them,
    // leaving a 60 point strip in view. The bar's top stays at 667 - 49 = 618.
    EXPECT_EQ(tabs->tabBar()->frame(), platform::Rect(375 - 60, 667 - 49, 375, 49));
    EXPECT_EQ(tabs->transitionView()->frame(), platform::Rect(375 - 60, 0, 375, 667));
    // With the bar disabled, a touch on the visible strip cannot switch slots while the drawer is
    // open.
    EXPECT_FALSE(tabs->tabBar()->isUserInteractionEnabled());
    // The menu button, now at the right edge, closes it again.
    platform::finger::tap(*home->fhBut());
    EXPECT_FALSE(tabs->isDrawerOpen());
    EXPECT_TRUE(tabs->dangView()->isHidden());

    // Opening and closing use different views: a rightward swipe on the content opens the drawer,
    // a leftward one on dangView, which is visible only while it is open, closes it.
    platform::finger::swipe(*tabs->transitionView(), platform::SwipeDirectionRight);
    EXPECT_TRUE(tabs->isDrawerOpen());
    platform::finger::swipe(*tabs->transitionView(), platform::SwipeDirectionRight);
    EXPECT_TRUE(tabs->isDrawerOpen()) << "a second rightward swipe does nothing";
    platform::finger::swipe(*tabs->dangView(), platform::SwipeDirectionLeft);
    EXPECT_FALSE(tabs->isDrawerOpen());

    // Any pushed screen would do; the login is pushed directly, so no gate takes part. A stack
    // deeper than its root turns isYd() off, and the swipe is then ignored.
    stack(0)->pushViewController(std::make_shared<QXLoginViewController>(), false);
    EXPECT_FALSE(tabs->isYd());
    platform::finger::swipe(*tabs->transitionView(), platform::SwipeDirectionRight);
    EXPECT_FALSE(tabs->isDrawerOpen()) << "no drawer from a pushed screen";
    EXPECT_TRUE(tabs->tabBar()->isHidden()) << "the bar shows only on a stack's root";
}

TEST_F(TabBarTest, PublishTagsStartTheirFlows)
{
    logIn();
    launch();
    // A different value is stored first, so that the "20" read below can only have been written by
    // the publish flow.
    defaults().setString("Time_long", "300");
    publish("0");
    auto recorder = std::dynamic_pointer_cast<CaptureViewController>(tabs->presentedViewController());
    ASSERT_TRUE(recorder);
    EXPECT_EQ(defaults().stringForKey("Time_long"), "20");
    // Finishing the recording has to close the recorder and push the compose screen, handing over
    // the path and the 12.
    recorder->finishRecording("/tmp/v.mp4", 12);
    auto compose = std::dynamic_pointer_cast<QXAddShowViewController>(top(0));
    ASSERT_TRUE(compose);
    EXPECT_EQ(compose->videoUrl(), "/tmp/v.mp4");
    EXPECT_EQ(compose->timeNum(), 12);
    EXPECT_FALSE(tabs->presentedViewController());
    // Each flow starts again from the root, so that the screen found on top next belongs to the
    // next tag.
    stack(0)->popViewControllerAnimated(false);

    // No camera on this device.
    publish(1);
    EXPECT_FALSE(tabs->presentedViewController());
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->title(), "提示");
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "该设备没有照相机");
    // The alert is closed before the next flow, so that it does not stay up over the picker.
    platform::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);

    publish("2");
    auto picker = std::dynamic_pointer_cast<platform::ImagePickerController>(tabs->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), platform::ImagePickerControllerSourceType::PhotoLibrary);
    // Two pixels of four bytes each, the smallest picture whose width and height differ and so
    // shows a turn.
    std::vector<uint8_t> pixels(2 * 1 * 4, 255);
    auto sideways = platform::Image::create(2, 1, 1, platform::ImageOrientation::Right, pixels);
    platform::ImagePickerController::Testing::pick(sideways);
    compose = std::dynamic_pointer_cast<QXAddShowViewController>(top(0));
    ASSERT_TRUE(compose);
    ASSERT_TRUE(compose->showImg());
    // The picked picture is 2 by 1 with a Right orientation. It must arrive upright as 1 by 2, so
    // the turn is carried out in the pixels and no longer left to the orientation flag.
    EXPECT_EQ(compose->showImg()->orientation(), platform::ImageOrientation::Up);
    EXPECT_EQ(compose->showImg()->size(), (platform::Size{1, 2}));
    EXPECT_FALSE(tabs->presentedViewController());
    stack(0)->popViewControllerAnimated(false);

    publish("3");
    EXPECT_TRUE(std::dynamic_pointer_cast<QXApplyCoachViewController>(top(0)));
    stack(0)->popViewControllerAnimated(false);

    // Tags nobody sends do nothing.
    for (const Json& tag : {Json("7"), Json("abc"), Json(nullptr), Json::array()}) {
        publish(tag);
        EXPECT_FALSE(tabs->presentedViewController());
        EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
    }
    platform::NotificationCenter::defaultCenter().post("fabiaozhanshi");
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
}

TEST_F(TabBarTest, WithACameraTheCameraPickerOpens)
{
    logIn();
    // Availability is set through a static call and not on an object of this test, so it is put
    // back at the end.
    platform::ImagePickerController::Testing::setCameraAvailable(true);
    launch();
    publish("1");
    auto picker = std::dynamic_pointer_cast<platform::ImagePickerController>(tabs->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), platform::ImagePickerControllerSourceType::Camera);
    platform::ImagePickerController::Testing::setCameraAvailable(false);
}

TEST_F(TabBarTest, TheGuideShowsOncePerVersion)
{
    // Undoes the flag that SetUp stored, so that this launch counts as the first for the version.
    defaults().removeObjectForKey("firstStart" + platform::Bundle::shortVersionString());
    launch();
    auto guide = std::dynamic_pointer_cast<QXGuidePageViewController>(top(0));
    ASSERT_TRUE(guide);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_TRUE(guide->navView()->isHidden());

    // Paging to the sixth picture stays; dragging past it leaves.
    platform::finger::scroll(*guide->scrollView(), {5 * 375, 0});
    EXPECT_EQ(top(0), guide);
    platform::finger::scroll(*guide->scrollView(), {5 * 375 + 40, 0});
    EXPECT_NE(top(0), guide);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    // Leaving the guide is what stores the flag, and the guide is also taken off the stack, so
    // home is the only screen left.
    EXPECT_TRUE(defaults().boolForKey("firstStart" + platform::Bundle::shortVersionString()));
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
}

// Each guide page is drawn for the screen's pixels, not stretched from fewer, and the skip button's
// light title reads on every page's top.
class GuidePagesTest : public TabBarTest, public ::testing::WithParamInterface<double> {};

TEST_P(GuidePagesTest, AreSharpAndTheSkipButtonReadsOnThem)
{
    const double scale = GetParam();
    // The scale is set before launch(), so that the guide picks its pictures for it.
    platform::Screen::main().setScale(scale);
    defaults().removeObjectForKey("firstStart" + platform::Bundle::shortVersionString());
    launch();
    auto guide = std::dynamic_pointer_cast<QXGuidePageViewController>(top(0));
    ASSERT_TRUE(guide);
    auto skip = std::dynamic_pointer_cast<platform::Button>(platform::finger::findViewWithText(*guide->view(), "跳过"));
    ASSERT_TRUE(skip);
    const auto pages = platform::finger::findViewsOfType<platform::ImageView>(*guide->scrollView());
    // Without this count, a guide with no pages would pass the loop below unchecked.
    ASSERT_EQ(pages.size(), size_t(QXGuidePageViewController::kPages));
    for (const auto& page : pages) {
        const auto picture = page->image();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->scale(), scale) << picture->name();
        // A page 375 points wide needs 750 pixels at scale 2 and 1125 at scale 3.
        EXPECT_EQ(picture->pixelWidth(), int(page->bounds().width() * scale)) << picture->name();
        // The ground is measured where the skip button lies. The same frame is applied to each
        // page, so every picture has to carry the title by itself.
        EXPECT_GE(contrastRatio(skip->currentTitleColor(), groundColour(*picture, skip->frame())), 3) << picture->name();
    }
}

// Runs the test once for each scale, 2 and 3.
INSTANTIATE_TEST_SUITE_P(AtTwoAndThreePixelsAPoint, GuidePagesTest, ::testing::Values(2.0, 3.0));

TEST_F(TabBarTest, AStartWithANewVersionShowsTheGuideAgain)
{
    defaults().setBool("firstStart1.0", true);
    // The version changes after SetUp has stored its flag, so neither that flag nor the one for
    // 1.0 counts for 1.1.
    platform::Settings::set("bundle_short_version", "1.1");
    launch();
    EXPECT_TRUE(std::dynamic_pointer_cast<QXGuidePageViewController>(top(0)));
    auto skip = platform::finger::findViewWithText(*top(0)->view(), "跳过");
    ASSERT_TRUE(skip);
    // Skipping ends the guide just as paging past the end does: the flag is stored under the new
    // version and only the root remains.
    platform::finger::tap(*skip);
    EXPECT_TRUE(defaults().boolForKey("firstStart1.1"));
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
}

} // namespace
