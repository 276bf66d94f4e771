/*
 * Checks how a window loads, shows and replaces its root view controller, and how the application
 * lists windows and picks the key one. The recording controllers of a test write their callbacks
 * into one shared journal, which is compared with the exact sequence expected. Application and
 * Screen are shared across the process, so the fixture resets them around the tests.
 */
#include "RecordingViewController.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using Journal = RecordingViewController::Journal;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { Application::shared().resetForTesting(); }
    void TearDown() override
    {
        Application::shared().resetForTesting();
        Screen::main().resetForTesting();
    }

    // One journal for all controllers of a test, so the order of callbacks between two controllers
    // can be checked too.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(WindowTest, TheRootAppearsOnlyOnceTheWindowIsVisible)
{
    Screen::main().setSize({320, 568});
    auto window = std::make_shared<Window>();
    auto root = RecordingViewController::make("Root", journal);
    window->setRootViewController(root);
    // Setting the root loads its view, sizes it to the window and attaches it at once; only the
    // appearance callbacks wait.
    EXPECT_EQ(*journal, (Journal{"Root viewDidLoad"}));
    EXPECT_EQ(root->view()->frame(), Rect(0, 0, 320, 568));
    EXPECT_EQ(root->view()->window(), window.get());

    window->makeKeyAndVisible();
    // The second call must add nothing to the journal.
    window->makeKeyAndVisible();
    EXPECT_EQ(*journal, (Journal{"Root viewDidLoad", "Root viewWillAppear", "Root viewDidAppear"}));
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(Application::shared().keyWindow(), window);
}

TEST_F(WindowTest, ReplacingTheRootSwapsAppearanceAndKeepsOverlaysOnTop)
{
    auto window = std::make_shared<Window>();
    auto first = RecordingViewController::make("First", journal);
    auto second = RecordingViewController::make("Second", journal);
    window->setRootViewController(first);
    window->makeKeyAndVisible();
    auto overlay = std::make_shared<View>(Rect(0, 0, 375, 667));
    window->addSubview(overlay);
    // Loads the view before the journal is cleared, so that no "Second viewDidLoad" turns up in
    // the swap below.
    second->view();
    journal->clear();

    window->setRootViewController(second);
    EXPECT_EQ(*journal, (Journal{"First viewWillDisappear", "Second viewWillAppear", "First viewDidDisappear",
                                 "Second viewDidAppear"}));
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<View>>{second->view(), overlay}));
    EXPECT_EQ(first->view()->superview(), nullptr);
}

TEST_F(WindowTest, TheApplicationListsShownWindowsByLevel)
{
    auto main = std::make_shared<Window>();
    auto alert = std::make_shared<Window>();
    alert->setWindowLevel(2000);
    alert->makeKeyAndVisible();
    main->makeKeyAndVisible();
    // The main window was shown last yet comes first, because the list goes by level and the alert
    // has 2000. The key role goes to the window that asked last, whatever its level.
    EXPECT_EQ(Application::shared().windows(), (std::vector<std::shared_ptr<Window>>{main, alert}));
    EXPECT_TRUE(main->isKeyWindow());
    EXPECT_FALSE(alert->isKeyWindow());
    // A window that was never shown is hidden and takes no touches.
    auto hidden = std::make_shared<Window>();
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(hidden->hitTest({10, 10}), nullptr);
}

} // namespace
