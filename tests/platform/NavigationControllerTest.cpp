/*
 * Drives a navigation controller through pushes, pops and whole-stack changes, and checks which
 * screens hear of it and in what order. The recording screens and the navigation delegate write to
 * one shared journal, so a single list shows how their calls interleave. The fixture puts a stack
 * with root A in a key window; a test then clears the journal, acts, and compares the entries
 * exactly. Later tests look at the view tree, the swipe back and the bar, using finger to find and
 * tap what a user could reach.
 */
#include "RecordingViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

using Journal = RecordingViewController::Journal;

// Writes to the same journal as the screens; with a list of its own, the order between delegate
// calls and appearance calls would be lost.
class JournalingNavigationDelegate : public NavigationControllerDelegate {
public:
    explicit JournalingNavigationDelegate(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
    void navigationControllerWillShowViewControllerAnimated(NavigationController&, ViewController& vc, bool) override
    {
        journal_->push_back("delegate willShow " + nameOf(vc));
    }
    void navigationControllerDidShowViewControllerAnimated(NavigationController&, ViewController& vc, bool) override
    {
        journal_->push_back("delegate didShow " + nameOf(vc));
    }

private:
    static std::string nameOf(ViewController& vc)
    {
        // Tests also push plain view controllers, which have no name to give; those are noted as
        // "?".
        auto* recording = dynamic_cast<RecordingViewController*>(&vc);
        return recording ? recording->name() : "?";
    }

    std::shared_ptr<Journal> journal_;
};

// Says no to each gesture, to show that a delegate can stop the swipe back.
class RefusingGestureDelegate : public GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
};

class NavigationControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object is shared by the whole process, so it is reset before a window is
        // made and again after the test.
        Application::shared().resetForTesting();
        window = std::make_shared<Window>();
        nav = NavigationController::initWithRootViewController(a);
        // The delegate is set once the root is already on the stack, but before the window shows
        // it.
        nav->setDelegate(navDelegate);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    void TearDown() override { Application::shared().resetForTesting(); }

    std::shared_ptr<RecordingViewController> screen(const char* name) { return RecordingViewController::make(name, journal); }

    // Declared before the delegate and the screens because members are initialised in order of
    // declaration, and their initialisers already use it.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<JournalingNavigationDelegate> navDelegate = std::make_shared<JournalingNavigationDelegate>(journal);
    std::shared_ptr<RecordingViewController> a = screen("A");
    std::shared_ptr<RecordingViewController> b = screen("B");
    std::shared_ptr<RecordingViewController> c = screen("C");
    std::shared_ptr<Window> window;
    std::shared_ptr<NavigationController> nav;
};

TEST_F(NavigationControllerTest, TheRootAppearsWhenTheWindowShows)
{
    // The delegate is set by the time the root appears, yet it gets no entry: here it hears of
    // stack changes, not of the stack coming on screen.
    EXPECT_EQ(*journal, (Journal{"A viewDidLoad", "A viewWillAppear", "A viewDidAppear"}));
    EXPECT_EQ(nav->appearanceState(), ViewController::AppearanceState::Appeared);
}

TEST_F(NavigationControllerTest, EachStackChangeCallsEveryScreenInOrderExactlyOnce)
{
    auto d = screen("D");
    // Loads the views now, so that no viewDidLoad entry turns up in a case depending on which case
    // ran first.
    for (auto& vc : {a, b, c, d})
        vc->view();
    struct StackCase {
        const char* name;
        std::function<void()> action;
        Journal expected;
    };
    // Every case starts from the stack A, B, C on screen.
    const StackCase cases[] = {
        {"push", [&] { nav->pushViewController(d, true); },
         {"delegate willShow D", "C viewWillDisappear", "D viewWillAppear", "C viewDidDisappear", "D viewDidAppear",
          "delegate didShow D"}},
        {"pop", [&] { nav->popViewControllerAnimated(true); },
         {"delegate willShow B", "C viewWillDisappear", "B viewWillAppear", "C viewDidDisappear", "B viewDidAppear",
          "delegate didShow B"}},
        {"popToRoot", [&] { nav->popToRootViewControllerAnimated(false); },
         {"delegate willShow A", "C viewWillDisappear", "A viewWillAppear", "C viewDidDisappear", "A viewDidAppear",
          "delegate didShow A"}},
        {"popToViewController", [&] { nav->popToViewControllerAnimated(b, true); },
         {"delegate willShow B", "C viewWillDisappear", "B viewWillAppear", "C viewDidDisappear", "B viewDidAppear",
          "delegate didShow B"}},
        {"setViewControllers", [&] { nav->setViewControllers({a, d}, false); },
         {"delegate willShow D", "C viewWillDisappear", "D viewWillAppear", "C viewDidDisappear", "D viewDidAppear",
          "delegate didShow D"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The stack is rebuilt before the journal is cleared, so the calls this causes do not
        // count towards the case.
        nav->setViewControllers({a, b, c}, false);
        journal->clear();
        testCase.action();
        // The match is exact, so it also proves silence: when popToRoot goes from C to A, B is
        // passed over and must not be called. Whatever the change, the old top and the new top are
        // the only screens called.
        EXPECT_EQ(*journal, testCase.expected);
    }
}

TEST_F(NavigationControllerTest, PushLoadsTheNewScreenThenSwapsAppearance)
{
    journal->clear();
    nav->pushViewController(b, true);
    // B is loaded before the delegate hears of it, so a delegate may use the view in willShow.
    EXPECT_EQ(*journal, (Journal{"B viewDidLoad", "delegate willShow B", "A viewWillDisappear", "B viewWillAppear",
                                 "A viewDidDisappear", "B viewDidAppear", "delegate didShow B"}));
    // The stack's view holds only the top screen's view, full size under the bar, and the bar.
    ASSERT_EQ(nav->view()->subviews().size(), 2u);
    EXPECT_EQ(nav->view()->subviews()[0], b->view());
    // Subviews are drawn in order, so the bar as the last one lies over the screen's view.
    EXPECT_EQ(nav->view()->subviews()[1], nav->navigationBar());
    EXPECT_EQ(b->view()->frame(), nav->view()->bounds());
    EXPECT_EQ(b->view()->window(), window.get());
    // A remains on the stack, but its view is taken out of the window while B covers it.
    EXPECT_EQ(a->view()->window(), nullptr);
}

TEST_F(NavigationControllerTest, APoppedScreenLosesItsNavigationControllerSoItsLatePopDoesNothing)
{
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    EXPECT_EQ(c->navigationController(), nav);
    // The pop is complete when the call returns, animated or not; the checks below do not run the
    // loop first.
    EXPECT_EQ(nav->popViewControllerAnimated(true), c);
    EXPECT_EQ(c->navigationController(), nullptr);
    EXPECT_EQ(c->parentViewController(), nullptr);
    // A reply for the left screen: "[self.navigationController pop]" reaches no one.
    if (auto late = c->navigationController())
        late->popViewControllerAnimated(true);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{a, b}));

    nav->pushViewController(c, false);
    // The screens come back in stack order, lowest first: B, then C, although C was on top. C
    // could also be pushed again after its earlier pop.
    auto popped = nav->popToRootViewControllerAnimated(true);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{b, c}));
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(c->navigationController(), nullptr);
    EXPECT_EQ(a->navigationController(), nav);
}

TEST_F(NavigationControllerTest, APoppedScreenStillKnowsItsStackWhileItDisappears)
{
    class Watcher : public ViewController {
    public:
        // Asks during the pop itself. The link to the stack may be cut only after this call, or a
        // leaving screen could no longer reach its stack to clean up.
        void viewWillDisappear(bool) override { hadStackWhenLeaving = navigationController() != nullptr; }
        bool hadStackWhenLeaving = false;
    };
    auto watcher = std::make_shared<Watcher>();
    nav->pushViewController(watcher, false);
    nav->popViewControllerAnimated(true);
    EXPECT_TRUE(watcher->hadStackWhenLeaving);
    EXPECT_EQ(watcher->navigationController(), nullptr);
}

TEST_F(NavigationControllerTest, TheRootNeverPops)
{
    journal->clear();
    // With one screen left, a pop returns null and popToRoot an empty list, and neither the
    // screens nor the delegate are called.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
    EXPECT_TRUE(nav->popToRootViewControllerAnimated(true).empty());
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_TRUE(journal->empty());
}

TEST_F(NavigationControllerTest, PopToAStrangerDoesNothing)
{
    nav->pushViewController(b, false);
    journal->clear();
    // The refusal raises no error to the caller; it shows as a log line and an empty result, so
    // the log is captured around the call.
    Log::startCapture();
    auto popped = nav->popToViewControllerAnimated(c, true);
    EXPECT_TRUE(Log::capturedContains("not on the stack"));
    Log::stopCapture();
    EXPECT_TRUE(popped.empty());
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{a, b}));
    EXPECT_TRUE(journal->empty());
    // Null is treated like a stranger: nothing is popped.
    EXPECT_TRUE(nav->popToViewControllerAnimated(nullptr, true).empty());
}

TEST_F(NavigationControllerTest, PushingAScreenTwiceOrAStackIsRefused)
{
    nav->pushViewController(b, false);
    // B is already on the stack, and the next push offers a navigation controller; both leave the
    // stack at A, B without an exception.
    nav->pushViewController(b, false);
    nav->pushViewController(NavigationController::initWithRootViewController(c), false);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{a, b}));
}

TEST_F(NavigationControllerTest, AStackOffScreenTellsItsDelegateButNoScreenAppears)
{
    auto offJournal = std::make_shared<Journal>();
    auto root = RecordingViewController::make("R", offJournal);
    auto pushed = RecordingViewController::make("P", offJournal);
    auto offScreen = NavigationController::initWithRootViewController(root);
    auto offDelegate = std::make_shared<JournalingNavigationDelegate>(offJournal);
    offScreen->setDelegate(offDelegate);
    // Loads the stack's view without a window, which loads the root's view too but makes nothing
    // appear.
    offScreen->view();
    offScreen->pushViewController(pushed, true);
    // Off screen a push still loads the new view and tells the delegate both times; only the will
    // and did calls for appearing and disappearing are left out.
    EXPECT_EQ(*offJournal, (Journal{"R viewDidLoad", "P viewDidLoad", "delegate willShow P", "delegate didShow P"}));
    EXPECT_EQ(pushed->navigationController(), offScreen);

    // Once it is put on screen, only its top appears.
    offJournal->clear();
    window->setRootViewController(offScreen);
    // R lies under P, so it is not shown even briefly on the way.
    EXPECT_EQ(*offJournal, (Journal{"P viewWillAppear", "P viewDidAppear"}));
}

TEST_F(NavigationControllerTest, AScreenPushedWhileTheStackLoadsIsTheOneShown)
{
    class PushesOnLoad : public ViewController {
    public:
        explicit PushesOnLoad(std::shared_ptr<ViewController> next) : next_(std::move(next)) {}
        // Runs while the stack is still building its own view, so navigationController() must be
        // set before the root's view is loaded.
        void viewDidLoad() override { navigationController()->pushViewController(next_, false); }

    private:
        std::shared_ptr<ViewController> next_;
    };
    auto guide = std::make_shared<ViewController>();
    auto home = std::make_shared<PushesOnLoad>(guide);
    auto stack = NavigationController::initWithRootViewController(home);
    auto stackView = stack->view();
    // The two are the guide's view and the bar. A third would mean that the root's view was put in
    // after the push had already replaced it.
    ASSERT_EQ(stackView->subviews().size(), 2u);
    EXPECT_EQ(stackView->subviews()[0], guide->view());
    EXPECT_EQ(stack->topViewController(), guide);
}

TEST_F(NavigationControllerTest, TheSwipeBackPopsUnlessItsDelegateRefuses)
{
    nav->pushViewController(b, false);
    auto gesture = nav->interactivePopGestureRecognizer();
    auto refusing = std::make_shared<RefusingGestureDelegate>();
    gesture->setDelegate(refusing);
    // recognize() stands in for the finished swipe and returns whether the gesture was let begin.
    EXPECT_FALSE(gesture->recognize());
    EXPECT_EQ(nav->topViewController(), b);

    // Without a delegate nothing objects, so the gesture begins and pops.
    gesture->setDelegate({});
    EXPECT_TRUE(gesture->recognize());
    EXPECT_EQ(nav->topViewController(), a);
    // Only the root is left: nothing to pop.
    gesture->recognize();
    EXPECT_EQ(nav->topViewController(), a);
    // The recognizer sits on the stack's own view, not on a screen's, so it stays in place as
    // screens come and go.
    EXPECT_EQ(gesture->view(), nav->view());
}

TEST_F(NavigationControllerTest, VisibleControllerIsWhatIsPresentedOverTheStack)
{
    nav->pushViewController(b, false);
    EXPECT_EQ(nav->visibleViewController(), b);
    auto modal = std::make_shared<ViewController>();
    b->presentViewController(modal, true);
    // The presented screen is found through the top one; topViewController() is not what changes
    // here.
    EXPECT_EQ(nav->visibleViewController(), modal);
    // Dismissing is asked of the presented screen itself, and the top of the stack is visible
    // again.
    modal->dismissViewControllerAnimated(true);
    EXPECT_EQ(nav->visibleViewController(), b);
}

TEST_F(NavigationControllerTest, TheBarShowsTheTopScreensItemAndItsBackButtonPops)
{
    a->setTitle("首页");
    b->setTitle("机器人列表");
    nav->pushViewController(b, false);
    auto bar = nav->navigationBar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isHidden());
    // The bar is 64 high: 20 at the top are kept free and 44 are for the items.
    EXPECT_EQ(bar->frame(), Rect(0, 0, 375, 64));
    EXPECT_EQ(bar->titleLabel()->text(), "机器人列表");
    b->setTitle("群组");
    EXPECT_EQ(bar->titleLabel()->text(), "群组") << "a title the shown screen takes later reaches the bar";
    a->setTitle("主页");
    EXPECT_EQ(bar->titleLabel()->text(), "群组") << "a screen under the top changes nothing shown";
    // Reachable limits the search to views a finger could get at, so a button that is hidden or
    // covered would not be found.
    auto back = finger::findViewWithText(*window, "返回", finger::Search::Reachable);
    ASSERT_TRUE(back) << "a screen to go back to gives a back button";
    finger::tap(*back);
    EXPECT_EQ(nav->topViewController(), a);
    // A took this title while B covered it; the bar reads it when A becomes the top again.
    EXPECT_EQ(bar->titleLabel()->text(), "主页");
    EXPECT_FALSE(bar->backButton()) << "the root has none";

    // The screen's own items: a custom view on the left takes the back button's place, a titled
    // item on the right sends its action.
    int sent = 0;
    auto left = std::make_shared<Button>(Rect(0, 0, 44, 44));
    left->setTitle("关");
    // The items are set while B is off the stack, so they must be picked up when it is pushed.
    b->navigationItem().leftBarButtonItem = BarButtonItem::initWithCustomView(left);
    b->navigationItem().rightBarButtonItem =
        BarButtonItem::initWithTitleStyleTargetAction("保存", BarButtonItem::Style::Plain, nullptr, [&](BarButtonItem&) { ++sent; });
    nav->pushViewController(b, false);
    // A lies below B, which would normally give a back button, but the custom left item takes its
    // place.
    EXPECT_FALSE(bar->backButton());
    EXPECT_EQ(left->superview(), bar);
    // The button is 44 high, so starting at 20 it fills the bar down to 64.
    EXPECT_EQ(left->frame().y(), 20);
    auto save = finger::findViewWithText(*window, "保存", finger::Search::Reachable);
    ASSERT_TRUE(save);
    finger::tap(*save);
    EXPECT_EQ(sent, 1);
}

TEST_F(NavigationControllerTest, AScreenLeavingOutTheTopEdgeStartsBelowTheBarAndAHiddenBarGivesItAll)
{
    // Zero means the view extends under no edge, so B starts at the bar's lower side and is 667 -
    // 64 = 603 high.
    b->setEdgesForExtendedLayout(0);
    nav->pushViewController(b, false);
    EXPECT_EQ(b->view()->frame(), Rect(0, 64, 375, 667 - 64));
    auto button = std::make_shared<Button>(Rect(0, 0, 100, 30));
    button->setTitle("顶上");
    b->view()->addSubview(button);
    // The button is at the top of B's view, which is 64 down in the window; in a full-size view it
    // would lie under the bar.
    EXPECT_TRUE(finger::isWithinReach(*button)) << "below the bar, not under it";

    nav->setNavigationBarHidden(true, true);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    // Hiding the bar lays out the screen already shown again, and B gets the full height although
    // its edges are still 0.
    EXPECT_EQ(b->view()->frame(), nav->view()->bounds());
    // B still has A below it, but the back button goes out of reach with the bar.
    EXPECT_FALSE(finger::findViewWithText(*window, "返回", finger::Search::Reachable));
}

} // namespace
