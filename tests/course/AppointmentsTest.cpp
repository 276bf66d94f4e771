/*
 * Walks through booking a coach, from the coach's home page to the coach's list of received
 * bookings, by taps and typing on the launched app with the sample server behind it. The fixture's
 * helpers move one stage on and keep the screen they reached in a shared pointer, which the next
 * helper then works on. A booking runs through openHomePage, the tap on the appointment button,
 * openBookingFromChat, fill and submit, in that order. Results are read from the top screen, its
 * labels, the toasts and the requests the server logged. Tests that choose a date set a manual
 * clock before they open a screen, so the pickers start from a known day.
 */
#include "tests/course/CoachScreensTest.h"

#include "chat/ChatViewController.h"
#include "course/offline/QXAppointmentToViewController.h"
#include "course/offline/QXChooseTimeViewController.h"
#include "course/offline/QXPrivateCell.h"
#include "course/offline/QXPrivateViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "social/QXPersonalHomePageViewController.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

constexpr const char* kBookingList = "/wapi/private/AppointmentList";
// A booking goes out as a GET with its fields in the query, so replies for it are set under "GET"
// and the checks read the query.
constexpr const char* kAddBooking = "/wapi/private/addAppointment";
using Booking = QXAppointmentToViewController;
using Names = std::vector<std::string>;

// 2016-05-20 10:00 in Shanghai: the booking's date picker starts from that day.
constexpr double kBookingDay = 1463709600;

// The four pointers at the end are empty until a helper fills them: cell needs openBookings first,
// and field, chooseTime, fill and submit need openBookingFromChat.
class AppointmentsTest : public CoachScreensTest {
protected:
    std::shared_ptr<QXPrivateViewController> openBookings()
    {
        // Waits until the first page has stopped loading and then lays out, so that the table has
        // its cells when a test reads them. The wait is an EXPECT because a gtest ASSERT cannot
        // stand in a function that returns a value.
        bookings = push(std::make_shared<QXPrivateViewController>());
        EXPECT_TRUE(runUntil([&] { return !bookings->list()->page().isLoading(); }));
        delegate->window()->layoutIfNeeded();
        return bookings;
    }
    std::shared_ptr<QXPrivateCell> cell(int row)
    {
        // Rows may have changed since the last layout, so it is brought up to date first. The
        // result is null if the row has no QXPrivateCell.
        delegate->window()->layoutIfNeeded();
        return std::dynamic_pointer_cast<QXPrivateCell>(bookings->list()->tableView()->cellForRowAtIndexPath({0, row}));
    }

    // A coach's home page, the chat it opens and the booking the chat opens, each by its button.
    void openBookingFromHomePage(const std::string& coachId)
    {
        openHomePage(coachId);
        // The page is scrolled to its end first, to bring the button under the finger before the
        // tap.
        platform::finger::scroll(*home->scrollView(), home->scrollView()->maximumContentOffset());
        platform::finger::tap(*home->scrollView()->viewWithTag(QXPersonalHomePageViewController::kAppointmentTag));
        openBookingFromChat();
    }
    // The coach's page with an appointment offer, loaded.
    void openHomePage(const std::string& coachId)
    {
        // The reply has to be in place before the push, because the page asks for its details once
        // it is opened. It is set for the path alone, so the page's id and the one in the reply
        // must be kept equal here.
        serveCoach(coachId);
        auto page = std::make_shared<QXPersonalHomePageViewController>();
        page->setUserId(coachId);
        // Type 1 is the one that gets the appointment button; the test of the types 0 and 2 finds
        // none, with the same reply.
        page->setType(1);
        home = push(page);
        settle();
    }
    void serveCoach(const std::string& coachId)
    {
        const Json offer{{"times", {"周六上午"}}, {"oneToOne", 100}, {"twoToTwo", 0}, {"content", ""}};
        server().server().setReply("GET", "/wapi/details/userDetails",
                                   SampleReply::answer(0, "成功", Json{{"userinfo", {{"userId", coachId}, {"userType", 1}, {"nickname", "王教练"}}},
                                                                     {"private_appointment", offer}}));
    }
    void openBookingFromChat()
    {
        // A failed ASSERT leaves this helper but not the test that called it, and booking then
        // keeps the value it had.
        chat = std::dynamic_pointer_cast<ChatViewController>(top(0));
        ASSERT_TRUE(chat);
        platform::finger::tap(*chat->navView()->viewWithTag(ChatViewController::kAppointmentTag));
        booking = std::dynamic_pointer_cast<Booking>(top(0));
        ASSERT_TRUE(booking);
    }
    platform::TextField& field(int tag) { return *booking->field(tag); }
    // Takes the day as yyyy-MM-dd and the times as HH:mm, the formats the confirm helpers parse.
    // They work on the sheet that is open at the moment, so one sheet is confirmed before the next
    // row is tapped.
    void chooseTime(const std::string& day, const std::string& start, const std::string& end)
    {
        platform::finger::tap(field(Booking::kTimeTag));
        auto editor = std::dynamic_pointer_cast<QXChooseTimeViewController>(top(0));
        ASSERT_TRUE(editor);
        tapOnTop("预约日期");
        confirmDay(day);
        tapOnTop("预约开始时间");
        confirmTime(start);
        tapOnTop("预约结束时间");
        confirmTime(end);
        // The confirm button is found by tag in the editor's navigation view, which is why the
        // editor was kept above.
        platform::finger::tap(*editor->navView()->viewWithTag(QXChooseTimeViewController::kConfirmTag));
    }
    // Leaves the booking ready to submit. The fixed day and times come back in later checks as
    // "2016-06-01  09:00至10:00", with two spaces after the day.
    void fill(const std::string& name, const std::string& phone)
    {
        ASSERT_TRUE(platform::finger::type(field(Booking::kNameTag), name));
        ASSERT_TRUE(platform::finger::type(field(Booking::kPhoneTag), phone));
        chooseTime("2016-06-01", "09:00", "10:00");
    }
    // Taps and returns without waiting for a reply, so a test can tap twice or go back while the
    // request is under way.
    void submit() { platform::finger::tap(*booking->navView()->viewWithTag(Booking::kSubmitTag)); }

    std::shared_ptr<QXPrivateViewController> bookings;
    std::shared_ptr<QXPersonalHomePageViewController> home;
    std::shared_ptr<ChatViewController> chat;
    std::shared_ptr<Booking> booking;
};

// ---- bookings received

TEST_F(AppointmentsTest, TheCoachSeesTheBookingsAndOpensTheBookersHomePage)
{
    openBookings();
    EXPECT_EQ(bookings->textLabel()->text(), "私人预约");
    // The raw query is compared, so the order of the parameters counts too. With no request
    // logged, at(0) throws and the test fails.
    EXPECT_EQ(sentTo(kBookingList).at(0).query, "accessToken=" + coachToken + "&page=1&pageSize=20");
    ASSERT_EQ(bookings->list()->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(cell(0)->nameLab()->text(), "王教练");
    EXPECT_EQ(cell(0)->contLab()->text(), "2026-12-20  09:00至10:00");
    EXPECT_EQ(cell(1)->nameLab()->text(), "豆豆妈妈");
    EXPECT_EQ(bookings->list()->tableView()->rectForRowAtIndexPath({0, 1}).height(), 85);
    shot("appointments-received");

    tapTableRow(*delegate->window(), *bookings->list()->tableView(), 0);
    auto page = std::dynamic_pointer_cast<QXPersonalHomePageViewController>(top(0));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->userId(), "10005") << "a numeric id goes on as text";
    EXPECT_EQ(page->type(), 1);
}

TEST_F(AppointmentsTest, ItsMessageButtonOpensTheChatWithTheBooker)
{
    openBookings();
    platform::finger::tap(*cell(0)->msgBut());
    auto opened = std::dynamic_pointer_cast<ChatViewController>(top(0));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->chatter(), "10005");
    EXPECT_EQ(opened->conversationType(), 0);
    EXPECT_EQ(opened->titStr(), "王教练");
    EXPECT_EQ(opened->userId(), "10005");
    EXPECT_EQ(opened->type(), 1);
    // A chat opened from the list carries no appointment mark and has no booking button; the one
    // opened from a coach's home page has both.
    EXPECT_EQ(opened->appointment(), "");
    EXPECT_FALSE(opened->navView()->viewWithTag(ChatViewController::kAppointmentTag));
}

TEST_F(AppointmentsTest, ACallDialsOnlyTheDigitsOfTheNumberTyped)
{
    // Digits are kept, and so is a plus that comes before the first of them: " +1 (555) 010-9999"
    // becomes +15550109999, while "0086+10" loses its plus and becomes 008610. Without a single
    // digit the result is empty, even for "+".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"+86 138-0000 0001#", "tel://+8613800000001"},
        {"13800000001", "tel://13800000001"},
        {" +1 (555) 010-9999", "tel://+15550109999"},
        {"0086+10", "tel://008610"},
        {"电话: 139 0000 0005", "tel://13900000005"},
        {"abc", ""},
        {"+", ""},
        {"", ""},
    };
    for (const auto& [phone, url] : cases)
        EXPECT_EQ(QXPrivateViewController::telURL(phone), url) << '"' << phone << '"';

    // One row has a number to clean up and the other has text without digits, so both outcomes are
    // also seen through the button.
    server().server().setReply("GET", kBookingList, SampleReply::json(successBody({{"pageCount", 1},
                                                                   {"pageList", Json::array({{{"userName", "甲"}, {"phone", "+86 138-0000 0001#"}},
                                                                                             {{"userName", "乙"}, {"phone", "没有"}}})}})));
    openBookings();
    // This is a reference to the application's own list, so it grows as the buttons are tapped.
    // The size is noted first, so URLs opened earlier do not matter.
    auto& opened = platform::Application::shared().openedURLs();
    const size_t before = opened.size();
    platform::finger::tap(*cell(0)->phoneBut());
    ASSERT_EQ(opened.size(), before + 1);
    EXPECT_EQ(opened.back(), "tel://+8613800000001");
    platform::finger::tap(*cell(1)->phoneBut());
    EXPECT_EQ(opened.size(), before + 1) << "a number without digits opens nothing";
}

// ---- the road to the booking

TEST_F(AppointmentsTest, OnlyACoachsHomePageOffersTheBookingChat)
{
    // The served user is a coach with an offer in both rounds, so it is the type set on the page
    // that keeps the button away.
    serveCoach("10005");
    for (int type : {0, 2}) {
        auto page = std::make_shared<QXPersonalHomePageViewController>();
        page->setType(type);
        page->setUserId("10005");
        push(page);
        settle();
        EXPECT_FALSE(page->view()->viewWithTag(QXPersonalHomePageViewController::kAppointmentTag)) << type;
        EXPECT_EQ(QXPersonalHomePageViewController::share(), page) << "the page loaded last";
    }
    openBookingFromHomePage("10005");
    // The chat and the booking now lie above it, and share() still gives the home page.
    EXPECT_EQ(QXPersonalHomePageViewController::share(), home);
    EXPECT_EQ(chat->chatter(), "10005");
    EXPECT_EQ(chat->userId(), "10005");
    EXPECT_EQ(chat->appointment(), "appointment");
    EXPECT_EQ(booking->userId(), "10005");
    EXPECT_EQ(booking->textLabel()->text(), "私人预约");
    shot("appointment-booking");
}

TEST_F(AppointmentsTest, TheBookingChecksItsFieldsInOrder)
{
    // One submit brings one toast, for the first field that is not filled in: name, then phone,
    // then time.
    openBookingFromHomePage("10005");
    submit();
    EXPECT_EQ(platform::Toast::history(), Names{"请输入称呼！"});
    ASSERT_TRUE(platform::finger::type(field(Booking::kNameTag), "小王"));
    submit();
    EXPECT_EQ(lastToast(), "请输入电话！");
    // The phone field is asked for text, not for digits: "abc" gets past it and the next toast is
    // about the time.
    ASSERT_TRUE(platform::finger::type(field(Booking::kPhoneTag), "abc"));
    submit();
    EXPECT_EQ(lastToast(), "请选择时间！");
    // Gives a request time to reach the server before the log is checked for having none.
    settle();
    EXPECT_TRUE(sentTo(kAddBooking).empty());
    EXPECT_EQ(top(0), booking);
}

TEST_F(AppointmentsTest, TheTimeFieldOpensTheEditorInsteadOfTheKeyboard)
{
    platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>(kBookingDay));
    openBookingFromHomePage("10005");
    platform::finger::tap(field(Booking::kTimeTag));
    EXPECT_FALSE(field(Booking::kTimeTag).isFirstResponder());
    auto editor = std::dynamic_pointer_cast<QXChooseTimeViewController>(top(0));
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isHd());
    EXPECT_TRUE(editor->isSr());
    // Goes back without confirming, because chooseTime taps the field itself and opens an editor
    // of its own.
    platform::finger::tap(*editor->fhBut());

    chooseTime("2016-06-01", "09:00", "10:00");
    ASSERT_EQ(top(0), booking);
    EXPECT_EQ(field(Booking::kTimeTag).text(), "2016-06-01  09:00至10:00");
    chooseTime("2016-06-02", "18:30", "20:00");
    EXPECT_EQ(field(Booking::kTimeTag).text(), "2016-06-02  18:30至20:00") << "a second choice replaces the first";
}

TEST_F(AppointmentsTest, ABookingSendsWhatWasTypedAndReturnsToTheHomePage)
{
    platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>(kBookingDay));
    openBookingFromHomePage("10005");
    // The characters &, =, +, # and the space have a meaning in a URL. Unless they are escaped,
    // the server would read other pairs than the ones typed. The phone is sent as typed, unlike
    // the number that telURL makes for dialling.
    fill("王&小=明", "+86 138-0000 0001#");
    submit();
    ASSERT_TRUE(runUntil([&] { return top(0) == home; }));
    const auto sent = sentTo(kAddBooking);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryPairs,
              (platform::QueryPairs{{"accessToken", coachToken}, {"userName", "王&小=明"},
                                    {"phone", "+86 138-0000 0001#"}, {"time", "2016-06-01  09:00至10:00"}, {"userId", "10005"}}));
    EXPECT_EQ(lastToast(), "预约成功");
    // The two left are the tab's root and the coach's home page.
    EXPECT_EQ(stack(0)->viewControllers().size(), 2u) << "the chat and the booking closed";
}

TEST_F(AppointmentsTest, WithTheHomePageGoneTheBookingReturnsToTheChat)
{
    platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>(kBookingDay));
    // The steps are taken one by one here, because another page has to come between the chat and
    // the booking.
    openHomePage("10005");
    platform::finger::scroll(*home->scrollView(), home->scrollView()->maximumContentOffset());
    platform::finger::tap(*home->scrollView()->viewWithTag(QXPersonalHomePageViewController::kAppointmentTag));
    // From the chat the user opens another home page and closes it again.
    auto other = std::make_shared<QXPersonalHomePageViewController>();
    other->setType(1);
    // share() gives the page loaded last, which is now this one. After the pop it is off the
    // stack, though this variable still holds it, and the booking has no such page to return to.
    push(other);
    stack(0)->popViewControllerAnimated(false);
    openBookingFromChat();
    fill("小王", "13800000001");
    submit();
    // Waits for the booking to leave the top, not for the chat to arrive, so that a return to a
    // wrong screen shows in the next check.
    ASSERT_TRUE(runUntil([&] { return top(0) != booking; }));
    EXPECT_EQ(top(0), chat);
    EXPECT_EQ(lastToast(), "预约成功");
}

TEST_F(AppointmentsTest, ASecondTapWhileBookingSendsOneRequest)
{
    platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>(kBookingDay));
    // The server keeps this reply back until releaseHeld, so the second tap surely falls while the
    // first request is unanswered.
    server().server().setReply("GET", kAddBooking, heldReply(Json{{"errcode", 0}, {"message", "预约成功"}}));
    openBookingFromHomePage("10005");
    fill("小王", "13800000001");
    submit();
    submit();
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return top(0) == home; }));
    // A second request could still be on its way when the home page is back, so things settle
    // before the count.
    settle();
    EXPECT_EQ(sentTo(kAddBooking).size(), 1u);
}

TEST_F(AppointmentsTest, ARefusedBookingKeepsWhatWasTyped)
{
    platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>(kBookingDay));
    server().server().setReply("GET", kAddBooking, SampleReply::json(Json{{"errcode", 9}, {"message", "教练暂不接受预约"}}));
    openBookingFromHomePage("10005");
    fill("小王", "13800000001");
    submit();
    // A refusal changes no screen, so the end of sending is what can be waited for.
    ASSERT_TRUE(runUntil([&] { return !booking->isSending(); }));
    EXPECT_EQ(lastToast(), "教练暂不接受预约");
    EXPECT_EQ(top(0), booking);
    EXPECT_EQ(field(Booking::kNameTag).text(), "小王");
    EXPECT_EQ(field(Booking::kTimeTag).text(), "2016-06-01  09:00至10:00");
}

TEST_F(AppointmentsTest, AReplyAfterTheUserWentBackOnlyToasts)
{
    platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>(kBookingDay));
    server().server().setReply("GET", kAddBooking, heldReply(Json{{"errcode", 0}, {"message", "预约成功"}}));
    openBookingFromHomePage("10005");
    fill("小王", "13800000001");
    submit();
    // The request has to be at the server before the user goes back, or the test would not be
    // about a late reply.
    ASSERT_TRUE(runUntil([&] { return sentTo(kAddBooking).size() == 1; }));
    platform::finger::tap(*booking->fhBut());
    ASSERT_EQ(top(0), chat);
    // Drops the test's own hold on the screen, which would otherwise keep it alive until the reply
    // comes.
    booking.reset();
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return lastToast() == "预约成功"; }));
    EXPECT_EQ(top(0), chat);
}

TEST_F(AppointmentsTest, TheCoachBookedSeesTheBooking)
{
    platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>(kBookingDay));
    // SetUp logged the coach in; the booking is made by another user, and the coach logs in again
    // afterwards to read it.
    logInAs(SampleUser::Person);
    openBookingFromHomePage("10002");
    fill("豆豆爸爸", "13800000001");
    submit();
    ASSERT_TRUE(runUntil([&] { return top(0) == home; }));
    logInAs(SampleUser::Coach);
    openBookings();
    // The sample server starts with two bookings and puts the new one first.
    ASSERT_EQ(bookings->list()->rows().size(), 3u);
    EXPECT_EQ(cell(0)->nameLab()->text(), "豆豆爸爸");
    // The booking was sent with the coach's id 10002, but the coach's list names the person who
    // booked, 10001.
    EXPECT_EQ(bookings->list()->rows()[0]["userId"], "10001");
    EXPECT_EQ(bookings->list()->rows()[0]["userType"], 0);
}

} // namespace
