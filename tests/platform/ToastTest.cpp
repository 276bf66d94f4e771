/*
 * Checks which view a toast lands on, how long it stays and what it leaves in the history. The run
 * loop gets a manual clock, so the two seconds pass only when a test calls advance, with no real
 * waiting. Toast, Application and RunLoop hold state shared by the whole process, so the fixture
 * clears all three before and after each test.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class ToastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<ManualClock>());
        Application::shared().resetForTesting();
        Toast::resetForTesting();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        Toast::resetForTesting();
        Application::shared().resetForTesting();
        RunLoop::main().reset();
    }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
};

TEST_F(ToastTest, AToastShowsOnTheKeyWindowAndHidesAfterTwoSeconds)
{
    Toast::show("登录成功");
    auto toast = Toast::visibleToast();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->superview(), window);
    EXPECT_EQ(window->subviews().back(), toast);
    EXPECT_EQ(Toast::visibleText(), "登录成功");
    // Centred across the window.
    EXPECT_DOUBLE_EQ(toast->frame().midX(), window->bounds().midX());

    // The steps add up to 1.9 + 0.1 = 2.0 seconds: still up just short of its time, gone on
    // reaching it.
    RunLoop::main().advance(1.9);
    EXPECT_EQ(Toast::visibleText(), "登录成功");
    RunLoop::main().advance(0.1);
    EXPECT_EQ(Toast::visibleText(), "");
    EXPECT_EQ(toast->superview(), nullptr);
}

TEST_F(ToastTest, TheNewestToastReplacesTheShowingOneAndHistoryKeepsBoth)
{
    Toast::show("第一条");
    // The first toast is due to go at 2.0 and the second, shown at 1.5, at 3.5. The checks below
    // fall at 2.5, past only the first deadline, and at 3.5.
    RunLoop::main().advance(1.5);
    Toast::show("第二条");
    EXPECT_EQ(Toast::visibleText(), "第二条");
    // The first toast's timer must not cut the second one short.
    RunLoop::main().advance(1.0);
    EXPECT_EQ(Toast::visibleText(), "第二条");
    RunLoop::main().advance(1.0);
    EXPECT_EQ(Toast::visibleText(), "");
    EXPECT_EQ(Toast::history(), (std::vector<std::string>{"第一条", "第二条"}));
}

TEST_F(ToastTest, AToastFromAScreenThatLeftShowsOnTheWindow)
{
    auto onScreen = root->view();
    Toast::show("on screen", onScreen.get());
    EXPECT_EQ(Toast::visibleToast()->superview(), onScreen);

    // Never added to the window, so a toast placed on it would not be seen.
    auto leftScreen = std::make_shared<View>(Rect(0, 0, 375, 667));
    Toast::show("after leaving", leftScreen.get());
    EXPECT_EQ(Toast::visibleToast()->superview(), window);
    EXPECT_TRUE(leftScreen->subviews().empty());
}

TEST_F(ToastTest, AToastOnAViewThatLeavesTheWindowGoesWithIt)
{
    auto pushed = std::make_shared<View>(Rect(0, 0, 375, 667));
    window->addSubview(pushed);
    Toast::show("提交成功", pushed.get());
    EXPECT_EQ(Toast::visibleText(), "提交成功");
    // The screen is popped: its view, toast and all, is off the screen.
    pushed->removeFromSuperview();
    // The clock has not moved since the toast was shown, so leaving the window ends it, not the
    // timer.
    EXPECT_EQ(Toast::visibleText(), "");
    EXPECT_EQ(Toast::visibleToast(), nullptr);
}

TEST_F(ToastTest, WithNoWindowTheTextIsStillRecorded)
{
    Application::shared().resetForTesting();
    Toast::show("没有网络");
    EXPECT_EQ(Toast::visibleText(), "");
    EXPECT_EQ(Toast::history(), (std::vector<std::string>{"没有网络"}));
    Toast::resetForTesting();
    EXPECT_TRUE(Toast::history().empty());
}

} // namespace
