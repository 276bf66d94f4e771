/*
 * Checks the short text hints, the per-screen progress overlay and the plain OK alert in the
 * launched app, with the clock moved by hand. Hints are found among the window's subviews,
 * overlays through the screen that owns them, and alerts in the list of visible alerts.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "chat/UIViewControllerHUD.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Screen.h"

namespace {

class HintsTest : public LaunchedAppTest {};

// Looks only at the window's direct subviews, in their own order, so overlays attached to a
// screen's view are not counted as hints.
std::vector<std::shared_ptr<platform::ProgressHUD>> hintsOn(platform::View& window)
{
    std::vector<std::shared_ptr<platform::ProgressHUD>> hints;
    for (const auto& view : window.subviews()) {
        if (auto hud = std::dynamic_pointer_cast<platform::ProgressHUD>(view))
            hints.push_back(hud);
    }
    return hints;
}

} // namespace

TEST_F(HintsTest, HintsSitBelowTheCentreByScreenHeightAndGoAfterTwoSeconds)
{
    struct Case {
        double screenHeight;
        double offset;
        double expected;
    };
    // The base offset depends on the screen height, 200 at 568 points and 150 at 667, and the
    // caller's offset is added: 200 - 30 = 170 and 150 + 12 = 162.
    const Case cases[] = {{568, 0, 200}, {568, -30, 170}, {667, 0, 150}, {667, 12, 162}};
    for (const Case& c : cases) {
        // The size is set before the launch, so the window and the hint are both built for it.
        platform::Screen::main().setSize(platform::Size(320, c.screenHeight));
        launch();
        UIViewControllerHUD::showHintYOffset("已保存", c.offset);
        auto hints = hintsOn(*delegate->window());
        ASSERT_EQ(hints.size(), 1u);
        EXPECT_EQ(hints[0]->yOffset(), c.expected) << c.screenHeight << " " << c.offset;
        EXPECT_EQ(hints[0]->mode(), platform::ProgressHUDMode::Text);
        EXPECT_EQ(hints[0]->margin(), 10);
        EXPECT_FALSE(hints[0]->isUserInteractionEnabled()) << "touches pass to the screen below";
        advance(1.0);
        UIViewControllerHUD::showHint("第二条");
        EXPECT_EQ(hintsOn(*delegate->window()).size(), 2u) << "hints lie over each other";
        // The first hint is now 2.5 seconds old and gone, while the second is 1.5 seconds old and
        // still up. One more second takes the second past its two seconds as well.
        advance(1.5);
        ASSERT_EQ(hintsOn(*delegate->window()).size(), 1u) << "the first went two seconds after it showed";
        EXPECT_EQ(hintsOn(*delegate->window())[0]->labelText(), "第二条");
        advance(1.0);
        EXPECT_TRUE(hintsOn(*delegate->window()).empty());
        // Each case needs a fresh app, so the fixture is taken down and set up by hand. The
        // closing SetUp leaves a fixture for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(HintsTest, AProgressOverlayIsKeptPerScreenAndANewOneHidesTheOld)
{
    launch();
    auto screen = top(0);
    UIViewControllerHUD::hideHud(*screen);
    EXPECT_FALSE(UIViewControllerHUD::HUD(*screen)) << "hiding with none shown does nothing";

    UIViewControllerHUD::showHudInViewHint(*screen, *screen->view(), "加载中");
    auto first = UIViewControllerHUD::HUD(*screen);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->labelText(), "加载中");
    EXPECT_TRUE(first->isShowing());
    UIViewControllerHUD::showHudInViewHint(*screen, *screen->view(), "发送中");
    auto second = UIViewControllerHUD::HUD(*screen);
    ASSERT_NE(second, first);
    // The old overlay is checked after a second of clock time, which leaves room for a hide that
    // does not take effect at once.
    advance(1);
    EXPECT_FALSE(first->isShowing()) << "the overlay kept before is hidden, not left for good";
    EXPECT_TRUE(second->isShowing());
    UIViewControllerHUD::hideHud(*screen);
    advance(1);
    EXPECT_FALSE(second->isShowing());
    EXPECT_EQ(second->superview(), screen->view()) << "hidden, it stays attached";
    EXPECT_FALSE(UIViewControllerHUD::HUD(*top(1))) << "another screen keeps its own";
}

TEST_F(HintsTest, AnOkAlertShowsAtOnceWithOneButton)
{
    launch();
    ShowOkAlert("网络不给力");
    const auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "");
    EXPECT_EQ(alerts[0]->message(), "网络不给力");
    EXPECT_EQ(alerts[0]->numberOfButtons(), 1);
    platform::finger::tap(*alerts[0]->buttonAtIndex(0));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
}
