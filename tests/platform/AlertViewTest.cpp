/*
 * Checks an alert's button numbers, its delegate calls, its text fields and its button layout, and
 * that it stays in front of the screen below. A journaling delegate notes each call together with
 * whether the alert was still visible, which fixes the order of click, closing and dismissal. The
 * fixture places a button on the screen and counts its taps, so a test can tell whether a finger
 * got past the alert. The last test works without the fixture, on a presented screen that raises
 * an alert while it loads.
 */
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Asks the alert for its visibility inside each callback, so the journal shows that a click is
// told while the alert is up and the dismissal once it is gone.
class JournalingAlertDelegate : public AlertViewDelegate {
public:
    void alertViewClickedButtonAtIndex(AlertView& alert, int index) override
    {
        journal.push_back("clicked " + std::to_string(alert.tag()) + " " + std::to_string(index) + " " +
                          (alert.isVisible() ? "shown" : "gone"));
    }
    void alertViewDidDismissWithButtonIndex(AlertView& alert, int index) override
    {
        journal.push_back("dismissed " + std::to_string(index) + " " + (alert.isVisible() ? "shown" : "gone"));
    }
    std::vector<std::string> journal;
};

class AlertViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::shared().resetForTesting();
        window->makeKeyAndVisible();
        window->addSubview(screen);
        screen->addSubview(button);
        // The count rises only when a tap really reaches the button, which a covering alert
        // prevents.
        button->addTarget(this, [this](Control&) { ++screenTaps; }, TouchUpInside);
    }
    void TearDown() override
    {
        AlertView::resetForTesting();
        Application::shared().resetForTesting();
    }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<View> screen = std::make_shared<View>(Rect(0, 0, 375, 667));
    std::shared_ptr<Button> button = std::make_shared<Button>(Rect(0, 300, 375, 60));
    std::shared_ptr<JournalingAlertDelegate> delegate = std::make_shared<JournalingAlertDelegate>();
    int screenTaps = 0;
};

TEST_F(AlertViewTest, CancelIsButtonZeroAndTheOthersFollowInOrder)
{
    auto alert = AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("提示", "你的账号在别处登录", delegate,
                                                                                         "退出", {"重新登录", "稍后"});
    alert->setTag(1232);
    // Returns the index of the new button: cancel is 0, the two others are 1 and 2, so this one is
    // 3.
    EXPECT_EQ(alert->addButtonWithTitle("更多"), 3);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->numberOfButtons(), 4);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "稍后");
    // An index past the last button gives an empty title.
    EXPECT_EQ(alert->buttonTitleAtIndex(9), "");

    // Without a cancel title the others start at 0.
    auto plain = AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("", "", {}, "", {"确定"});
    EXPECT_EQ(plain->cancelButtonIndex(), -1);
    EXPECT_EQ(plain->firstOtherButtonIndex(), 0);

    alert->show();
    ASSERT_EQ(AlertView::visibleAlerts(), (std::vector<std::shared_ptr<AlertView>>{alert}));
    EXPECT_TRUE(finger::tapAlertButton("重新登录"));
    EXPECT_EQ(delegate->journal, (std::vector<std::string>{"clicked 1232 1 shown", "dismissed 1 gone"}));
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_EQ(alert->superview(), nullptr);
    // With no alert showing there is nothing to tap, and the helper reports false.
    EXPECT_FALSE(finger::tapAlertButtonAtIndex(0));
}

TEST_F(AlertViewTest, AShownAlertCoversTheScreenUntilAButtonClosesIt)
{
    auto alert = AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("提示", "该设备没有照相机", {},
                                                                                         "确定", {});
    alert->show();
    EXPECT_EQ(alert->superview(), window);
    EXPECT_EQ(alert->frame(), window->bounds());
    EXPECT_TRUE(finger::findViewWithText(*window, "该设备没有照相机", finger::Search::VisibleOnly));
    // Aimed at the screen's button, but the alert fills the window and takes the tap. The same tap
    // after closing counts.
    finger::tap(*button);
    EXPECT_EQ(screenTaps, 0);

    // No delegate: any button still closes it.
    EXPECT_TRUE(finger::tapAlertButtonAtIndex(0));
    EXPECT_FALSE(alert->isVisible());
    finger::tap(*button);
    EXPECT_EQ(screenTaps, 1);
}

TEST_F(AlertViewTest, ATextInputAlertOffersItsFieldAndDismissingFromCodeSkipsTheClick)
{
    auto alert = AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("修改备注", "", delegate, "取消",
                                                                                         {"确定"});
    // The default style has no text field; the field comes with the style set next.
    EXPECT_EQ(alert->textFieldAtIndex(0), nullptr);
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    alert->show();
    auto field = alert->textFieldAtIndex(0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    // Showing the alert gives the field the focus, so typing needs no tap first.
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(finger::type(*field, "老王"));
    EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "老王");

    alert->dismissWithClickedButtonIndex(0, true);
    // Closing from code is no click, so only the dismissal is told, with the index passed in.
    EXPECT_EQ(delegate->journal, (std::vector<std::string>{"dismissed 0 gone"}));
    EXPECT_FALSE(field->isFirstResponder());

    // The alert is already closed here; the new style still gives it a second field, the one that
    // hides its input.
    alert->setAlertViewStyle(AlertViewStyle::LoginAndPasswordInput);
    ASSERT_NE(alert->textFieldAtIndex(1), nullptr);
    EXPECT_TRUE(alert->textFieldAtIndex(1)->isSecureTextEntry());
}

TEST_F(AlertViewTest, TwoButtonsSitSideBySideWithCancelOnTheLeft)
{
    auto alert = AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("", "确定删除？", delegate, "取消",
                                                                                         {"删除"});
    alert->show();
    const Rect cancel = alert->buttonAtIndex(0)->frame();
    const Rect other = alert->buttonAtIndex(1)->frame();
    EXPECT_EQ(cancel.y(), other.y());
    EXPECT_LT(cancel.x(), other.x());
    alert->addButtonWithTitle("举报");
    // -1 belongs to no button. The alert is closed and shown again so that the positions read
    // below are those for three buttons.
    alert->dismissWithClickedButtonIndex(-1, false);
    alert->show();
    // Three or more are stacked, cancel at the bottom.
    EXPECT_GT(alert->buttonAtIndex(0)->frame().y(), alert->buttonAtIndex(2)->frame().y());
}

} // namespace

namespace {

// A screen that warns while it loads, as a recorder does on a full phone.
class WarningScreen : public ViewController {
public:
    // Nothing here keeps the returned pointer: a shown alert stays alive by itself until it is
    // closed, and the test finds it through visibleAlerts().
    void viewDidLoad() override
    {
        AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("提示", "空间不足", {}, "知道了", {})->show();
    }
};

// The alert goes up in the middle of the presentation, so a screen put into the window after it
// could end up covering it.
TEST(AlertViewPresentationTest, AnAlertShownWhileAPresentedScreenLoadsStaysInFront)
{
    Application::shared().resetForTesting();
    auto window = std::make_shared<Window>(Rect(0, 0, 375, 667));
    window->makeKeyAndVisible();
    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    root->presentViewController(std::make_shared<WarningScreen>(), false);
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    // The last subview is the one drawn in front.
    EXPECT_EQ(window->subviews().back(), AlertView::visibleAlerts()[0]);
    auto button = finger::findViewWithText(*window, "知道了");
    ASSERT_TRUE(button);
    // The tap goes through the window's views, so it closes the alert only if the presented screen
    // does not lie over the button.
    finger::tap(*button);
    EXPECT_TRUE(AlertView::visibleAlerts().empty()) << "the finger reached the alert";
    AlertView::resetForTesting();
    Application::shared().resetForTesting();
}

} // namespace
