/*
 * Checks three small shared helpers: the Chinese-text test, the progress HUD messages and the
 * loading panel. The view tests share a key window built in SetUp, and the HUD tests step time
 * with advance() instead of waiting. The loading test covers layout, resizing, drawing and removal
 * of one panel in turn, so its later steps depend on the earlier ones.
 */
#include "common/LoadingView.h"
#include "common/NSStringValid.h"
#include "common/ProgressHUDExtension.h"
#include "tests/support/AppTest.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

namespace {

TEST(NSStringValidTest, OnlyTextOfChineseCharactersCounts)
{
    // 一 is U+4E00 and 龥 is U+9FA5, the lowest and highest characters accepted here; U+9FA6 below
    // is one past the end and must fail. One foreign character, a space or a Chinese full stop is
    // enough to reject the whole string, and so is empty text.
    for (const char* yes : {"中", "拳击教练", "龥", "一"})
        EXPECT_TRUE(isChinese(yes)) << yes;
    for (const char* no : {"", "abc", "拳击A", "拳 击", "中。", "😀", "\xE9\xBE\xA6" /* U+9FA6 */})
        EXPECT_FALSE(isChinese(no)) << no;
}

class CarriedHelpersTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, 375, 667));
        window->makeKeyAndVisible();
    }
    std::shared_ptr<platform::Window> window;
};

TEST_F(CarriedHelpersTest, IconMessagesHideThemselvesAfterSevenTenthsOfASecond)
{
    // No view is passed, yet the HUD is looked up on the window, so the window must already be key
    // and visible.
    ProgressHUDExtension::showErrorToView("出错了", nullptr);
    auto shown = platform::ProgressHUD::HUDForView(window.get());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->labelText(), "出错了");
    EXPECT_EQ(shown->mode(), platform::ProgressHUDMode::CustomView);
    advance(0.6);
    EXPECT_TRUE(shown->isShowing());
    // 0.6 + 0.5 = 1.1 seconds, past the 0.7 limit. Hiding comes before removal, hence the further
    // second before the superview is checked.
    advance(0.5);
    EXPECT_FALSE(shown->isShowing());
    advance(1);
    EXPECT_FALSE(shown->superview()) << "removed from its view once hidden";
}

TEST_F(CarriedHelpersTest, AMessageStaysUntilHidden)
{
    auto host = std::make_shared<platform::View>(platform::Rect(0, 0, 200, 200));
    window->addSubview(host);
    auto hud = ProgressHUDExtension::showMessagToView("请稍候", host.get());
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->dimBackground());
    advance(10);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->superview(), host);
}

TEST_F(CarriedHelpersTest, LoadingViewCentresItsTextAndSpinnerAndStaysCentred)
{
    auto host = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 480));
    window->addSubview(host);
    auto loading = LoadingView::loadingViewInView(*host);
    auto label = platform::finger::findViewsOfType<platform::Label>(*loading).at(0);
    auto spinner = platform::finger::findViewsOfType<platform::ActivityIndicatorView>(*loading).at(0);
    EXPECT_EQ(label->text(), LoadingView::kWaitingText);
    // Label and spinner are centred as one block. With a spinner 20 high, y would be floor((480 -
    // 70) / 2) = 205; the width is 320 less 20 on each side.
    EXPECT_EQ(label->frame(), platform::Rect(20, std::floor((480 - (50 + spinner->frame().height())) / 2), 280, 50));
    EXPECT_EQ(spinner->frame().midX(), 160);
    EXPECT_EQ(spinner->frame().y(), label->frame().maxY());
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(host->layer().animationKeys, (std::vector<std::string>{"layerAnimation"}));

    host->setFrame(platform::Rect(0, 0, 420, 480));
    EXPECT_EQ(loading->frame().width(), 420);
    EXPECT_EQ(label->frame().midX(), 210);

    // The panel is drawn dark inside the 8-point inset, nothing outside it.
    auto picture = platform::Renderer::renderViewToImage(*loading, 1);
    ASSERT_TRUE(picture);
    EXPECT_LT(picture->pixelAt(30, 30).alpha + 0.0, 1.0);
    EXPECT_GT(picture->pixelAt(30, 30).alpha, 0.8);
    EXPECT_TRUE(picture->pixelAt(3, 3).isClear());

    loading->removeView();
    EXPECT_FALSE(loading->superview());
    // Removal adds a second animation to the host's layer, not to the panel's, which has already
    // left the host.
    EXPECT_EQ(host->layer().animationKeys.size(), 2u);
}

} // namespace
