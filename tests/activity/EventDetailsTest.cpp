/*
 * Opens the event details screen with sample or made-up replies and checks its texts, its
 * count-down, its layout and where its buttons lead. A test sets the reply first, then opens the
 * event, and moves the clock with advance to see the count-down change. The timer runs while the
 * screen is on top and the event has not ended. Failing and late replies are covered at the end.
 */
#include "tests/activity/EventTest.h"

#include "account/QXLoginViewController.h"
#include "activity/QXTakePartViewController.h"
#include "common/QXShare.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Label.h"

using platform::Json;
using sampleserver::SampleReply;

namespace {

class EventDetailsTest : public EventTest {
protected:
    // Lays the changes over a complete event, so a test names just the fields it cares about. The
    // default endTime of 0 lies in the past, so a test that needs a running count-down has to pass
    // its own. Call it before openEvent, which fetches the reply.
    void serve(Json changes)
    {
        Json data{{"id", "7"}, {"name", "少年散打赛"}, {"img", ""}, {"endTime", 0}, {"awards_Announced_time", "2024-01-01"},
                  {"participate_number", 3}, {"introduction", "简介"}, {"how_compete", "报名"}, {"attention", "横屏"}, {"isJr", false}};
        data.update(changes);
        server().server().setReply("GET", kEventDetails, SampleReply::json(successBody(data)));
    }
    // End times are set relative to the run loop's clock, in whole seconds.
    long long now() const { return static_cast<long long>(platform::RunLoop::main().now()); }
    // A missing label gives a text no check expects, so the test fails with a message and not on a
    // null pointer.
    std::string countdown(QXEventDetailsViewController& details)
    {
        auto label = std::dynamic_pointer_cast<platform::Label>(details.view()->viewWithTag(QXEventDetailsViewController::kCountdownTag));
        return label ? label->text() : "<none>";
    }
};

TEST_F(EventDetailsTest, TheSampleEventShowsItsPictureFiguresAndTexts)
{
    logInAsPerson();
    auto details = openEvent("4002");
    ASSERT_TRUE(details->scrollView());
    EXPECT_EQ(details->textLabel()->text(), "赛事详情");
    for (const char* shown : {"全国线上太极拳视频大赛", "奖项公布：2027-01-10", "1288", "参与人数", "赛事简介", "如何参赛", "拍摄注意事项", "现在加入"})
        find(*details->view(), shown);
    // The sample event's time left depends on the clock, so the test checks the caption and that
    // the time has not run out.
    EXPECT_TRUE(countdown(*details).starts_with("结束倒计时：")) << countdown(*details);
    EXPECT_NE(countdown(*details), "结束倒计时：0天0时0分");
    EXPECT_TRUE(details->timer());
    const auto query = server().server().requestsTo(kEventDetails).at(0).query;
    EXPECT_EQ(query, "accessToken=" + personToken + "&eventId=4002");
    shot("event-details");
}

TEST_F(EventDetailsTest, TheCountDownReadsDaysHoursAndMinutesAndStopsAtZero)
{
    struct Case {
        const char* name;
        // Json, so that one table can hold end times as numbers, as digits in a text and as a word
        // that is no number.
        Json endTime;
        const char* shown;
        bool ticking;
    };
    const long long t = now();
    // 90061 is 86400 + 3600 + 60 + 1, thus 1天1时1分 with the odd second dropped. The far one,
    // 3000000000 seconds, exceeds a signed 32-bit integer: 34722 days leave 19200 seconds, which
    // is 5 hours and 20 minutes.
    const Case cases[] = {
        {"a day, an hour, a minute and a second", t + 90061, "结束倒计时：1天1时1分", true},
        {"59 seconds", t + 59, "结束倒计时：0天0时0分", true},
        {"ended 90 seconds ago", t - 90, "结束倒计时：0天0时0分", false},
        {"far ahead", t + 3000000000LL, "结束倒计时：34722天5时20分", true},
        {"as text", std::to_string(t + 90061), "结束倒计时：1天1时1分", true},
        {"unreadable", "soon", "结束倒计时：0天0时0分", false},
    };
    for (const Case& c : cases) {
        serve({{"endTime", c.endTime}});
        auto details = openEvent("7");
        ASSERT_TRUE(details->scrollView()) << c.name;
        EXPECT_EQ(countdown(*details), c.shown) << c.name;
        // The timer follows the seconds left and not the text: with 59 seconds the label already
        // reads zero, yet it must go on ticking.
        EXPECT_EQ(details->timer() != nullptr, c.ticking) << c.name;
        stack(0)->popToRootViewControllerAnimated(false);
    }
}

TEST_F(EventDetailsTest, TheCountDownTicksOnlyWhileShownAndNeverKeepsTheScreen)
{
    serve({{"endTime", now() + 90061}});
    auto details = openEvent("7");
    advance(60);
    // 90061 - 60 = 90001 seconds, so the minute has gone and one second is left over.
    EXPECT_EQ(countdown(*details), "结束倒计时：1天1时0分");
    advance(61);
    // Another 61 seconds leave 89940, which is one day and 3540 seconds, or 59 minutes.
    EXPECT_EQ(countdown(*details), "结束倒计时：1天0时59分");

    stack(0)->pushViewController(std::make_shared<QXLogViewController>(), false);
    EXPECT_FALSE(details->timer());
    advance(3600);
    EXPECT_EQ(countdown(*details), "结束倒计时：1天0时59分") << "nothing ticks behind another screen";
    stack(0)->popViewControllerAnimated(false);
    // The hour spent covered counts: 89940 - 3600 = 86340 seconds, or 23 hours and 59 minutes. The
    // text is worked out from the end time on return, without waiting for a tick.
    EXPECT_EQ(countdown(*details), "结束倒计时：0天23时59分") << "back on top, it is right at once";
    ASSERT_TRUE(details->timer());

    // The count-down ends with its event and then stops.
    advance(86400);
    EXPECT_EQ(countdown(*details), "结束倒计时：0天0时0分");
    EXPECT_FALSE(details->timer());

    // A future end time keeps the timer running when the screen is left, which is the case where a
    // timer holding the screen would keep it alive.
    serve({{"endTime", now() + 90061}});
    details = openEvent("7");
    std::weak_ptr<QXEventDetailsViewController> gone = details;
    // The test's own pointer has to go as well, or the weak one could not expire.
    details.reset();
    stack(0)->popToRootViewControllerAnimated(false);
    advance(5);
    EXPECT_TRUE(gone.expired());
}

TEST_F(EventDetailsTest, TheTextsStackUnderEachOtherAndSetTheContentHeight)
{
    // The head count comes as text with a comma here, and must be shown unchanged.
    serve({{"endTime", now() + 600}, {"introduction", ""}, {"how_compete", "一行"}, {"participate_number", "1,288"}});
    auto details = openEvent("7");
    auto& howTo = find(*details->scrollView(), "如何参赛");
    EXPECT_EQ(howTo.frame().y(), 50) << "an empty introduction takes no room";
    auto block = howTo.superview();
    EXPECT_EQ(block->frame().y(), 285);
    // The content ends 10 points below the text block, which starts at 285.
    EXPECT_EQ(details->scrollView()->contentSize().height, 285 + block->frame().height() + 10);
    // 横屏 is the attention text from serve, the last in the block, so its lower edge plus 10 sets
    // the block's height.
    auto& last = find(*block, "横屏");
    EXPECT_EQ(block->frame().height(), last.frame().y() + last.frame().height() + 10);
    find(*details->scrollView(), "1,288");
}

TEST_F(EventDetailsTest, TheBarAsksForTheLoginThenOpensTheFormWhetherSignedUpOrNot)
{
    // Nobody is logged in yet, so the button leads to the login and not to the form.
    serve({{"endTime", now() + 600}});
    auto details = openEvent("7");
    platform::finger::tap(find(*details->view(), "现在加入"));
    EXPECT_TRUE(std::dynamic_pointer_cast<QXLoginViewController>(top(0)));
    stack(0)->popViewControllerAnimated(false);

    logInAsPerson();
    serve({{"endTime", now() + 600}, {"isJr", true}});
    details = openEvent("8");
    EXPECT_TRUE(details->isJiaru());
    platform::finger::tap(find(*details->view(), "继续参加"));
    auto form = std::dynamic_pointer_cast<QXTakePartViewController>(top(0));
    ASSERT_TRUE(form);
    // The reply still carries the id 7 from serve, so the 8 shows that the form gets the id the
    // screen was opened with.
    EXPECT_EQ(form->eventId(), "8");
    stack(0)->popViewControllerAnimated(false);

    platform::finger::tap(*details->navView()->viewWithTag(QXEventDetailsViewController::kShareTag));
    EXPECT_TRUE(QXShare::current());
}

TEST_F(EventDetailsTest, AFailingAnswerSaysSoAndLeaves)
{
    struct Case {
        const char* name;
        SampleReply reply;
        const char* toast;
    };
    // A refusal shows the server's own message. An empty data object and a page that is not JSON,
    // though sent with status 200, both end in the general one.
    const Case cases[] = {
        {"refused", SampleReply::answer(41, "赛事不存在"), "赛事不存在"},
        {"empty data", SampleReply::json({{"errcode", 0}, {"message", ""}, {"data", Json::object()}}), "访问出错！"},
        {"no JSON", SampleReply::text("<html>502 Bad Gateway</html>", 200, "text/html"), "访问出错！"},
    };
    for (const Case& c : cases) {
        // Clears the history, so that each case can demand exactly one toast.
        platform::Toast::resetForTesting();
        server().server().setReply("GET", kEventDetails, c.reply);
        auto details = openEvent("7");
        EXPECT_FALSE(details->scrollView()) << c.name;
        // The screen has closed itself and is no longer on top.
        EXPECT_NE(top(0), details) << c.name;
        EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{c.toast}) << c.name;
    }
}

TEST_F(EventDetailsTest, AnAnswerAfterLeavingStillBuildsButOnlyTheTopScreenCloses)
{
    SampleReply held = SampleReply::json(successBody({{"name", "迟到的赛事"}, {"endTime", now() + 600}}));
    held.holdUntilReleased = true;
    server().server().setReply("GET", kEventDetails, held);
    auto details = std::make_shared<QXEventDetailsViewController>();
    details->setEventId("7");
    stack(0)->pushViewController(details, false);
    // The request must be on its way before the screen is covered, so that the answer arrives
    // while another screen is on top.
    ASSERT_TRUE(runUntil([&] { return server().server().requestsTo(kEventDetails).size() == 1; }, 10));
    stack(0)->pushViewController(std::make_shared<QXLogViewController>(), false);
    server().server().releaseHeld();
    // The late answer builds the content even though the screen is covered.
    ASSERT_TRUE(runUntil([&] { return details->scrollView() != nullptr; }, 10));
    EXPECT_FALSE(details->timer()) << "covered: nothing ticks";
    stack(0)->popViewControllerAnimated(false);
    // The timer that was not started under cover starts when the screen is on top again.
    EXPECT_TRUE(details->timer());
    find(*details->view(), "迟到的赛事");
}

} // namespace
