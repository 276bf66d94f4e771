/*
 * Checks the form for a coach's private appointments from loading the terms to saving them,
 * together with the screen on which a free time is put together. serve sets the terms the server
 * will give, open pushes the form and waits, the typing and tapping helpers change it, and
 * saveAndWait sends it and waits for the answer. Loading and saving are both GET requests, so what
 * was sent is read from the query. A held reply keeps a save running while a test does something
 * else.
 */
#include "tests/course/CoachScreensTest.h"

#include "course/offline/QXPrivateTimeViewController.h"
#include "course/offline/QXSetPrivateViewController.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

constexpr const char* kTerms = "/wapi/private/Appointment";
constexpr const char* kUpdate = "/wapi/private/updateAppointment";
using Terms = QXSetPrivateViewController;
using Names = std::vector<std::string>;

Json terms(Json changes = Json::object())
{
    Json data{{"oneToOne", 200}, {"twoToTwo", 300}, {"content", "先评估再训练"}, {"times", Json::array({"星期六     09:00至11:00"})}};
    data.update(changes);
    return data;
}

// Each item carries its own number, so a test can see which one was deleted and whether the order
// held.
Json freeTimes(int count)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back("星期" + std::to_string(i) + "     08:00至09:00");
    return list;
}

class AppointmentTermsTest : public CoachScreensTest {
protected:
    // Has to be called before open, as the form loads its terms on opening. Without it the sample
    // server's own terms are shown.
    void serve(const Json& data) { server().server().setReply("GET", kTerms, SampleReply::json(successBody(data))); }
    std::shared_ptr<Terms> open()
    {
        screen = push(std::make_shared<Terms>());
        // A failed load closes the screen without building the form, so the wait ends on either
        // outcome. The scroll view may be null afterwards, and field must not be called then. The
        // fixture's pointer keeps a closed screen readable.
        EXPECT_TRUE(runUntil([&] { return screen->scrollView() || top(0) != screen; }));
        delegate->window()->layoutIfNeeded();
        return screen;
    }
    platform::TextField& field(int tag) { return dynamic_cast<platform::TextField&>(*screen->scrollView()->viewWithTag(tag)); }
    // Types over what the field holds.
    void retype(int tag, const std::string& text)
    {
        auto& input = field(tag);
        // typeOnKeyboard names no field and writes where the focus is, so typing an empty text
        // first puts the focus here.
        ASSERT_TRUE(platform::finger::type(input, ""));
        // Counts bytes, which are never fewer than the characters: 面议 gives six deletions for two
        // characters, and the spare ones meet an empty field.
        platform::finger::deleteBackward(input, static_cast<int>(input.text().size()));
        if (!text.empty())
            ASSERT_TRUE(platform::finger::typeOnKeyboard(text));
    }
    void retypeNote(const std::string& text)
    {
        auto& note = *screen->noteView();
        ASSERT_TRUE(platform::finger::type(note, ""));
        platform::finger::deleteBackward(note, static_cast<int>(note.text().size()));
        if (!text.empty())
            ASSERT_TRUE(platform::finger::typeOnKeyboard(text));
    }
    void save() { platform::finger::tap(*screen->navView()->viewWithTag(Terms::kSaveTag)); }
    void saveAndWait()
    {
        // Earlier saves are counted first, as a test may save several times. A request that has
        // arrived is not yet answered, so the wait also asks isSaving. A save that the form
        // refuses needs save instead, since no request would come and the wait would fail.
        const size_t before = sentTo(kUpdate).size();
        save();
        ASSERT_TRUE(runUntil([&] { return sentTo(kUpdate).size() > before && !screen->isSaving(); }));
    }
    // The item rows shown, in order.
    Names shownItems()
    {
        // Looks up five labels by consecutive tags and skips hidden ones, so it tells what is on
        // screen; the list behind it can hold more.
        Names shown;
        for (int i = 0; i < 5; ++i) {
            auto label = std::dynamic_pointer_cast<platform::Label>(screen->scrollView()->viewWithTag(Terms::kFirstItemTag + i));
            if (label && !label->isHidden())
                shown.push_back(label->text());
        }
        return shown;
    }
    void tapAdd()
    {
        platform::finger::scroll(*screen->scrollView(), {0, 0});
        platform::finger::tap(*screen->scrollView()->viewWithTag(Terms::kAddTag));
    }

    std::shared_ptr<Terms> screen;
};

TEST_F(AppointmentTermsTest, TheCoachsTermsFillTheForm)
{
    open();
    EXPECT_EQ(screen->textLabel()->text(), "私人预约设置");
    EXPECT_EQ(field(Terms::kOneToOneTag).text(), "200");
    EXPECT_EQ(field(Terms::kTwoToTwoTag).text(), "300");
    EXPECT_EQ(screen->noteView()->text(), "长拳、南拳一对一指导，先评估基本功再定训练计划。");
    EXPECT_EQ(shownItems(), Names{"星期六、天     09:00至11:00"});
    // The whole query is compared, so nothing but the token may go out with the load.
    EXPECT_EQ(sentTo(kTerms).at(0).query, "accessToken=" + coachToken);
    shot("appointment-terms");
}

TEST_F(AppointmentTermsTest, WhatTheServerSendsShowsAsItCame)
{
    struct Case {
        const char* what;
        Json data;
        std::string one, two, note;
        Names shown;
    };
    // A missing or null value shows as an empty text, and times that are not a list count as no
    // items. A price sent as text shows word for word, and 12.5 keeps its one decimal, as loading
    // does not format prices the way saving does.
    const std::vector<Case> cases{
        {"missing keys", Json::object(), "", "", "", {}},
        {"times not a list", terms({{"times", "星期一"}}), "200", "300", "先评估再训练", {}},
        {"texts and reals", terms({{"oneToOne", "面议"}, {"twoToTwo", 12.5}}), "面议", "12.5", "先评估再训练", {"星期六     09:00至11:00"}},
        {"nulls", terms({{"oneToOne", nullptr}, {"content", nullptr}}), "", "300", "", {"星期六     09:00至11:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(c.data);
        open();
        ASSERT_EQ(top(0), screen);
        EXPECT_EQ(field(Terms::kOneToOneTag).text(), c.one);
        EXPECT_EQ(field(Terms::kTwoToTwoTag).text(), c.two);
        EXPECT_EQ(screen->noteView()->text(), c.note);
        EXPECT_EQ(shownItems(), c.shown);
        stack(0)->popToRootViewControllerAnimated(false);
    }
}

// An error code and a reply that is not JSON end alike. The form shows its own message instead of
// the server's, and shows it once, since the whole toast history is compared.
TEST_F(AppointmentTermsTest, AFailedLoadSaysSoAndCloses)
{
    const std::vector<SampleReply> replies{
        SampleReply::json(Json{{"errcode", 5}, {"message", "登录已失效"}}),
        SampleReply::text("<html>oops</html>", 200, "text/html"),
    };
    for (const SampleReply& reply : replies) {
        platform::Toast::resetForTesting();
        server().server().setReply("GET", kTerms, reply);
        open();
        EXPECT_NE(top(0), screen);
        EXPECT_EQ(platform::Toast::history(), Names{"数据加载出错！"});
        EXPECT_FALSE(screen->scrollView()) << "no form without terms";
    }
}

// A price is the number its text begins with, or zero without one: 12.5元 goes out as 12.50 and abc
// as 0.00. Rounding turns 99.999 into 100.00. One zero may stand beside a positive price, two are
// refused, and a negative price is refused even beside a positive one.
TEST_F(AppointmentTermsTest, PricesGoOutAsDecimalsRoundedToCents)
{
    struct Case {
        std::string one, two;
        std::string sentOne, sentTwo; // empty: refused
    };
    const std::vector<Case> cases{
        {"", "50", "0.00", "50.00"},
        {"12.5元", "", "12.50", "0.00"},
        {"99.999", "abc", "100.00", "0.00"},
        {"0.004", "1", "0.00", "1.00"},
        {"", "", "", ""},
        {"0", "0.00", "", ""},
        {"abc", "", "", ""},
        {"-50", "50", "", ""},
        {"50", "-0.01", "", ""},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.one + " / " + c.two);
        platform::Toast::resetForTesting();
        retype(Terms::kOneToOneTag, c.one);
        retype(Terms::kTwoToTwoTag, c.two);
        const size_t before = sentTo(kUpdate).size();
        // The error code makes the server refuse the save, so the form stays open for the next
        // case; a successful save would close it.
        server().server().setReply("GET", kUpdate, SampleReply::json(Json{{"errcode", 9}, {"message", "未保存"}}));
        if (c.sentOne.empty()) {
            save();
            EXPECT_EQ(lastToast(), "请至少输入一种价格！");
            // Gives a request that should not exist the time to arrive before the count is
            // compared.
            settle();
            EXPECT_EQ(sentTo(kUpdate).size(), before);
            continue;
        }
        saveAndWait();
        const SampleRequest sent = sentTo(kUpdate).back();
        EXPECT_EQ(sent.queryValue("oneToOne"), c.sentOne);
        EXPECT_EQ(sent.queryValue("twoToTwo"), c.sentTwo);
        EXPECT_EQ(lastToast(), "未保存") << "a refusal keeps the screen";
        EXPECT_EQ(top(0), screen);
    }
}

TEST_F(AppointmentTermsTest, TheNoteIsNeededAndArrivesAsTyped)
{
    open();
    retypeNote("");
    save();
    EXPECT_EQ(lastToast(), "请填写个人说明在点击提交");
    settle();
    EXPECT_TRUE(sentTo(kUpdate).empty());

    // These signs have a meaning of their own in a query: unescaped, the & would end the value and
    // the + could be read as a space. The note arrives whole because the form encodes it.
    const std::string note = "周末 & 晚上=可约 #1 +2 100%";
    retypeNote(note);
    saveAndWait();
    const SampleRequest sent = sentTo(kUpdate).back();
    EXPECT_EQ(sent.queryValue("content"), note);
    EXPECT_EQ(sent.queryValue("accessToken"), coachToken);
    // The free times travel in one parameter, as a JSON list written out as text.
    EXPECT_EQ(sent.queryValue("times"), R"(["星期六、天     09:00至11:00"])");
    EXPECT_EQ(lastToast(), "保存成功");
    EXPECT_NE(top(0), screen);

    const Json kept = server().get(kTerms, {{"accessToken", coachToken}});
    EXPECT_EQ(kept["data"]["content"], note) << "the server keeps the terms";
}

TEST_F(AppointmentTermsTest, NoItemsGoOutAsAnEmptyList)
{
    serve(terms({{"times", Json::array()}}));
    open();
    saveAndWait();
    EXPECT_EQ(sentTo(kUpdate).back().queryValue("times"), "[]");
}

// The limit of five holds for showing and adding, not for what is kept. The sixth item has no row
// but must still go back to the server, or a save would drop it unseen.
TEST_F(AppointmentTermsTest, MoreThanFiveServerItemsShowFiveRefuseMoreAndAreAllSent)
{
    serve(terms({{"times", freeTimes(6)}}));
    open();
    EXPECT_EQ(shownItems().size(), 5u);
    tapAdd();
    EXPECT_EQ(lastToast(), "空闲时间最多添加五项");
    EXPECT_EQ(top(0), screen);
    saveAndWait();
    EXPECT_EQ(platform::parseJson(sentTo(kUpdate).back().queryValue("times")).value_or(Json()), freeTimes(6));
}

TEST_F(AppointmentTermsTest, AFreeTimeIsComposedOnItsOwnScreenAndDeletedHere)
{
    serve(terms({{"times", freeTimes(5)}}));
    open();
    // Delete tags run in step with the rows, so + 1 is the second item. Four are left, which makes
    // room for the one added next.
    platform::finger::tap(*screen->scrollView()->viewWithTag(Terms::kFirstDeleteTag + 1));
    EXPECT_EQ(shownItems(), (Names{"星期1     08:00至09:00", "星期3     08:00至09:00", "星期4     08:00至09:00",
                                   "星期5     08:00至09:00"}));
    tapAdd();
    auto item = std::dynamic_pointer_cast<QXPrivateTimeViewController>(top(0));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->textLabel()->text(), "添加空闲时间");
    tapOnTop("选取星期");
    // Picked as 三, 一 but written in the order of the week, as the new item's text below shows.
    confirmWeek({"三", "一"});
    tapOnTop("空闲开始时间");
    confirmTime();
    tapOnTop("空闲结束时间");
    confirmTime();
    shot("free-time-item");
    platform::finger::tap(*item->navView()->viewWithTag(QXPrivateTimeViewController::kConfirmTag));
    ASSERT_EQ(top(0), screen);
    EXPECT_EQ(shownItems().back(), "星期一、三     00:30至00:30");
    EXPECT_EQ(screen->kongXian().size(), 5u);

    saveAndWait();
    EXPECT_EQ(platform::parseJson(sentTo(kUpdate).back().queryValue("times")).value_or(Json()).back(), "星期一、三     00:30至00:30");
}

// Confirming asks for the day first, then the start, then the end, and the screen stays while one
// of them is missing. The end depends on the start, so without a start its picker does not open.
TEST_F(AppointmentTermsTest, TheItemScreenAsksForWhatIsMissingInOrder)
{
    open();
    tapAdd();
    auto item = std::dynamic_pointer_cast<QXPrivateTimeViewController>(top(0));
    ASSERT_TRUE(item);
    auto confirm = [&] { platform::finger::tap(*item->navView()->viewWithTag(QXPrivateTimeViewController::kConfirmTag)); };

    tapOnTop("空闲结束时间");
    EXPECT_EQ(lastToast(), "请先选择空闲开始时间！");
    EXPECT_FALSE(QXTimeChoose::current());
    confirm();
    EXPECT_EQ(lastToast(), "请选择空闲星期");
    tapOnTop("选取星期");
    confirmWeek({"天"});
    confirm();
    EXPECT_EQ(lastToast(), "请选择空闲开始时间！");
    tapOnTop("空闲开始时间");
    confirmTime("10:00");
    confirm();
    EXPECT_EQ(lastToast(), "请选择空闲结束时间！");
    EXPECT_EQ(top(0), item);

    // The end picker's earliest time is the chosen start. Moving the start to 12:00 would leave
    // the end of 11:00 before it, so the end is emptied; 12:30 lies after the start and is kept.
    tapOnTop("空闲结束时间");
    EXPECT_EQ(QXTimeChoose::current()->datePicker()->minimumDate(), platform::DateFormatter("HH:mm").parse("10:00"));
    confirmTime("11:00");
    tapOnTop("空闲开始时间");
    confirmTime("12:00");
    EXPECT_EQ(item->end(), "") << "an end before the new start is asked for again";
    tapOnTop("空闲结束时间");
    confirmTime("12:30");
    tapOnTop("空闲开始时间");
    confirmTime("12:00");
    EXPECT_EQ(item->end(), "12:30") << "an end after the start stays";

    // The item is complete by now, so it is the way out that decides, not a missing part.
    platform::finger::tap(*item->fhBut());
    EXPECT_EQ(top(0), screen);
    EXPECT_EQ(shownItems(), Names{"星期六、天     09:00至11:00"}) << "back hands nothing";
}

TEST_F(AppointmentTermsTest, ASecondSaveWhileTheFirstRunsSendsNothing)
{
    server().server().setReply("GET", kUpdate, heldReply(Json{{"errcode", 0}, {"message", "保存成功"}}));
    open();
    save();
    ASSERT_TRUE(runUntil([&] { return sentTo(kUpdate).size() == 1; }));
    // Called directly instead of tapped, so the test reaches the screen's own handler whether or
    // not a touch would get through during a save.
    screen->onClick(static_cast<platform::Button&>(*screen->navView()->viewWithTag(Terms::kSaveTag)));
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return top(0) != screen; }));
    settle();
    EXPECT_EQ(sentTo(kUpdate).size(), 1u);
}

// The reply is held until another screen lies on top. The save then ends as usual with its toast,
// but closing now would take away the screen opened in the meantime.
TEST_F(AppointmentTermsTest, ALateReplyStillSaysSoButClosesOnlyAScreenOnTop)
{
    server().server().setReply("GET", kUpdate, heldReply(Json{{"errcode", 0}, {"message", "保存成功"}}));
    open();
    save();
    ASSERT_TRUE(runUntil([&] { return sentTo(kUpdate).size() == 1; }));
    auto over = std::make_shared<QXLogViewController>();
    stack(0)->pushViewController(over, false);
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return !screen->isSaving(); }));
    EXPECT_EQ(lastToast(), "保存成功");
    EXPECT_EQ(top(0), over);
    // One screen at the bottom, the form and the one above it, so the form was not removed from
    // beneath either.
    EXPECT_EQ(stack(0)->viewControllers().size(), 3u);
}

} // namespace
