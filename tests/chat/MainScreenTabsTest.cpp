/*
 * Checks that the tab titles of the sample main screen can be read against the bar drawn behind
 * them. The fixture logs a person in to the simulated chat and shows the screen in its own window;
 * the test then chooses each tab in turn, renders the bar to a picture and measures the contrast
 * of every title, chosen or not.
 */
#include "tests/chat/ChatLoggedIn.h"
#include "tests/support/BundleArt.h"

#include "chat/RobotManager.h"
#include "chat/contacts/MainViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Window.h"

namespace {

class MainScreenTabsTest : public ChatLoggedIn {
protected:
    void SetUp() override
    {
        ChatLoggedIn::SetUp();
        // Robots are kept in a singleton, so it is emptied before the login and again in TearDown,
        // and no test sees another's robots.
        RobotManager::sharedInstance().resetForTesting();
        logInToChat("10001");
    }
    void TearDown() override
    {
        // The screens are released while the chat service they use still exists; the base class
        // takes that down last.
        stack_.reset();
        window_.reset();
        RobotManager::sharedInstance().resetForTesting();
        ChatLoggedIn::TearDown();
    }
    std::shared_ptr<MainViewController> openMain()
    {
        auto main = std::make_shared<MainViewController>();
        stack_ = platform::NavigationController::initWithRootViewController(main);
        window_ = std::make_shared<platform::Window>();
        window_->setRootViewController(stack_);
        window_->makeKeyAndVisible();
        platform::RunLoop::main().drain();
        // Work queued by showing the window is run first, and the layout then gives the views the
        // frames that taps and rendering need.
        window_->layoutIfNeeded();
        return main;
    }

    std::shared_ptr<platform::NavigationController> stack_;
    std::shared_ptr<platform::Window> window_;
};

// The sample main screen's bar is drawn from its two bundle pictures, the platform's grey and blue
// titles on them: each title, chosen or not, reads on the ground drawn under it.
TEST_F(MainScreenTabsTest, EveryTabTitleReadsOnTheBarUnderIt)
{
    auto screen = openMain();
    auto bar = screen->tabBar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->items().size(), 3u);
    for (const char* chosen : {"会话", "通讯录", "设置"}) {
        auto title = platform::finger::findViewWithText(*window_, chosen, platform::finger::Search::Reachable);
        ASSERT_TRUE(title) << chosen;
        platform::finger::tap(*title);
        platform::RunLoop::main().drain();
        window_->layoutIfNeeded();
        // The picture is taken again after every tap because the choice changes the title colours
        // and may change the ground.
        const auto picture = platform::Renderer::renderViewToImage(*bar, 2);
        ASSERT_TRUE(picture);
        for (const auto& item : bar->items()) {
            auto slot = bar->buttonForItem(*item);
            ASSERT_TRUE(slot) << item->title();
            // The title's colour is compared with the ground in the part of the picture that its
            // button covers. Three choices with three titles each give nine checks, each needing a
            // ratio of at least 3.
            const double contrast = contrastRatio(slot->currentTitleColor(), groundColour(*picture, slot->frame()));
            EXPECT_GE(contrast, 3) << item->title() << (item == bar->selectedItem() ? " chosen" : " not chosen");
        }
    }
}

} // namespace
