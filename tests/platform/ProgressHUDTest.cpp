#include "platform/foundation/RunLoop.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class ProgressHUDTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<ManualClock>());
        Application::shared().resetForTesting();
        ProgressHUD::resetForTesting();
        window->makeKeyAndVisible();
        window->addSubview(screen);
    }
    void TearDown() override
    {
        ProgressHUD::resetForTesting();
        Application::shared().resetForTesting();
        RunLoop::main().reset();
    }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<View> screen = std::make_shared<View>(Rect(0, 0, 375, 667));
};

TEST_F(ProgressHUDTest, AShownHUDCoversItsViewAndTakesItsTouches)
{
    auto button = std::make_shared<Button>(Rect(100, 300, 100, 40));
    screen->addSubview(button);
    auto hud = ProgressHUD::showHUDAddedTo(screen.get(), true);
    hud->setLabelText("努力处理中");
    EXPECT_EQ(hud->frame(), screen->bounds());
    EXPECT_EQ(ProgressHUD::visibleHUDs(), (std::vector<std::shared_ptr<ProgressHUD>>{hud}));
    EXPECT_EQ(ProgressHUD::visibleHUDs()[0]->labelText(), "努力处理中");
    EXPECT_EQ(ProgressHUD::HUDForView(screen.get()), hud);
    EXPECT_NE(window->hitTest({150, 320}), button);

    // A hint that lets touches through.
    hud->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest({150, 320}), button);
}

TEST_F(ProgressHUDTest, HidingAnimatedFinishesOnTheClock)
{
    auto hud = ProgressHUD::showHUDAddedTo(screen.get(), true);
    bool hidden = false;
    hud->onHidden = [&] { hidden = true; };
    EXPECT_TRUE(ProgressHUD::hideHUDForView(screen.get(), true));
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    EXPECT_EQ(hud->alpha(), 0);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(hud->superview(), screen);
    RunLoop::main().advance(ProgressHUD::fadeDuration);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_FALSE(ProgressHUD::hideHUDForView(screen.get(), true));
}

TEST_F(ProgressHUDTest, ShowingAgainWhileFadingKeepsItUp)
{
    auto hud = ProgressHUD::initWithView(*screen);
    screen->addSubview(hud);
    hud->show(false);
    hud->hide(true);
    hud->show(false);
    RunLoop::main().advance(1);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->superview(), screen);
    EXPECT_FALSE(hud->isHidden());
}

TEST_F(ProgressHUDTest, TextOnlyHintOnTheKeyWindowHidesAfterItsDelay)
{
    auto hud = ProgressHUD::showHUDAddedTo(nullptr, true);
    hud->setMode(ProgressHUDMode::Text);
    hud->setLabelText("已复制");
    hud->setMargin(10);
    hud->setYOffset(150);
    hud->hideAfterDelay(true, 2);
    EXPECT_EQ(hud->superview(), window);
    // The panel holds the text alone, 10 points around it, 150 points below the centre.
    auto bezel = hud->bezel();
    const double textHeight = TextMeasure::current().lineHeight(Font::boldSystemFont(16));
    EXPECT_EQ(bezel->frame().height(), textHeight + 2 * 10);
    EXPECT_NEAR(bezel->frame().midY(), window->bounds().midY() + 150, 0.5);
    EXPECT_NEAR(bezel->frame().midX(), window->bounds().midX(), 0.5);

    RunLoop::main().advance(2);
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    RunLoop::main().advance(ProgressHUD::fadeDuration);
    EXPECT_EQ(hud->superview(), nullptr);
    ASSERT_EQ(ProgressHUD::history().size(), 1u);
    EXPECT_EQ(ProgressHUD::history()[0]->labelText(), "已复制");
}

TEST_F(ProgressHUDTest, HidingAHUDThatStaysInItsViewOnlyHidesIt)
{
    auto hud = ProgressHUD::initWithView(*screen);
    screen->addSubview(hud);
    hud->show(true);
    hud->hide(false);
    EXPECT_EQ(hud->superview(), screen);
    EXPECT_TRUE(hud->isHidden());
    EXPECT_EQ(window->hitTest({10, 10}), screen);
}

} // namespace
