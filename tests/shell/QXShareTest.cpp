/*
 * Drives the share sheet of a launched app by tapping its buttons, and reads the effects from
 * toasts, alerts, the pasteboard and the kit's record of shares. QXShare::share() gives a new
 * sheet and makes it the current one, and an add call then fills it with content and buttons. A
 * tap closes the sheet either at once or after the kit has answered through the run loop. Settings
 * and device values are put in place before launch().
 */
#include "app/QXLogViewController.h"
#include "common/QXShare.h"
#include "tests/shell/LaunchedAppTest.h"

#include "platform/foundation/Bundle.h"
#include "platform/kits/Toast.h"
#include "platform/services/ShareKit.h"
#include "platform/services/ShareKitControl.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace {

class QXShareTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        // Any text is enough for the platforms behind tags 100 and 101 to count as configured.
        // Weibo's keys are left out, which the unconfigured case relies on.
        for (const char* key : {"share_app_key", "wechat_app_id", "wechat_app_secret"})
            platform::Settings::set(key, "set");
    }
    std::shared_ptr<platform::Button> button(int tag) const
    {
        // Looks in the current sheet, so one must be open. A tag that belongs to another kind of
        // view gives null.
        return std::dynamic_pointer_cast<platform::Button>(QXShare::current()->viewWithTag(tag));
    }
};

TEST_F(QXShareTest, GeneralSheetGeometryOnANarrowScreen)
{
    platform::Screen::main().setSize({320, 568});
    launch();
    auto sheet = QXShare::share();
    sheet->addVTitleContentImgUrl("t", "c", nullptr, "http://x/y");
    EXPECT_EQ(sheet->frame(), platform::Rect(0, 0, 320, 568));
    EXPECT_EQ(sheet->backgroundColor(), platform::Color::blackColor().withAlpha(0.15));
    EXPECT_EQ(sheet->sheet()->frame(), platform::Rect(0, 568 - 255, 320, 255));
    // Four columns fit between margins of 20 with gaps of 30: (320 - 2 * 20 - 3 * 30) / 4 = 47.5
    // wide, so columns start 77.5 apart. The last three targets go to a second row at 20 + 47.5 +
    // 40 = 107.5.
    const double columns[] = {20, 97.5, 175, 252.5};
    for (int i = 0; i < 7; ++i) {
        auto target = button(100 + i);
        ASSERT_TRUE(target) << i;
        EXPECT_EQ(target->frame(), platform::Rect(columns[i % 4], i < 4 ? 20 : 107.5, 47.5, 47.5)) << i;
    }
    EXPECT_EQ(platform::finger::textOf(*platform::finger::findViewWithText(*sheet, "Twitter")), "Twitter");
    EXPECT_EQ(button(QXShare::kCancelTag)->frame(), platform::Rect(20, 255 - 55, 280, 45));
}

TEST_F(QXShareTest, ATargetSharesThroughTheKitAndClosesWithTheOutcome)
{
    launch();
    struct Case {
        int tag;
        int platformType;
        platform::ShareResponseState state;
        const char* toast;
    };
    // Cancelling in the kit shows the same toast as a failure.
    for (const Case& c : {Case{100, 22, platform::ShareResponseState::Success, "分享成功"},
                          Case{101, 23, platform::ShareResponseState::Cancel, "分享失败"},
                          Case{100, 22, platform::ShareResponseState::Fail, "分享失败"}}) {
        auto image = platform::Image::solidColor(platform::Color::redColor(), {4, 4});
        QXShare::share()->addVTitleContentImgUrl("标题", "内容", image, "http://qx.example/a?b=1");
        // Must come before the tap, which starts the share.
        platform::ShareKit::shared().control().setNextShareState(c.state);
        platform::finger::tap(*button(c.tag));
        EXPECT_TRUE(QXShare::current()) << "the sheet stays while the kit works";
        // The kit's outcome is delivered through the run loop; until it is drained the sheet stays
        // open.
        platform::RunLoop::main().drain();
        EXPECT_FALSE(QXShare::current());
        EXPECT_EQ(platform::Toast::history().back(), c.toast);
        const auto& sent = platform::ShareKit::shared().control().shares();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().platformType, c.platformType);
        EXPECT_EQ(sent.back().content.text, "内容");
        EXPECT_EQ(sent.back().content.title, "标题");
        EXPECT_EQ(sent.back().content.url, "http://qx.example/a?b=1");
        ASSERT_EQ(sent.back().content.images.size(), 1u);
    }
}

TEST_F(QXShareTest, ALinkThatIsNotAUrlIsSharedWithoutOne)
{
    launch();
    QXShare::share()->addVTitleContentImgUrl("t", "c", nullptr, "not a link");
    platform::finger::tap(*button(100));
    platform::RunLoop::main().drain();
    ASSERT_FALSE(platform::ShareKit::shared().control().shares().empty());
    // The share still takes place; an unusable link becomes an empty url.
    EXPECT_EQ(platform::ShareKit::shared().control().shares().back().content.url, "");
}

TEST_F(QXShareTest, AnUnconfiguredPlatformFailsWithoutSharing)
{
    launch();
    QXShare::share()->addVTitleContentImgUrl("t", "c", nullptr, "http://x/");
    platform::finger::tap(*button(104)); // Weibo has no credentials here
    platform::RunLoop::main().drain();
    EXPECT_EQ(platform::Toast::history().back(), "分享失败");
    EXPECT_FALSE(QXShare::current());
}

TEST_F(QXShareTest, OnOldSystemsFacebookAndTwitterNeedASystemAccount)
{
    platform::Device::current().setSystemVersion("8.4");
    launch();
    QXShare::share()->addVTitleContentImgUrl("t", "c", nullptr, "http://x/");
    platform::finger::tap(*button(105));
    // No drain here: the tap itself closes the sheet and raises the alert, and no share is
    // recorded.
    EXPECT_FALSE(QXShare::current());
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->title(), "温馨提示");
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "您还未绑定Facebook,请到手机设置里面绑定");
    EXPECT_TRUE(platform::ShareKit::shared().control().shares().empty());
}

TEST_F(QXShareTest, CourseVariantScrollsItsTargetsAndRunsItsActions)
{
    launch();
    auto screen = std::make_shared<QXLogViewController>();
    stack(0)->pushViewController(screen, false);
    // A second controller on top gives the action behind tag 203 more than one screen to leave.
    stack(0)->pushViewController(std::make_shared<QXLogViewController>(), false);

    auto sheet = QXShare::share();
    sheet->addVCourseTitleContentImgUrlViewController("课", "好课", nullptr, "http://x/course/1", screen);
    // (375 - 130) / 4 = 61.25, where 130 is two margins of 20 and three gaps of 30. The button
    // with tag 203 is in the fourth column, from 293.75 to 355, right below the strip, which is
    // 121.25 high.
    const double s = (375 - 130) / 4.0;
    auto strip = std::dynamic_pointer_cast<platform::ScrollView>(button(106)->superview());
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->frame(), platform::Rect(0, 0, 375, s + 60));
    EXPECT_GT(button(106)->frame().maxX(), 375) << "Twitter lies beyond the screen";
    EXPECT_LE(button(106)->frame().maxX(), strip->contentSize().width);
    EXPECT_EQ(button(203)->frame(), platform::Rect(20 + 3 * (s + 30), s + 60, s, s));

    // Copying is done within the tap, so the sheet is gone right after it without a drain.
    platform::finger::tap(*button(200));
    EXPECT_EQ(platform::Pasteboard::general().string(), "http://x/course/1");
    EXPECT_EQ(platform::Toast::history().back(), "复制成功！");
    EXPECT_FALSE(QXShare::current());

    QXShare::share()->addVCourseTitleContentImgUrlViewController("课", "好课", nullptr, "http://x/course/1", screen);
    platform::finger::tap(*button(203));
    // Both pushed screens are gone, not just the top one.
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
    EXPECT_FALSE(QXShare::current());
}

TEST_F(QXShareTest, OnlyTheNewestSheetIsClosedByCancel)
{
    launch();
    // Kept in a variable, because the current slot moves on to the second sheet and the first
    // could not be reached through it any more.
    auto first = QXShare::share();
    first->addVTitleContentImgUrl("a", "a", nullptr, "http://a/");
    auto second = QXShare::share();
    second->addVTitleContentImgUrl("b", "b", nullptr, "http://b/");
    platform::finger::tap(*std::dynamic_pointer_cast<platform::Button>(second->viewWithTag(QXShare::kCancelTag)));
    EXPECT_FALSE(second->superview());
    EXPECT_TRUE(first->superview()) << "the older sheet is no longer in the slot";
}

} // namespace
