/*
 * Pins down which lifecycle calls view controllers get, and in what order, when views load,
 * screens are presented and dismissed, and containers switch children. Recording controllers write
 * into one shared journal; tests clear it after their setup, perform a step and compare the whole
 * list, so a missing, extra or misplaced call fails. The fixture starts with Root on screen in a
 * visible window. Application and screen are shared objects, so both are reset when a test ends.
 */
#include "RecordingViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

using Journal = RecordingViewController::Journal;

class ViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::shared().resetForTesting();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Showing the window gives Root its own load and appearance calls; clearing them lets a
        // test begin with an empty journal and Root already appeared.
        journal->clear();
    }
    void TearDown() override
    {
        Application::shared().resetForTesting();
        Screen::main().resetForTesting();
    }

    std::shared_ptr<RecordingViewController> screen(const char* name) { return RecordingViewController::make(name, journal); }

    // Declared before root, because screen("Root") hands it over while the members are still being
    // initialised.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<RecordingViewController> root = screen("Root");
    std::shared_ptr<Window> window = std::make_shared<Window>();
};

// A hand-made container with two stacks, as the app's tab controller: both stack views stay in its
// view, the selected one in front.
class TwoTabs : public ViewController {
public:
    TwoTabs(std::shared_ptr<NavigationController> first, std::shared_ptr<NavigationController> second)
        : tabs_{std::move(first), std::move(second)}
    {
    }

    void viewDidLoad() override
    {
        for (auto& tab : tabs_)
            addChildViewController(tab);
        // selected_ is 0 already, so this adds the first stack's view without an appearance
        // transition.
        select(0);
    }
    // Remembers the tab in front, puts the new view on top, then runs the transition between the
    // two. Asking for the view first loads it, which is why "Me viewDidLoad" precedes the
    // disappear calls in the journal. Choosing the tab already in front changes no appearance.
    void select(int index)
    {
        auto leaving = tabs_[selected_];
        selected_ = index;
        view()->addSubview(tabs_[index]->view());
        if (leaving != tabs_[index])
            transitionAppearance(leaving, tabs_[index], false);
    }
    // Names the selected stack alone, so the container's appearance calls go to that one and not
    // to the stack behind it.
    std::vector<std::shared_ptr<ViewController>> visibleChildViewControllers() const override
    {
        return {tabs_[selected_]};
    }

private:
    std::shared_ptr<NavigationController> tabs_[2];
    int selected_ = 0;
};

TEST_F(ViewControllerTest, TheViewLoadsOnceOnFirstAccess)
{
    class OwnView : public ViewController {
    public:
        void loadView() override
        {
            ++loads;
            setView(std::make_shared<View>(Rect(0, 0, 10, 10)));
        }
        // The view is already set here, so view() returns it without a second loadView; loads
        // staying at 1 shows this.
        void viewDidLoad() override { loadedWith = view()->frame(); }
        int loads = 0;
        Rect loadedWith;
    };
    auto vc = std::make_shared<OwnView>();
    EXPECT_FALSE(vc->isViewLoaded());
    auto v = vc->view();
    EXPECT_EQ(vc->view(), v);
    EXPECT_EQ(vc->loads, 1);
    EXPECT_EQ(vc->loadedWith, Rect(0, 0, 10, 10));
    EXPECT_EQ(v->nextResponder(), vc.get());

    // Without a loadView of its own, a controller gets a view of the screen's size.
    Screen::main().setSize({320, 568});
    EXPECT_EQ(std::make_shared<ViewController>()->view()->frame(), Rect(0, 0, 320, 568));
}

TEST_F(ViewControllerTest, PresentAndDismissCallEveryoneInOrder)
{
    // presenting and dismissing are the exact journals expected, completion included. For full
    // screen the two controllers interleave: both "will" calls come before either "did" call.
    struct PresentationCase {
        const char* name;
        ModalPresentationStyle style;
        bool dismissFromPresenter;
        Journal presenting;
        Journal dismissing;
    };
    const PresentationCase cases[] = {
        {"full screen, dismissed by the presented", ModalPresentationStyle::FullScreen, false,
         {"M viewDidLoad", "Root viewWillDisappear", "M viewWillAppear", "Root viewDidDisappear", "M viewDidAppear",
          "completion"},
         {"M viewWillDisappear", "Root viewWillAppear", "M viewDidDisappear", "Root viewDidAppear", "completion"}},
        {"full screen, dismissed by the presenter", ModalPresentationStyle::FullScreen, true,
         {"M viewDidLoad", "Root viewWillDisappear", "M viewWillAppear", "Root viewDidDisappear", "M viewDidAppear",
          "completion"},
         {"M viewWillDisappear", "Root viewWillAppear", "M viewDidDisappear", "Root viewDidAppear", "completion"}},
        {"over full screen leaves the presenter on screen", ModalPresentationStyle::OverFullScreen, false,
         {"M viewDidLoad", "M viewWillAppear", "M viewDidAppear", "completion"},
         {"M viewWillDisappear", "M viewDidDisappear", "completion"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        journal->clear();
        auto modal = screen("M");
        modal->setModalPresentationStyle(testCase.style);
        root->presentViewController(modal, true, [&] { journal->push_back("completion"); });
        EXPECT_EQ(*journal, testCase.presenting);
        EXPECT_EQ(root->presentedViewController(), modal);
        EXPECT_EQ(modal->presentingViewController(), root);

        journal->clear();
        // Both ways must end the same: the presenter dismisses what it presents, the presented one
        // dismisses itself. The cast to the base type lets one reference stand for either.
        auto& dismisser = testCase.dismissFromPresenter ? static_cast<ViewController&>(*root) : *modal;
        dismisser.dismissViewControllerAnimated(true, [&] { journal->push_back("completion"); });
        EXPECT_EQ(*journal, testCase.dismissing);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        EXPECT_EQ(modal->presentingViewController(), nullptr);
        EXPECT_EQ(modal->view()->superview(), nullptr);
        EXPECT_EQ(root->view()->superview(), window);
    }
}

TEST_F(ViewControllerTest, APresentedViewCoversTheWindowAboveItsOverlays)
{
    auto overlay = std::make_shared<View>(Rect(0, 0, 50, 50));
    window->addSubview(overlay);
    auto modal = std::make_shared<ViewController>();
    root->presentViewController(modal, false);
    // subviews() runs from back to front, so the last one is on top.
    EXPECT_EQ(window->subviews().back(), modal->view());
    EXPECT_EQ(modal->view()->frame(), window->bounds());
    // The covered screen leaves the window until the dismissal, then returns below the overlay.
    EXPECT_EQ(root->view()->window(), nullptr);
    // The point lies inside the 50 by 50 overlay as well, so the hit shows that the modal view is
    // above it.
    EXPECT_EQ(window->hitTest({10, 10}), modal->view());
    modal->dismissViewControllerAnimated(false);
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<View>>{root->view(), overlay}));
}

TEST_F(ViewControllerTest, PresentingWhileAlreadyPresentingDoesNothing)
{
    auto first = screen("First");
    auto second = screen("Second");
    root->presentViewController(first, false);
    journal->clear();
    bool completed = false;
    // Capture has to be on before the second call, since the refusal is reported through the log
    // and the completion is not run.
    Log::startCapture();
    root->presentViewController(second, true, [&] { completed = true; });
    EXPECT_TRUE(Log::capturedContains("already presented"));
    Log::stopCapture();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(journal->empty());
    EXPECT_EQ(root->presentedViewController(), first);
    EXPECT_EQ(second->presentingViewController(), nullptr);
}

TEST_F(ViewControllerTest, APresentedControllerMayPresentInTurnAndOneDismissalClosesBoth)
{
    auto first = screen("First");
    auto second = screen("Second");
    root->presentViewController(first, false);
    first->presentViewController(second, false);
    EXPECT_EQ(second->presentingViewController(), first);
    journal->clear();
    // Root closes the whole chain in one transition. First gets no calls, as Second already
    // covered it, and Root appears once.
    root->dismissViewControllerAnimated(false);
    EXPECT_EQ(*journal, (Journal{"Second viewWillDisappear", "Root viewWillAppear", "Second viewDidDisappear",
                                 "Root viewDidAppear"}));
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<View>>{root->view()}));
    EXPECT_EQ(first->presentedViewController(), nullptr);
}

TEST_F(ViewControllerTest, AScreenInsideAStackPresentsFromTheTopOfItsTree)
{
    auto home = screen("Home");
    auto nav = NavigationController::initWithRootViewController(home);
    window->setRootViewController(nav);
    journal->clear();
    auto picker = screen("Picker");
    home->presentViewController(picker, true);
    // The whole stack is covered, so the screen on top of it disappears.
    EXPECT_EQ(*journal, (Journal{"Picker viewDidLoad", "Home viewWillDisappear", "Picker viewWillAppear",
                                 "Home viewDidDisappear", "Picker viewDidAppear"}));
    // The stack is the presenter, although home made the call. home still finds the picker through
    // presentedViewController and can dismiss it.
    EXPECT_EQ(picker->presentingViewController(), nav);
    EXPECT_EQ(home->presentedViewController(), picker);

    journal->clear();
    home->dismissViewControllerAnimated(true);
    EXPECT_EQ(*journal, (Journal{"Picker viewWillDisappear", "Home viewWillAppear", "Picker viewDidDisappear",
                                 "Home viewDidAppear"}));
}

TEST_F(ViewControllerTest, ControllersOutsideAnyWindowGetNoAppearanceCalls)
{
    auto loose = screen("Loose");
    auto modal = screen("M");
    bool completed = false;
    // Presenting still links the two, loads the modal and runs the completion; only the appearance
    // calls are left out.
    loose->presentViewController(modal, true, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(*journal, (Journal{"M viewDidLoad"}));
    EXPECT_EQ(loose->presentedViewController(), modal);
    // Even a transition started by hand brings no calls while the controller has no window.
    loose->beginAppearanceTransition(true, false);
    loose->endAppearanceTransition();
    modal->dismissViewControllerAnimated(false);
    EXPECT_EQ(*journal, (Journal{"M viewDidLoad"}));
}

TEST_F(ViewControllerTest, RepeatedTransitionCallsAreCalledOnce)
{
    root->beginAppearanceTransition(true, false); // already appeared
    // From here begin and end are each called twice, and only the first of each pair counts: two
    // journal entries from four calls.
    root->beginAppearanceTransition(false, false);
    root->beginAppearanceTransition(false, false);
    root->endAppearanceTransition();
    root->endAppearanceTransition();
    EXPECT_EQ(*journal, (Journal{"Root viewWillDisappear", "Root viewDidDisappear"}));
}

TEST_F(ViewControllerTest, AContainerBringingAStackToTheFrontMakesItsTopAppear)
{
    auto homeRoot = screen("Home");
    auto homePushed = screen("Detail");
    auto meRoot = screen("Me");
    auto home = NavigationController::initWithRootViewController(homeRoot);
    auto me = NavigationController::initWithRootViewController(meRoot);
    auto tabs = std::make_shared<TwoTabs>(home, me);
    // Loads the container outside the window. Only the selected stack's screen loads; Me waits
    // until its tab is chosen.
    tabs->view();
    EXPECT_EQ(*journal, (Journal{"Home viewDidLoad"})); // not on screen yet: no appearance

    journal->clear();
    window->setRootViewController(tabs);
    EXPECT_EQ(*journal, (Journal{"Root viewWillDisappear", "Home viewWillAppear", "Root viewDidDisappear",
                                 "Home viewDidAppear"}));

    // Detail is now the top of the first stack, so the calls below name it and not Home. The
    // journal is cleared again to drop those of the push itself.
    home->pushViewController(homePushed, false);
    journal->clear();
    tabs->select(1);
    EXPECT_EQ(*journal, (Journal{"Me viewDidLoad", "Detail viewWillDisappear", "Me viewWillAppear",
                                 "Detail viewDidDisappear", "Me viewDidAppear"}));
    journal->clear();
    // Both stacks are loaded by now, so coming back gives appearance calls only.
    tabs->select(0);
    EXPECT_EQ(*journal, (Journal{"Me viewWillDisappear", "Detail viewWillAppear", "Me viewDidDisappear",
                                 "Detail viewDidAppear"}));
    EXPECT_EQ(homePushed->navigationController(), home);
}

TEST_F(ViewControllerTest, ChildrenKnowTheirParentAndLeaveIt)
{
    auto parent = std::make_shared<ViewController>();
    auto child = std::make_shared<ViewController>();
    auto other = std::make_shared<ViewController>();
    parent->addChildViewController(child);
    EXPECT_EQ(child->parentViewController(), parent);
    // A child has one parent: adding it to another takes it out of the first one's list without an
    // explicit removal.
    other->addChildViewController(child);
    EXPECT_TRUE(parent->childViewControllers().empty());
    EXPECT_EQ(child->parentViewController(), other);
    child->removeFromParentViewController();
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(other->childViewControllers().empty());
}

TEST_F(ViewControllerTest, ANibNameIsAcceptedAndIgnored)
{
    class Capture : public ViewController {};
    // The template argument decides the type that is made; the view stays unloaded after creation.
    std::shared_ptr<Capture> capture = ViewController::initWithNibNameBundle<Capture>("CaptureViewController", "");
    EXPECT_FALSE(capture->isViewLoaded());
}

} // namespace
