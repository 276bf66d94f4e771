#include "tests/shell/LaunchedAppTest.h"

#include "account/QXLoginViewController.h"
#include "app/QXLogViewController.h"
#include "chat/ChatViewController.h"
#include "common/CircleProgressView.h"
#include "common/QXData.h"
#include "common/QXShare.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "course/video/QXLookVideoViewController.h"
#include "payment/QXPayPasswordView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/Responder.h"
#include "social/QXCommentsToViewController.h"
#include "social/QXCourseCommentsViewController.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleVideoCourses.h"
#include "tools/sampleserver/SampleWallet.h"

#include <algorithm>
#include <functional>

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

constexpr const char* kDetails = "/wapi/details/detCourse";
constexpr const char* kPlayUrls = "/wapi/videoCourse/videoData";
constexpr const char* kOrder = "/wapi/pay/generateOrders";
constexpr const char* kCheck = "/wapi/pay/IsSetPayPassWord";
constexpr const char* kPay = "/wapi/apple/app_BalancePay";

// A course as the server describes it, for the cases that shape the page themselves.
Json course(Json changes = Json::object())
{
    Json data{{"id", "7"}, {"name", "散打基础"}, {"price", 30}, {"videoNum", 1}, {"level", 1}, {"longTime", "10分钟"},
              {"participants", 12}, {"isbaoming", false}, {"userId", "10002"}, {"userType", 1},
              {"coachName", "李教练"}, {"coachContent", "二十年教龄"}, {"coachgreatRate", 96}, {"coachpeopreNum", 8},
              {"coachLabel", Json::array()}, {"courseContent", "从步法练起"}, {"courseLabel", Json::array()},
              {"commentsNum", 0}, {"comments", Json::array()},
              {"classS", Json::array({{{"className", "步法"}, {"times", 150}, {"classId", "71"}}})}};
    data.update(changes);
    return data;
}

class CourseDetailsTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        sampleserver::installSampleAccounts(server().server());
        sampleserver::installSampleWallet(server().server());
        sampleserver::installSampleVideoCourses(server().server());
        launch();
        as("sample-token-person", "10001");
    }

    void as(const std::string& token, const std::string& userId)
    {
        defaults().setString("accessToken", token);
        defaults().setString("userId", userId);
    }
    void serveDetails(const Json& data) { server().server().setReply("GET", kDetails, SampleReply::json(successBody(data))); }

    // Pushed as the training hub pushes it; back once the page is built (or the screen has gone).
    std::shared_ptr<QXCourseDetailsViewController> open(const std::string& courseId)
    {
        auto details = std::make_shared<QXCourseDetailsViewController>();
        details->setCourseId(courseId);
        stack(0)->pushViewController(details, false);
        EXPECT_TRUE(runUntil([&] { return details->scrollView() || top(0) != details; }));
        screen = details;
        return details;
    }
    // Waits for the next rebuild of the page.
    void awaitReload()
    {
        const auto before = screen->scrollView();
        ASSERT_TRUE(runUntil([&] { return screen->scrollView() != before; }));
    }
    // Runs until the screen's overlay has gone.
    void awaitIdle()
    {
        ASSERT_TRUE(runUntil([&] {
            auto hud = platform::ProgressHUD::HUDForView(screen->view().get());
            return !hud || !hud->isShowing();
        }));
        advance(1);
    }
    platform::View& find(const std::string& text)
    {
        auto view = platform::finger::findViewWithText(*screen->view(), text);
        EXPECT_TRUE(view) << text;
        return view ? *view : *screen->view();
    }
    void tap(const std::string& text) { platform::finger::tap(find(text)); }
    void tapBar(int tag) { platform::finger::tap(*screen->view()->viewWithTag(QXCourseDetailsViewController::kBottomBarTag)->viewWithTag(tag)); }
    std::shared_ptr<QXPayPasswordView> popUp()
    {
        auto found = platform::finger::findViewsOfType<QXPayPasswordView>(*delegate->window());
        return found.empty() ? nullptr : found.back();
    }
    // The pay password's field is hidden behind its dots: only the keyboard types into it.
    bool keys(const std::string& text) { return platform::finger::typeOnKeyboard(text); }
    std::vector<SampleRequest> sentTo(const std::string& path)
    {
        std::vector<SampleRequest> found;
        for (auto& request : server().server().requests())
            if (request.path == path)
                found.push_back(request);
        return found;
    }
    std::shared_ptr<QXLookVideoViewController> player()
    {
        return std::dynamic_pointer_cast<QXLookVideoViewController>(screen->presentedViewController());
    }

    std::shared_ptr<QXCourseDetailsViewController> screen;
};

// ---- the page

TEST_F(CourseDetailsTest, TheCoachsCourseShowsItsFactsLessonsCardAndReviews)
{
    open("1033");
    EXPECT_EQ(screen->textLabel()->text(), "课程详情");
    EXPECT_FALSE(screen->isJiaru());
    for (const char* shown : {"30元", "总共3节课", "咏春小念头精讲", "中级", "13分钟", "3个视频", "参与人数", "268",
                              "1、基本站姿", "2分钟", "2、日字冲拳", "59秒", "3、摊手伏手", "10分钟", "李教练", "96%",
                              "128人投票", "教练简介", "课程简介", "木人桩", "居家练习", "学员评论", "2条", "小龙",
                              "2023-11-15 06:13", "陈师傅"})
        find(shown);
    EXPECT_EQ(platform::finger::textOf(*screen->view()->viewWithTag(QXCourseDetailsViewController::kBottomBarTag)->viewWithTag(
                  QXCourseDetailsViewController::kJoinTag)),
              "加入课程");
    // Lessons of a course one has not joined carry nothing to play.
    for (const Json& lesson : screen->dataDic()["classS"]) {
        EXPECT_FALSE(lesson.contains("videoVu"));
        EXPECT_FALSE(lesson.contains("videoDataApiUrl"));
    }
    EXPECT_EQ(screen->scrollView()->frame(), platform::Rect(0, 64, 375, 667 - 64 - 49));
    EXPECT_GT(screen->scrollView()->contentSize().height, screen->scrollView()->frame().height());
}

TEST_F(CourseDetailsTest, PricesLengthsAndLevelsReadAsTheServerSendsThem)
{
    struct Case {
        Json changes;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases{
        {{{"price", 0}}, {"免费"}},
        {{{"price", "0.00"}}, {"免费"}},
        {{{"price", 12.5}}, {"12.5元"}},
        {{{"price", "12.50"}}, {"12.50元"}},
        {{{"classS", Json::array({{{"className", "a"}, {"times", 59}}, {{"className", "b"}, {"times", 60}},
                                  {{"className", "c"}, {"times", 150}}})}},
         {"1、a", "59秒", "2、b", "1分钟", "3、c", "2分钟"}},
        {{{"level", 0}}, {"初级"}},
        {{{"level", nullptr}}, {"初级"}},
        {{{"level", "3"}}, {"高级"}},
        {{{"classS", "no list"}, {"comments", Json::object()}, {"coachLabel", "咏春"}}, {"学员评论"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changes.dump());
        serveDetails(course(c.changes));
        open("7");
        for (const auto& text : c.shown)
            find(text);
        stack(0)->popViewControllerAnimated(false);
    }
}

TEST_F(CourseDetailsTest, AJoinedUserSeesProgressWithTheDonePartInRed)
{
    struct Case {
        Json done, total;
        std::string text;
        double ring;
    };
    const std::vector<Case> cases{
        {1, 4, "1/4", 0.25},
        {3, 0, "3/0", 0},
        {0, 3, "0/3", 0},
        {"1/2", 4, "1/2/4", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        serveDetails(course({{"isbaoming", true}, {"comClassNum", c.done}, {"classNum", c.total}}));
        open("7");
        find("完成度");
        auto& value = dynamic_cast<platform::Label&>(find(c.text));
        const auto runs = value.attributedText().runs;
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].color, platform::Color::redColor());
        EXPECT_EQ(runs[1].text.front(), '/');
        auto ring = platform::finger::findViewsOfType<CircleProgressView>(*screen->scrollView());
        ASSERT_EQ(ring.size(), 1u);
        EXPECT_DOUBLE_EQ(ring[0]->elapsedTime(), c.ring);
        stack(0)->popViewControllerAnimated(false);
    }
}

// What follows the labels starts 20 points below the text with none, 50 with a row, 80 with two.
TEST_F(CourseDetailsTest, TheLabelGridTakesItsRows)
{
    const std::vector<std::pair<Json, double>> cases{
        {Json::array(), 20},
        {Json::array({"a"}), 50},
        {Json::array({"a", "b", "c", "d"}), 50},
        {Json::array({"a", "b", "c", "d", "e"}), 80},
        {Json::array({"a", "b", "c", "d", "e", "f", "g", "h"}), 80},
    };
    for (const auto& [labels, gap] : cases) {
        SCOPED_TRACE(labels.dump());
        serveDetails(course({{"coachLabel", labels}}));
        open("7");
        // The coach's introduction in full, under its one-line subtitle.
        const auto text = platform::finger::findViewsWithText(*screen->view(), "二十年教龄").back()->frame();
        EXPECT_DOUBLE_EQ(text.height(), QXCourseDetailsViewController::labelH("二十年教龄"));
        EXPECT_DOUBLE_EQ(find("课程简介").frame().y() - text.maxY(), gap);
        stack(0)->popViewControllerAnimated(false);
    }
}

TEST_F(CourseDetailsTest, AReloadKeepsTheReaderWhereTheyWere)
{
    open("1033");
    ASSERT_TRUE(platform::finger::scroll(*screen->scrollView(), {0, 300}));
    screen->CommentSuccess();
    awaitReload();
    EXPECT_EQ(screen->scrollView()->contentOffset(), (platform::Point{0, 300}));
    EXPECT_EQ(platform::finger::findViewsOfType<platform::ScrollView>(*screen->view()).size(), 1u);
}

// ---- lessons

TEST_F(CourseDetailsTest, ALessonOfACourseNotJoinedPlaysNothing)
{
    open("1033");
    server().server().clearLog();
    tap("1、基本站姿");
    EXPECT_EQ(platform::Toast::visibleText(), "您还没有加入课程！");
    advance(1);
    EXPECT_FALSE(player());
    EXPECT_TRUE(server().server().requests().empty());
}

TEST_F(CourseDetailsTest, PlayUrlsThatCannotPlayShowAnError)
{
    const std::vector<SampleReply> replies{
        SampleReply::json(Json::array()),
        SampleReply::json(Json::array({{{"src", ""}}, {{"src", "http://v/2.mp4"}}})),
        SampleReply::json(successBody(Json::array({{{"src", "http://v/1.mp4"}}}))),
        SampleReply::json(Json::array({{{"src", "ftp://v/1.mp4"}}})),
        SampleReply::text("<html>not found</html>", 404, "text/html"),
    };
    open("1021");
    for (const SampleReply& reply : replies) {
        server().server().setReply("GET", kPlayUrls, reply);
        const size_t toasts = platform::Toast::history().size();
        tap("1、起势");
        ASSERT_TRUE(runUntil([&] { return platform::Toast::history().size() > toasts; }));
        EXPECT_EQ(platform::Toast::history().back(), "访问出错！");
        EXPECT_FALSE(player());
        advance(3);
    }
}

TEST_F(CourseDetailsTest, PlayUrlsOpenThePlayerWithTheFirstThreeAfterTheWatchIsRecorded)
{
    const std::vector<std::pair<Json, std::vector<std::string>>> cases{
        {Json::array({{{"src", "http://v/sd.mp4"}}, {{"src", "https://v/hd.mp4"}}}), {"http://v/sd.mp4", "https://v/hd.mp4", ""}},
        {Json::array({{{"src", "http://v/1"}}, {{"src", "http://v/2"}}, {{"src", "http://v/3"}}, {{"src", "http://v/4"}}}),
         {"http://v/1", "http://v/2", "http://v/3"}},
    };
    open("1021");
    for (const auto& [sources, urls] : cases) {
        server().server().setReply("GET", kPlayUrls, SampleReply::json(sources));
        platform::Log::startCapture();
        tap("1、起势");
        // The watch goes out on the tap, before the play URLs are asked for.
        const auto lines = platform::Log::captured();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_NE(lines[0].find("/wapi/me/myWatch?"), std::string::npos);
        EXPECT_NE(lines[1].find(kPlayUrls), std::string::npos);
        ASSERT_TRUE(runUntil([&] { return player() != nullptr; }));
        EXPECT_EQ(player()->type(), 2);
        EXPECT_EQ((std::vector<std::string>{player()->oneUrl(), player()->twoUrl(), player()->threeUrl()}), urls);
        screen->dismissViewControllerAnimated(false);
    }
    const auto watched = sentTo("/wapi/me/myWatch");
    ASSERT_EQ(watched.size(), 2u);
    EXPECT_EQ(watched[0].queryValue("classId"), "10211");
}

TEST_F(CourseDetailsTest, ALessonOnTheVideoIdCloudPlaysByItsId)
{
    open("1021");
    EXPECT_TRUE(screen->isJiaru());
    EXPECT_EQ(dynamic_cast<platform::Label&>(find("1、起势")).textColor(), QXData::readStr("24C3BE"));
    tap("2、野马分鬃");
    ASSERT_TRUE(player());
    EXPECT_EQ(player()->type(), 1);
    EXPECT_EQ(player()->uv(), "3b9ac90212");
    ASSERT_TRUE(runUntil([&] { return sentTo("/wapi/me/myWatch").size() == 1; }));
    EXPECT_TRUE(sentTo(kPlayUrls).empty());
}

// ---- joining

TEST_F(CourseDetailsTest, LoggedOutJoinAndChatAskForTheLogin)
{
    as("", "");
    open("1033");
    for (int tag : {QXCourseDetailsViewController::kJoinTag, QXCourseDetailsViewController::kChatTag}) {
        tapBar(tag);
        auto login = std::dynamic_pointer_cast<QXLoginViewController>(top(0));
        ASSERT_TRUE(login);
        EXPECT_EQ(login->fhController(), screen);
        stack(0)->popViewControllerAnimated(false);
    }
    advance(1);
    EXPECT_TRUE(sentTo(kOrder).empty());
}

TEST_F(CourseDetailsTest, TheOwnerCanNeitherJoinNorChat)
{
    as("sample-token-coach", "10002");
    open("1033");
    tapBar(QXCourseDetailsViewController::kJoinTag);
    tapBar(QXCourseDetailsViewController::kChatTag);
    EXPECT_EQ(platform::Toast::history(), (std::vector<std::string>{"不能加入自己的课程！", "不能给自己发消息！"}));
    EXPECT_EQ(top(0), screen);
    advance(1);
    EXPECT_TRUE(sentTo(kOrder).empty());
}

TEST_F(CourseDetailsTest, ChatOpensTheConversationWithTheCoach)
{
    open("1033");
    tap("咨询教练");
    auto chat = std::dynamic_pointer_cast<ChatViewController>(top(0));
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "10002");
    EXPECT_EQ(chat->conversationType(), 0);
    EXPECT_EQ(chat->titStr(), "李教练");
    EXPECT_EQ(chat->userId(), "10002");
    EXPECT_EQ(chat->type(), 1);
}

TEST_F(CourseDetailsTest, AFreeCourseJoinsWithoutAPassword)
{
    as("sample-token-coach", "10002");
    open("1021");
    tapBar(QXCourseDetailsViewController::kJoinTag);
    awaitReload();
    EXPECT_TRUE(screen->isJiaru());
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"加入成功"});
    EXPECT_TRUE(sentTo(kCheck).empty());
    EXPECT_FALSE(popUp());
    auto bar = screen->view()->viewWithTag(QXCourseDetailsViewController::kBottomBarTag);
    EXPECT_FALSE(bar->viewWithTag(QXCourseDetailsViewController::kJoinTag));
    EXPECT_EQ(bar->viewWithTag(QXCourseDetailsViewController::kChatTag)->frame().width(), 375);
}

TEST_F(CourseDetailsTest, SettingThePasswordThenPayingJoinsTheCourse)
{
    open("1033");
    server().server().clearLog();
    platform::Log::startCapture();
    tapBar(QXCourseDetailsViewController::kJoinTag);
    ASSERT_TRUE(runUntil([&] { return popUp() != nullptr; }));
    EXPECT_EQ(popUp()->starte(), QXPayPasswordView::SetNew);
    const std::string order = sentTo(kOrder).at(0).query;
    EXPECT_EQ(order, "accessToken=sample-token-person&type=0&id=1033");

    keys("a&=#5");
    keys("a&=#5");
    ASSERT_TRUE(runUntil([&] { return popUp() && popUp()->starte() == QXPayPasswordView::Input; }));
    EXPECT_EQ(platform::Toast::history().back(), "设置成功");
    keys("a&=#5");
    EXPECT_FALSE(popUp());
    awaitReload();
    awaitIdle();

    EXPECT_TRUE(screen->isJiaru());
    EXPECT_EQ(platform::Toast::history().back(), "支付成功");
    // The rebuilt page does not cover the toast.
    auto toast = platform::Toast::visibleToast();
    ASSERT_TRUE(toast);
    const auto& layers = toast->superview()->subviews();
    EXPECT_GT(std::find(layers.begin(), layers.end(), toast), std::find(layers.begin(), layers.end(), screen->scrollView()));
    const auto pay = sentTo(kPay);
    ASSERT_EQ(pay.size(), 1u);
    EXPECT_EQ(pay[0].query, "accessToken=sample-token-person&orderId=" + screen->orderId() + "&payPwd=a%26%3D%235");
    for (const char* secret : {"a&=#5", "a%26%3D%235", "sample-token-person"})
        EXPECT_FALSE(platform::Log::capturedContains(secret)) << secret;
    ASSERT_TRUE(runUntil([&] { return defaults().dictionaryForKey("QX_userinfo").contains("coin"); }));
    EXPECT_EQ(defaults().dictionaryForKey("QX_userinfo")["coin"], 70);
    for (const Json& lesson : screen->dataDic()["classS"])
        EXPECT_TRUE(lesson.contains("videoVu") || lesson.contains("videoDataApiUrl"));
}

TEST_F(CourseDetailsTest, ARefusedPaymentOnlySaysSo)
{
    open("1033");
    tapBar(QXCourseDetailsViewController::kJoinTag);
    ASSERT_TRUE(runUntil([&] { return popUp() != nullptr; }));
    keys("12345");
    keys("12345");
    ASSERT_TRUE(runUntil([&] { return popUp() && popUp()->starte() == QXPayPasswordView::Input; }));
    server().server().clearLog();
    keys("54321");
    awaitIdle();
    EXPECT_EQ(platform::Toast::history().back(), "支付密码错误");
    EXPECT_FALSE(screen->isJiaru());
    EXPECT_TRUE(sentTo(kDetails).empty());
    EXPECT_TRUE(sentTo("/wapi/user/userInfo").empty());

    // A new tap makes a new order.
    tapBar(QXCourseDetailsViewController::kJoinTag);
    ASSERT_TRUE(runUntil([&] { return popUp() != nullptr; }));
    EXPECT_EQ(popUp()->starte(), QXPayPasswordView::Input);
    EXPECT_EQ(sentTo(kOrder).size(), 1u);
}

TEST_F(CourseDetailsTest, AnOrderThatNeedsNoPaymentReloads)
{
    server().server().setReply("GET", kOrder, SampleReply::json(Json{{"errcode", 0}, {"message", "您已加入该课程"},
                                                                       {"data", {{"orderStatus", true}}}}));
    open("1033");
    tapBar(QXCourseDetailsViewController::kJoinTag);
    awaitReload();
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"您已加入该课程"});
    EXPECT_TRUE(sentTo(kCheck).empty());
}

TEST_F(CourseDetailsTest, ASecondTapWhileTheOrderRunsDoesNothing)
{
    server().server().setReply("GET", kOrder, heldReply(successBody({{"orderStatus", false}, {"orderId", "9"}})));
    open("1033");
    tapBar(QXCourseDetailsViewController::kJoinTag);
    tapBar(QXCourseDetailsViewController::kJoinTag);
    screen->onClick(static_cast<platform::Button&>(
        *screen->view()->viewWithTag(QXCourseDetailsViewController::kBottomBarTag)->viewWithTag(QXCourseDetailsViewController::kJoinTag)));
    ASSERT_TRUE(runUntil([&] { return sentTo(kOrder).size() == 1; }));
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return popUp() != nullptr; }));
    advance(1);
    EXPECT_EQ(sentTo(kOrder).size(), 1u);
    EXPECT_EQ(screen->orderId(), "9");
}

TEST_F(CourseDetailsTest, LeavingWhileThePasswordCheckRunsShowsNoPopUp)
{
    server().server().setReply("GET", kCheck, heldReply(successBody(false)));
    open("1033");
    tapBar(QXCourseDetailsViewController::kJoinTag);
    ASSERT_TRUE(runUntil([&] { return sentTo(kCheck).size() == 1; }));
    // The overlay covers the screen, back button included; the app itself takes the user away.
    stack(0)->popViewControllerAnimated(false);
    server().server().releaseHeld();
    awaitIdle();
    EXPECT_FALSE(popUp());
}

TEST_F(CourseDetailsTest, AnOrderReplyForALeftScreenAsksForNoPassword)
{
    server().server().setReply("GET", kOrder, heldReply(successBody({{"orderStatus", false}, {"orderId", "9"}})));
    open("1033");
    tapBar(QXCourseDetailsViewController::kJoinTag);
    ASSERT_TRUE(runUntil([&] { return sentTo(kOrder).size() == 1; }));
    stack(0)->popViewControllerAnimated(false);
    server().server().releaseHeld();
    awaitIdle();
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"成功"});
    EXPECT_TRUE(sentTo(kCheck).empty());
    EXPECT_FALSE(popUp());
}

// ---- errors, reviews and sharing

TEST_F(CourseDetailsTest, ARefusedOrEmptyAnswerClosesTheScreen)
{
    const std::vector<std::pair<Json, std::string>> cases{
        {Json{{"errcode", 31}, {"message", "课程不存在"}}, "课程不存在"},
        {Json{{"errcode", 0}, {"message", "成功"}, {"data", Json::object()}}, "访问出错！"},
        {Json{{"errcode", 0}, {"message", "成功"}, {"data", Json::array({1})}}, "访问出错！"},
        {Json{{"errcode", 0}, {"message", "成功"}}, "访问出错！"},
    };
    for (const auto& [reply, message] : cases) {
        server().server().setReply("GET", kDetails, SampleReply::json(reply));
        auto details = open("1033");
        EXPECT_NE(top(0), details);
        EXPECT_EQ(platform::Toast::history().back(), message);
        advance(3);
    }
}

TEST_F(CourseDetailsTest, AnAnswerForACoveredScreenOnlySaysSo)
{
    server().server().setReply("GET", kDetails, heldReply(Json{{"errcode", 31}, {"message", "课程不存在"}}));
    auto details = std::make_shared<QXCourseDetailsViewController>();
    details->setCourseId("1033");
    stack(0)->pushViewController(details, false);
    ASSERT_TRUE(runUntil([&] { return sentTo(kDetails).size() == 1; }));
    auto cover = std::make_shared<QXLogViewController>();
    stack(0)->pushViewController(cover, false);
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([] { return !platform::Toast::history().empty(); }));
    advance(1);
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"课程不存在"});
    EXPECT_EQ(top(0), cover);
    EXPECT_EQ(stack(0)->viewControllers().size(), 3u);
}

TEST_F(CourseDetailsTest, ReviewsShareAndTheJoinedReviewButtons)
{
    open("1021");
    auto& scroll = *screen->scrollView();
    ASSERT_TRUE(platform::finger::scroll(scroll, {0, scroll.contentSize().height - scroll.frame().height()}));
    const auto head = find("学员评论").superview();
    // Joined: the add-review button and the more button.
    std::vector<std::shared_ptr<platform::Button>> buttons;
    for (auto& view : head->subviews())
        if (auto button = std::dynamic_pointer_cast<platform::Button>(view))
            buttons.push_back(button);
    ASSERT_EQ(buttons.size(), 2u);
    platform::finger::tap(*buttons[0]);
    auto form = std::dynamic_pointer_cast<QXCourseCommentsViewController>(top(0));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->courseId(), "1021");
    EXPECT_EQ(form->delegate(), screen);
    stack(0)->popViewControllerAnimated(false);
    platform::finger::tap(*buttons[1]);
    auto list = std::dynamic_pointer_cast<QXCommentsToViewController>(top(0));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isCourse());
    EXPECT_EQ(list->titStr(), "所有评论");
    EXPECT_EQ(list->textLabel()->text(), "所有评论");
    stack(0)->popViewControllerAnimated(false);

    platform::finger::tap(*screen->navView()->viewWithTag(QXCourseDetailsViewController::kShareTag));
    auto sheet = QXShare::current();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleStr(), "太极拳入门二十四式");
    EXPECT_EQ(sheet->urlStr(), server().baseUrl() + "/wapi/shareData/course?courseId=1021");
}

} // namespace
