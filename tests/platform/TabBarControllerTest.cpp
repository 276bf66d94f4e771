/*
 * Runs a three-tab controller in a real window and checks what tapping, selecting from code and
 * replacing the screens do to the view tree, the bar and the appearance calls. The three screens
 * write their calls into one shared journal, which makes the order between screens visible. SetUp
 * has already shown the first tab, so a test that is interested in later calls clears the journal
 * first. Taps go through the title text on the bar, as a user's would.
 */
#include "RecordingViewController.h"

#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using Journal = RecordingViewController::Journal;

class SelectionRecordingTabBarController : public TabBarController {
public:
    // The base version is not called, yet a tap still changes the selection, so selecting does not
    // depend on this hook.
    void tabBarDidSelectItem(TabBar&, TabBarItem& item) override { selectedTags.push_back(item.tag()); }
    std::vector<int> selectedTags;
};

class TabBarControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::shared().resetForTesting();
        // The tags equal the tab positions. The items are in place before the controllers are
        // handed over, so the bar has titles for tapTab to look up.
        for (auto& [screen, title, tag] : {std::tuple{a, "会话", 0}, std::tuple{b, "通讯录", 1}, std::tuple{c, "设置", 2}})
            screen->setTabBarItem(TabBarItem::initWithTitleImageTag(title, nullptr, tag));
        tabs->setViewControllers({a, b, c});
        window = std::make_shared<Window>();
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    void TearDown() override { Application::shared().resetForTesting(); }

    bool tapTab(const std::string& title)
    {
        // Lays out first so that the search sees current frames. A title that cannot be reached
        // gives false, which lets the caller stop with ASSERT_TRUE.
        window->layoutIfNeeded();
        auto view = finger::findViewWithText(*window, title, finger::Search::Reachable);
        if (!view)
            return false;
        finger::tap(*view);
        return true;
    }

    // Must stay above the three screens: members are initialised in declaration order, and the
    // screens are given this pointer.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<RecordingViewController> a = RecordingViewController::make("A", journal);
    std::shared_ptr<RecordingViewController> b = RecordingViewController::make("B", journal);
    std::shared_ptr<RecordingViewController> c = RecordingViewController::make("C", journal);
    std::shared_ptr<SelectionRecordingTabBarController> tabs = std::make_shared<SelectionRecordingTabBarController>();
    std::shared_ptr<Window> window;
};

} // namespace

TEST_F(TabBarControllerTest, ATapSelectsTheTabsScreenWithItsAppearanceCallsThenTellsTheController)
{
    EXPECT_EQ(*journal, (Journal{"A viewDidLoad", "A viewWillAppear", "A viewDidAppear"})) << "only the first screen loads";
    EXPECT_EQ(a->view()->superview(), tabs->view());
    EXPECT_EQ(a->view()->frame().height(), window->bounds().height() - TabBar::kHeight) << "above the bar";
    journal->clear();

    ASSERT_TRUE(tapTab("设置"));
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_EQ(tabs->selectedViewController(), c);
    // The new screen loads only now, on first use. Both "will" calls come before both "did" calls,
    // the leaving screen first in each pair.
    EXPECT_EQ(*journal, (Journal{"C viewDidLoad", "A viewWillDisappear", "C viewWillAppear", "A viewDidDisappear",
                                 "C viewDidAppear"}));
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(tabs->selectedTags, std::vector<int>{2});
    EXPECT_EQ(tabs->tabBar()->selectedItem(), c->tabBarItem());

    journal->clear();
    tabs->setSelectedIndex(2);
    tabs->setSelectedIndex(7);
    EXPECT_TRUE(journal->empty()) << "the selected tab and an index out of range change nothing";
    EXPECT_EQ(tabs->selectedTags, std::vector<int>{2}) << "code selects without telling the controller";
}

TEST_F(TabBarControllerTest, BadgesShowTheirTextAndHideWhenEmpty)
{
    // The badge view exists before there is any value to show; it is merely hidden.
    auto badge = tabs->tabBar()->badgeForItem(*a->tabBarItem());
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isHidden());
    a->tabBarItem()->setBadgeValue("12");
    // The position checked below needs a layout pass, whereas hiding is expected at once when the
    // value becomes empty.
    window->layoutIfNeeded();
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->text(), "12");
    EXPECT_GT(badge->frame().x(), tabs->tabBar()->buttonForItem(*a->tabBarItem())->frame().midX()) << "at the upper right";
    a->tabBarItem()->setBadgeValue("");
    EXPECT_TRUE(badge->isHidden());
    EXPECT_FALSE(finger::findViewWithText(*window, "12", finger::Search::VisibleOnly));
}

TEST_F(TabBarControllerTest, TheSelectionIndicatorLiesBehindTheSelectedTabOnly)
{
    // Kept in a variable because the loop below finds the indicator's view by comparing image
    // pointers, which also tells it from the view of the background image.
    auto indicator = Image::named("tabbarSelectBg")->stretchableImageWithLeftCapWidthTopCapHeight(25, 25);
    tabs->tabBar()->setBackgroundImage(Image::named("tabbarBackground")->stretchableImageWithLeftCapWidthTopCapHeight(25, 25));
    // Set while the first tab is still selected, so the tap has to bring the indicator to the
    // second one.
    tabs->tabBar()->setSelectionIndicatorImage(indicator);
    ASSERT_TRUE(tapTab("通讯录"));
    window->layoutIfNeeded();
    const auto button = tabs->tabBar()->buttonForItem(*b->tabBarItem());
    bool found = false;
    for (const auto& view : tabs->tabBar()->subviews()) {
        auto image = std::dynamic_pointer_cast<ImageView>(view);
        if (image && image->image() == indicator) {
            found = true;
            EXPECT_FALSE(image->isHidden());
            EXPECT_EQ(image->frame(), button->frame());
        }
    }
    // Without this the test would pass even if no subview carried the indicator, since the checks
    // inside the loop would not run.
    EXPECT_TRUE(found);
    EXPECT_TRUE(tabs->tabBar()->backgroundImage()->isResizable());
}

TEST_F(TabBarControllerTest, ReplacedScreensLeaveAndItemsThatOutliveTheBarNoLongerReachIt)
{
    // The selected screen A is among those dropped, so the selection has to move to B, the only
    // one left.
    tabs->setViewControllers({b});
    EXPECT_EQ(tabs->selectedViewController(), b);
    EXPECT_EQ(a->parentViewController(), nullptr);
    EXPECT_EQ(a->view()->superview(), nullptr);
    auto item = b->tabBarItem();
    // A weak pointer watches the bar without keeping it alive, while the item is held strongly so
    // that it outlives the bar.
    std::weak_ptr<TabBar> bar = tabs->tabBar();
    b.reset();
    window.reset();
    tabs.reset();
    Application::shared().resetForTesting(); // lets go of the key window
    // If something still owned the bar, the badge change below would prove nothing about a bar
    // that is gone.
    ASSERT_TRUE(bar.expired());
    item->setBadgeValue("3"); // the sanitizer build catches a call into the freed bar
    EXPECT_EQ(item->badgeValue(), "3");
}
