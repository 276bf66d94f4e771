/*
 * Checks the behaviour two screen bases share: header layout, title handling, the back button, and
 * the state that follows navigation. The fixture puts a home screen at the root of a navigation
 * controller in a 375 by 667 window, and the tests then push, present, dismiss and tap. Results
 * are read from three places: the screen's own isLiKai flag, the delegate's dqViewController and
 * the tab bar's isYd. The small screen classes differ in whether their click handler passes the
 * tap to the base, which decides if the back button pops.
 */
#include "app/AppDelegate.h"
#include "app/QXLogViewController.h"
#include "app/QXTabBarController.h"
#include "app/QXViewController.h"
#include "tests/support/AppTest.h"

#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

using platform::NavigationController;

namespace {

// A pushed screen with buttons of its own, handing the rest on.
class BackScreen : public QXLogViewController {
public:
    void onClick(platform::Button& sender) override
    {
        // Counted before the base handler runs, since that handler may pop this screen.
        ++clicks;
        QXLogViewController::onClick(sender);
    }
    int clicks = 0;
};

// A pushed screen whose header button does something else.
class OwnHeaderScreen : public QXLogViewController {
public:
    // The empty body never calls the base handler, so a tap on the header button leaves the stack
    // as it is.
    void onClick(platform::Button&) override {}
};

class HomeScreen : public QXViewController {
public:
    void viewDidLoad() override
    {
        // The base has to load first: a title set before loading is lost, as
        // TitleBeforeLoadingGoesNowhere shows.
        QXViewController::viewDidLoad();
        setTitle("首页");
    }
    // Keeps the tag and does not call the base. lastTag starts at 0, so a later 1 proves that the
    // tap arrived.
    void onClick(platform::Button& sender) override { lastTag = sender.tag(); }
    int lastTag = 0;
};

// Builds the same app state for each test. The delegate and the tab bar are set up before the
// window gets its root, because tests expect both to reflect the home screen as soon as SetUp
// ends.
class BaseScreensTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        delegate = std::make_shared<AppDelegate>();
        platform::Application::shared().setDelegate(delegate);
        tabBar = QXTabBarController::init();
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, 375, 667));
        root = std::make_shared<HomeScreen>();
        navigation = NavigationController::initWithRootViewController(root);
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
    }

    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<QXTabBarController> tabBar;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<HomeScreen> root;
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(BaseScreensTest, TheHeaderIsDrawnAsBothBasesDrawIt)
{
    auto pushed = std::make_shared<BackScreen>();
    navigation->pushViewController(pushed, false);
    // The two screens have different static types, so both are cast to QXScreen to fit one list.
    for (const std::shared_ptr<QXScreen>& screen : {std::static_pointer_cast<QXScreen>(root), std::static_pointer_cast<QXScreen>(pushed)}) {
        // A null header ends the test here, before the lines below dereference it.
        ASSERT_TRUE(screen->navView());
        EXPECT_EQ(screen->navView()->frame(), platform::Rect(0, 0, 375, 64));
        EXPECT_EQ(screen->navView()->backgroundColor(), platform::Color::rgb255(0x24, 0xC3, 0xBE));
        EXPECT_EQ(screen->view()->backgroundColor(), platform::Color::rgb255(239, 239, 239));
        EXPECT_EQ(screen->textLabel()->frame(), platform::Rect(0, 20, 375, 44));
        EXPECT_EQ(screen->textLabel()->font(), platform::Font::systemFont(20));
        EXPECT_EQ(screen->fhBut()->frame(), platform::Rect(0, 20, 44, 44));
        EXPECT_EQ(screen->fhBut()->tag(), 1);
        // The line must stay the header's first subview. It starts at 61.5 and is 2.5 high, so it
        // ends at 64, flush with the header's bottom edge.
        auto line = screen->navView()->subviews().at(0);
        EXPECT_EQ(line->frame(), platform::Rect(0, 61.5, 375, 2.5));
        EXPECT_EQ(line->backgroundColor(), platform::Color::rgb255(0x19, 0x89, 0x85));
        EXPECT_TRUE(navigation->isNavigationBarHidden());
    }
    EXPECT_EQ(root->textLabel()->text(), "首页");
    EXPECT_EQ(platform::Application::shared().statusBarStyle(), platform::StatusBarStyle::LightContent);
}

TEST_F(BaseScreensTest, TitleBeforeLoadingGoesNowhere)
{
    auto screen = std::make_shared<BackScreen>();
    screen->setTitle("早了");
    // Called only for its effect: asking for the view loads it and creates the label read next.
    screen->view();
    EXPECT_EQ(screen->textLabel()->text(), "");
    screen->setTitle("设置");
    EXPECT_EQ(screen->textLabel()->text(), "设置");
    EXPECT_EQ(screen->title(), "") << "the platform's own title is never set";
}

TEST_F(BaseScreensTest, LeftFlagLastScreenAndTabRootFlagFollowPushPopAndPresentation)
{
    EXPECT_EQ(delegate->dqViewController(), root);
    EXPECT_TRUE(tabBar->isYd());
    EXPECT_FALSE(root->isLiKai());

    auto pushed = std::make_shared<BackScreen>();
    navigation->pushViewController(pushed, true);
    // The push is animated, yet the flags are checked at once, so they must have changed by the
    // time the call returns.
    EXPECT_TRUE(root->isLiKai()) << "a covered screen drops its replies";
    EXPECT_FALSE(pushed->isLiKai());
    EXPECT_EQ(delegate->dqViewController(), pushed);
    EXPECT_FALSE(tabBar->isYd());

    auto modal = std::make_shared<BackScreen>();
    pushed->presentViewController(modal, true);
    // Being covered by a presented screen counts as leaving, just as being covered by a push does,
    // and dismissal clears the flag again.
    EXPECT_TRUE(pushed->isLiKai());
    EXPECT_EQ(delegate->dqViewController(), modal);
    modal->dismissViewControllerAnimated(true);
    EXPECT_FALSE(pushed->isLiKai());
    EXPECT_EQ(delegate->dqViewController(), pushed);

    // The back button pops; the tab root shows again.
    platform::finger::tap(*pushed->fhBut());
    // One click shows that the tap went through the override; the pop checked below comes from the
    // base handler it calls.
    EXPECT_EQ(pushed->clicks, 1);
    EXPECT_TRUE(pushed->isLiKai());
    EXPECT_FALSE(root->isLiKai());
    EXPECT_EQ(delegate->dqViewController(), root);
    EXPECT_TRUE(tabBar->isYd());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(BaseScreensTest, TheHeaderButtonReachesTheScreensOneHandlerWithTagOne)
{
    platform::finger::tap(*root->fhBut());
    EXPECT_EQ(root->lastTag, 1);
}

TEST_F(BaseScreensTest, APushedScreensBackButtonPopsUnlessTheScreenTakesItOver)
{
    auto plain = std::make_shared<QXLogViewController>();
    navigation->pushViewController(plain, false);
    auto taking = std::make_shared<OwnHeaderScreen>();
    navigation->pushViewController(taking, false);
    // The stack is root, plain, taking. This tap must leave taking on top.
    platform::finger::tap(*taking->fhBut());
    EXPECT_EQ(navigation->topViewController(), taking);
    // Popped from code, since its own button will not do it; plain is then on top and its button
    // can be tried.
    navigation->popViewControllerAnimated(false);
    platform::finger::tap(*plain->fhBut());
    EXPECT_NE(navigation->topViewController(), plain);
}

TEST_F(BaseScreensTest, ScreensLockToPortrait)
{
    EXPECT_FALSE(root->shouldAutorotate());
    // This one is a mask of allowed orientations, while the older per-orientation query below
    // takes a single value.
    EXPECT_EQ(root->supportedInterfaceOrientations(), platform::InterfaceOrientationMaskPortrait);
    EXPECT_TRUE(root->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::Portrait));
    EXPECT_FALSE(root->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::LandscapeLeft));
}

} // namespace
