/*
 * Runs one set of checks on the details pages of a video course, an offline course and an
 * activity. Each kind is a struct of constants and functions, and the typed fixture hands its path
 * and sample data to the base fixture. The tests open the sample item, tap the bar and follow a
 * join through order, password check and payment to the reload. Replies set beforehand decide
 * which way that goes, and held ones let a test leave or cover the screen midway. Request counts
 * come from the log, so tests clear it once the page is open if only later requests matter.
 */
#include "tests/course/DetailsScreenTest.h"

#include "account/QXLoginViewController.h"
#include "activity/QXActivityDetailsViewController.h"
#include "app/QXLogViewController.h"
#include "chat/ChatViewController.h"
#include "common/QXData.h"
#include "course/offline/QXOfflineDetailsViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "platform/foundation/Log.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Label.h"
#include "tools/sampleserver/SampleActivities.h"
#include "tools/sampleserver/SampleOfflineCourses.h"
#include "tools/sampleserver/SampleVideoCourses.h"

#include <algorithm>

using platform::Json;
using sampleserver::SampleReply;

namespace {

// Joining asks these in turn: the order, whether a payment password is set, then the payment. An
// order that comes back with orderStatus true ends the chain after the first.
constexpr const char* kOrder = "/wapi/pay/generateOrders";
constexpr const char* kPasswordCheck = "/wapi/pay/IsSetPayPassWord";
constexpr const char* kPay = "/wapi/apple/app_BalancePay";

// What the video course, offline course and activity pages have in common: loading, the chat, and
// joining through the balance payment. Each kind names a paid item of the sample data, which the
// person has not joined, its publisher, the order type, and what the person's 100 coupons come to
// once it is paid.
struct CoachsCourse {
    static constexpr int kOrderType = 0;
    static constexpr SampleUser kOwner = SampleUser::Coach;
    // Text, because the chat screen is compared with it twice, as chatter and as userId.
    static constexpr const char* kOwnerId = "10002";
    static constexpr const char* kOwnerName = "李教练";
    static constexpr int kOwnerType = 1;
    static constexpr const char* kOwnMessage = "不能加入自己的课程！";
};

// The typed tests reach these members through TypeParam, so each kind must offer the same names or
// the tests do not compile.
struct VideoCourse : CoachsCourse {
    using Screen = QXCourseDetailsViewController;
    static constexpr const char* kDetails = "/wapi/details/detCourse";
    static constexpr const char* kCourse = "1033";
    // What is left of the 100 coupons: 70 here, 80 for the offline course and 85 for the activity,
    // so the items cost 30, 20 and 15.
    static constexpr int kCoinsAfter = 70;
    static void install(sampleserver::SampleServer& server) { sampleserver::installSampleVideoCourses(server); }
    // A member's lessons carry what they play.
    static void expectJoinedPage(Screen& screen)
    {
        for (const Json& lesson : screen.dataDic()["classS"])
            EXPECT_TRUE(lesson.contains("videoVu") || lesson.contains("videoDataApiUrl"));
    }
};

struct OfflineCourse : CoachsCourse {
    using Screen = QXOfflineDetailsViewController;
    static constexpr const char* kDetails = "/wapi/details/detOfflineCourse";
    static constexpr const char* kCourse = "2045";
    static constexpr int kCoinsAfter = 80;
    static void install(sampleserver::SampleServer& server) { sampleserver::installSampleOfflineCourses(server); }
    // A member's lesson numbers turn teal.
    static void expectJoinedPage(Screen& screen)
    {
        // The cast makes sure that the view found is a label, which has a text colour. ASSERT_TRUE
        // needs a void function and returns from this helper only, not from the test that calls
        // it.
        auto first = std::dynamic_pointer_cast<platform::Label>(platform::finger::findViewWithText(*screen.view(), "第1课时"));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->textColor(), QXData::readStr("24C3BE"));
    }
};

// Takes nothing from CoachsCourse: the publisher is a venue, and the order type, owner type and
// refusal text differ as well.
struct Activity {
    using Screen = QXActivityDetailsViewController;
    static constexpr const char* kDetails = "/wapi/details/activityDetails";
    static constexpr const char* kCourse = "3007";
    static constexpr int kCoinsAfter = 85;
    static constexpr int kOrderType = 2;
    static constexpr SampleUser kOwner = SampleUser::Venue;
    static constexpr const char* kOwnerId = "10003";
    static constexpr const char* kOwnerName = "精武武馆";
    static constexpr int kOwnerType = 2;
    static constexpr const char* kOwnMessage = "不能购买自己活动！";
    static void install(sampleserver::SampleServer& server) { sampleserver::installSampleActivities(server); }
    // Only the ask button is left, over the whole bar.
    static void expectJoinedPage(Screen& screen)
    {
        auto bar = screen.view()->viewWithTag(Screen::kBottomBarTag);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->viewWithTag(Screen::kChatTag)->frame().width(), 375);
        EXPECT_TRUE(platform::finger::findViewWithText(*bar, "咨询活动主办方"));
    }
};

// Base members need this-> here and in the tests, because the base depends on the template
// parameter and plain names are not looked up in it.
template <class Course>
class DetailsPageTest : public DetailsScreenTest<typename Course::Screen> {
protected:
    using Screen = typename Course::Screen;
    DetailsPageTest() : DetailsScreenTest<Screen>(Course::kDetails, Course::install) {}

    void join() { this->tapBar(Screen::kJoinTag); }
};

// gtest puts these names into the suite names in place of a bare index. Whatever is neither of the
// first two is called Activity, so a fourth kind needs a branch of its own.
struct CourseName {
    template <class Course>
    static std::string GetName(int)
    {
        return std::is_same_v<Course, VideoCourse> ? "Video" : std::is_same_v<Course, OfflineCourse> ? "Offline" : "Activity";
    }
};
using Courses = ::testing::Types<VideoCourse, OfflineCourse, Activity>;
TYPED_TEST_SUITE(DetailsPageTest, Courses, CourseName);

// ---- loading

TYPED_TEST(DetailsPageTest, ARefusedEmptyOrUnreadableAnswerClosesTheScreen)
{
    // A refusal shows the server's own message. An empty object, an array in place of an object
    // and a missing data share one general message, and the HTML page with status 500 gets the
    // network one.
    const std::vector<std::pair<SampleReply, std::string>> cases{
        {SampleReply::json(Json{{"errcode", 31}, {"message", "课程不存在"}}), "课程不存在"},
        {SampleReply::json(successBody(Json::object())), "访问出错！"},
        {SampleReply::json(successBody(Json::array({1}))), "访问出错！"},
        {SampleReply::json(Json{{"errcode", 0}, {"message", "成功"}}), "访问出错！"},
        {SampleReply::text("<html>oops</html>", 500, "text/html"), "访问出错，或者没有网络!"},
    };
    for (const auto& [reply, message] : cases) {
        SCOPED_TRACE(message);
        this->server().server().setReply("GET", TypeParam::kDetails, reply);
        auto details = this->open(TypeParam::kCourse);
        this->advance(1);
        EXPECT_NE(this->top(0), details);
        EXPECT_EQ(platform::Toast::visibleText(), message) << "still shown once the screen has gone";
        // Gives the toast time to go. Three cases in a row expect the same text, so a leftover
        // could pass for the next one.
        this->advance(3);
    }
}

TYPED_TEST(DetailsPageTest, AnAnswerForACoveredScreenOnlySaysSo)
{
    this->server().server().setReply("GET", TypeParam::kDetails, heldReply(Json{{"errcode", 31}, {"message", "课程不存在"}}));
    // The details reply is held, so the screen is pushed by hand and covered only once its request
    // is out.
    auto details = this->make(TypeParam::kCourse);
    this->stack(0)->pushViewController(details, false);
    ASSERT_TRUE(this->runUntil([&] { return this->sentTo(TypeParam::kDetails).size() == 1; }));
    auto cover = std::make_shared<QXLogViewController>();
    this->stack(0)->pushViewController(cover, false);
    this->server().server().releaseHeld();
    ASSERT_TRUE(this->runUntil([] { return !platform::Toast::history().empty(); }));
    this->advance(1);
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"课程不存在"});
    EXPECT_EQ(this->top(0), cover);
    // The bottom screen, the details and the cover: a refusal closes the details screen when it is
    // on top, but not from beneath another.
    EXPECT_EQ(this->stack(0)->viewControllers().size(), 3u);
}

TYPED_TEST(DetailsPageTest, AReloadKeepsTheReaderWhereTheyWere)
{
    this->open(TypeParam::kCourse);
    // The offset of 150 has to survive downData(). The single scroll view at the end shows that
    // the new page took the place of the old one instead of lying over it.
    ASSERT_TRUE(platform::finger::scroll(*this->screen->scrollView(), {0, 150}));
    this->screen->downData();
    this->awaitReload();
    EXPECT_EQ(this->screen->scrollView()->contentOffset(), (platform::Point{0, 150}));
    EXPECT_EQ(platform::finger::findViewsOfType<platform::ScrollView>(*this->screen->view()).size(), 1u);
}

// ---- the chat

TYPED_TEST(DetailsPageTest, ChatOpensTheConversationWithThePublisher)
{
    this->open(TypeParam::kCourse);
    this->tapBar(TypeParam::Screen::kChatTag);
    auto chat = std::dynamic_pointer_cast<ChatViewController>(this->top(0));
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), TypeParam::kOwnerId);
    EXPECT_EQ(chat->conversationType(), 0);
    EXPECT_EQ(chat->titStr(), TypeParam::kOwnerName);
    EXPECT_EQ(chat->userId(), TypeParam::kOwnerId);
    // The publisher's kind goes along: 1 for the coach, 2 for the venue.
    EXPECT_EQ(chat->type(), TypeParam::kOwnerType);
}

TYPED_TEST(DetailsPageTest, LoggedOutJoinAndChatAskForTheLogin)
{
    this->logOut();
    this->open(TypeParam::kCourse);
    for (int tag : {TypeParam::Screen::kJoinTag, TypeParam::Screen::kChatTag}) {
        this->tapBar(tag);
        auto login = std::dynamic_pointer_cast<QXLoginViewController>(this->top(0));
        ASSERT_TRUE(login) << tag;
        EXPECT_EQ(login->fhController(), this->screen);
        this->stack(0)->popViewControllerAnimated(false);
    }
    // A stray order would need time to reach the server, so the log is read only after a while.
    this->advance(1);
    EXPECT_TRUE(this->sentTo(kOrder).empty());
}

TYPED_TEST(DetailsPageTest, ThePublisherCanNeitherJoinNorChatWithThemselves)
{
    this->logInAs(TypeParam::kOwner);
    this->open(TypeParam::kCourse);
    this->join();
    this->tapBar(TypeParam::Screen::kChatTag);
    // The toasts stand in the order of the taps. The first text depends on the kind, the second
    // does not.
    EXPECT_EQ(platform::Toast::history(), (std::vector<std::string>{TypeParam::kOwnMessage, "不能给自己发消息！"}));
    EXPECT_EQ(this->top(0), this->screen);
    this->advance(1);
    EXPECT_TRUE(this->sentTo(kOrder).empty());
}

// ---- joining

TYPED_TEST(DetailsPageTest, SettingThePasswordThenPayingJoinsTheCourse)
{
    this->open(TypeParam::kCourse);
    // Drops the first page load from the log, so the one details request counted at the end is the
    // reload. Log capture starts before the first tap and so spans the order, the new password and
    // the payment.
    this->server().server().clearLog();
    platform::Log::startCapture();
    this->join();
    ASSERT_TRUE(this->runUntil([&] { return this->popUp() != nullptr; }));
    EXPECT_EQ(this->popUp()->starte(), QXPayPasswordView::SetNew);
    EXPECT_EQ(this->sentTo(kOrder).at(0).query, "accessToken=" + this->personToken + "&type=" + std::to_string(TypeParam::kOrderType) +
                                                    "&id=" + TypeParam::kCourse);

    // Two entries set the password and a third one, in the Input state, pays. Its &, = and # would
    // cut the query apart if they were sent unescaped.
    this->keys("a&=#5");
    this->keys("a&=#5");
    ASSERT_TRUE(this->runUntil([&] { return this->popUp() && this->popUp()->starte() == QXPayPasswordView::Input; }));
    EXPECT_EQ(platform::Toast::history().back(), "设置成功");
    this->keys("a&=#5");
    EXPECT_FALSE(this->popUp());
    this->awaitReload();
    this->awaitIdle();

    auto& screen = *this->screen;
    EXPECT_TRUE(screen.isJiaru());
    EXPECT_FALSE(this->bar()->viewWithTag(TypeParam::Screen::kJoinTag));
    TypeParam::expectJoinedPage(screen);
    EXPECT_EQ(platform::Toast::history().back(), "支付成功");
    // The rebuilt page does not cover the toast.
    auto toast = platform::Toast::visibleToast();
    ASSERT_TRUE(toast);
    const auto& layers = toast->superview()->subviews();
    // Later subviews lie above earlier ones, so the toast must come after the scroll view. If the
    // scroll view were not in the same parent, find would give end() and the check would fail.
    EXPECT_GT(std::find(layers.begin(), layers.end(), toast), std::find(layers.begin(), layers.end(), screen.scrollView()));

    const auto pay = this->sentTo(kPay);
    ASSERT_EQ(pay.size(), 1u);
    EXPECT_EQ(pay[0].query, "accessToken=" + this->personToken + "&orderId=" + screen.orderId() + "&payPwd=a%26%3D%235");
    // The password is looked for as typed and as escaped, since a logged query would hold the
    // second form.
    for (const std::string& secret : {std::string("a&=#5"), std::string("a%26%3D%235"), this->personToken})
        EXPECT_FALSE(platform::Log::capturedContains(secret)) << secret;
    // The coupon count is stored some time after the payment, so the test waits for the key before
    // it compares the amount.
    ASSERT_TRUE(this->runUntil([&] { return this->defaults().dictionaryForKey("QX_userinfo").contains("coin"); }));
    EXPECT_EQ(this->defaults().dictionaryForKey("QX_userinfo")["coin"], TypeParam::kCoinsAfter);
    EXPECT_EQ(this->sentTo(TypeParam::kDetails).size(), 1u);
}

TYPED_TEST(DetailsPageTest, ARefusedPaymentOnlySaysSo)
{
    this->open(TypeParam::kCourse);
    this->join();
    ASSERT_TRUE(this->runUntil([&] { return this->popUp() != nullptr; }));
    this->keys("12345");
    this->keys("12345");
    ASSERT_TRUE(this->runUntil([&] { return this->popUp() && this->popUp()->starte() == QXPayPasswordView::Input; }));
    // Cleared once the password is set and before the wrong one is typed. The empty lists below
    // then show that a refusal starts neither a reload nor a fetch of the user's data, and the
    // single order at the end is the second one.
    this->server().server().clearLog();
    this->keys("54321");
    this->awaitIdle();
    EXPECT_EQ(platform::Toast::history().back(), "支付密码错误");
    EXPECT_FALSE(this->screen->isJiaru());
    EXPECT_TRUE(this->sentTo(TypeParam::kDetails).empty());
    EXPECT_TRUE(this->sentTo("/wapi/user/userInfo").empty());

    // A new tap makes a new order.
    this->join();
    ASSERT_TRUE(this->runUntil([&] { return this->popUp() != nullptr; }));
    // A password exists by now, so the pop-up goes straight to Input.
    EXPECT_EQ(this->popUp()->starte(), QXPayPasswordView::Input);
    EXPECT_EQ(this->sentTo(kOrder).size(), 1u);
}

TYPED_TEST(DetailsPageTest, AnOrderThatNeedsNoPaymentReloadsOnce)
{
    // With orderStatus true there is nothing to pay: the page shows the message of the reply and
    // reloads without asking about a password.
    this->server().server().setReply("GET", kOrder, SampleReply::json(Json{{"errcode", 0}, {"message", "您已加入该课程"},
                                                                             {"data", {{"orderStatus", true}}}}));
    this->open(TypeParam::kCourse);
    this->server().server().clearLog();
    this->join();
    this->awaitReload();
    this->advance(1);
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"您已加入该课程"});
    EXPECT_EQ(this->sentTo(TypeParam::kDetails).size(), 1u);
    EXPECT_TRUE(this->sentTo(kPasswordCheck).empty());
}

TYPED_TEST(DetailsPageTest, ASecondTapWhileTheOrderRunsDoesNothing)
{
    this->server().server().setReply("GET", kOrder, heldReply(successBody({{"orderStatus", false}, {"orderId", "9"}})));
    this->open(TypeParam::kCourse);
    this->join();
    // The overlay takes the finger's second tap; the button's action itself does nothing either.
    this->join();
    // Calls the action directly, past the overlay, so this checks that the screen itself refuses a
    // second order while the first is held.
    this->screen->onClick(static_cast<platform::Button&>(*this->bar()->viewWithTag(TypeParam::Screen::kJoinTag)));
    ASSERT_TRUE(this->runUntil([&] { return this->sentTo(kOrder).size() == 1; }));
    this->server().server().releaseHeld();
    ASSERT_TRUE(this->runUntil([&] { return this->popUp() != nullptr; }));
    this->advance(1);
    EXPECT_EQ(this->sentTo(kOrder).size(), 1u);
    EXPECT_EQ(this->screen->orderId(), "9");
}

TYPED_TEST(DetailsPageTest, LeavingWhileThePasswordCheckRunsShowsNoPopUp)
{
    this->server().server().setReply("GET", kPasswordCheck, heldReply(successBody(false)));
    this->open(TypeParam::kCourse);
    this->join();
    // Leaving any earlier would cut the chain at the order reply, which is the case of the next
    // test.
    ASSERT_TRUE(this->runUntil([&] { return this->sentTo(kPasswordCheck).size() == 1; }));
    // The overlay covers the screen, back button included; the app itself takes the user away.
    this->stack(0)->popViewControllerAnimated(false);
    this->server().server().releaseHeld();
    this->awaitIdle();
    EXPECT_FALSE(this->popUp());
}

TYPED_TEST(DetailsPageTest, AnOrderReplyForALeftScreenAsksForNoPassword)
{
    // On an open screen orderStatus false leads on to the password check. Once the screen has been
    // left the chain stops here, though the message of the reply still shows as a toast.
    this->server().server().setReply("GET", kOrder, heldReply(successBody({{"orderStatus", false}, {"orderId", "9"}})));
    this->open(TypeParam::kCourse);
    this->join();
    ASSERT_TRUE(this->runUntil([&] { return this->sentTo(kOrder).size() == 1; }));
    this->stack(0)->popViewControllerAnimated(false);
    this->server().server().releaseHeld();
    this->awaitIdle();
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"成功"});
    EXPECT_TRUE(this->sentTo(kPasswordCheck).empty());
    EXPECT_FALSE(this->popUp());
}

} // namespace
