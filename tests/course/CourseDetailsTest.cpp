/*
 * Opens the details page of a video course and checks the facts it shows, how a tapped lesson gets
 * to the player, and how joining, reviews and sharing work. The data comes from the sample courses
 * or from course(), where a case changes a few fields and serveDetails sets the result before
 * open. A tapped lesson ends in a toast if the course is not joined, in the player at once if it
 * has a cloud id, or in a request for play URLs that leads to the player or an error. Loops that
 * open a page or the player close it again, so that the next round starts clean.
 */
#include "tests/course/DetailsScreenTest.h"

#include "common/CircleProgressView.h"
#include "common/QXData.h"
#include "common/QXShare.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "course/video/QXLookVideoViewController.h"
#include "platform/foundation/Log.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleVideoCourses.h"
#include "tools/sampleserver/SampleWallet.h"

using platform::Json;
using sampleserver::SampleReply;

namespace {

constexpr const char* kDetails = "/wapi/details/detCourse";
constexpr const char* kPlayUrls = "/wapi/videoCourse/videoData";
constexpr const char* kCheck = "/wapi/pay/IsSetPayPassWord";

// A course as the server describes it, for the cases that shape the page themselves.
Json course(Json changes = Json::object())
{
    Json data{{"id", "7"}, {"name", "散打基础"}, {"price", 30}, {"videoNum", 1}, {"level", 1}, {"longTime", "10分钟"},
              {"participants", 12}, {"isbaoming", false}, {"userId", "10002"}, {"userType", 1},
              {"coachName", "李教练"}, {"coachContent", "二十年教龄"}, {"coachgreatRate", 96}, {"coachpeopreNum", 8},
              {"coachLabel", Json::array()}, {"courseContent", "从步法练起"}, {"courseLabel", Json::array()},
              {"commentsNum", 0}, {"comments", Json::array()},
              {"classS", Json::array({{{"className", "步法"}, {"times", 150}, {"classId", "71"}}})}};
    // Fields are replaced whole and not merged inside: a case that changes classS has to give
    // complete lessons. A null stays in the data as null, which is how a case sends a level
    // without a value.
    data.update(changes);
    return data;
}

class CourseDetailsTest : public DetailsScreenTest<QXCourseDetailsViewController> {
protected:
    CourseDetailsTest() : DetailsScreenTest(kDetails, sampleserver::installSampleVideoCourses) {}

    // Null when nothing is presented and also when something else is, so the same call serves to
    // wait for the player and to check that there is none.
    std::shared_ptr<QXLookVideoViewController> player()
    {
        return std::dynamic_pointer_cast<QXLookVideoViewController>(screen->presentedViewController());
    }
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
    // The scroll view leaves 64 points free above and 49 below for the bottom bar: 667 - 64 - 49 =
    // 554 high.
    EXPECT_EQ(screen->scrollView()->frame(), platform::Rect(0, 64, 375, 667 - 64 - 49));
    EXPECT_GT(screen->scrollView()->contentSize().height, screen->scrollView()->frame().height());
}

TEST_F(CourseDetailsTest, PricesLengthsAndLevelsReadAsTheServerSendsThem)
{
    struct Case {
        Json changes;
        std::vector<std::string> shown;
    };
    // A price equal to zero reads as free, also as "0.00"; another keeps the form it was sent in,
    // so "12.50" does not lose its last zero. Lengths under 60 are shown in seconds and the rest
    // in whole minutes, rounded down: 150 gives 2. A level of 0 or null reads as the lowest. In
    // the last case the lists are of the wrong type, and the page still has to open.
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
        // Without the pop, the pages of the earlier cases would pile up on the stack.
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
    // The ring is done divided by total, 1/4 = 0.25, and stays at 0 when the total is 0. A done
    // value with a slash of its own makes a text with two slashes, and the ring is then full.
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
        // The cast is to a reference, so it throws if the text was found in a view that is not a
        // label.
        auto& value = dynamic_cast<platform::Label&>(find(c.text));
        const auto runs = value.attributedText().runs;
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].color, platform::Color::redColor());
        // The red run ends before the first slash, so the slash begins the second run.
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
    // Four labels fit in a row and a row takes 30 points, which makes the gap 20 + 30 × rows. Four
    // labels give 50, and the fifth starts a second row and gives 80.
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

// ---- lessons

TEST_F(CourseDetailsTest, ALessonOfACourseNotJoinedPlaysNothing)
{
    open("1033");
    // Opening the page asked the server for its details. The log is emptied so that what it holds
    // below came after that.
    server().server().clearLog();
    tap("1、基本站姿");
    EXPECT_EQ(platform::Toast::visibleText(), "您还没有加入课程！");
    // A player could also open late, so a second passes before its absence is checked.
    advance(1);
    EXPECT_FALSE(player());
    // The page's pictures may still be arriving; the app asks the server nothing.
    for (const auto& request : server().server().requests())
        EXPECT_NE(request.path.rfind("/wapi/", 0), 0u) << request.path;
}

TEST_F(CourseDetailsTest, PlayUrlsThatCannotPlayShowAnError)
{
    // Five ways to fail: an empty list, a first source that is empty although the second has a
    // URL, a list wrapped in a success body where a bare one is expected, a scheme that is not
    // played, and an error page in place of Json.
    const std::vector<SampleReply> replies{
        SampleReply::json(Json::array()),
        SampleReply::json(Json::array({{{"src", ""}}, {{"src", "http://127.0.0.1:9/2.mp4"}}})),
        SampleReply::json(successBody(Json::array({{{"src", "http://127.0.0.1:9/1.mp4"}}}))),
        SampleReply::json(Json::array({{{"src", "ftp://v/1.mp4"}}})),
        SampleReply::text("<html>not found</html>", 404, "text/html"),
    };
    open("1021");
    for (const SampleReply& reply : replies) {
        server().server().setReply("GET", kPlayUrls, reply);
        // The rounds share one toast text, so a new toast is recognised by the longer history and
        // not by its words.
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
    // The player gets exactly three URLs: with two sources the third is empty, and with four the
    // last is left out.
    const std::vector<std::pair<Json, std::vector<std::string>>> cases{
        {Json::array({{{"src", "http://127.0.0.1:9/sd.mp4"}}, {{"src", "https://v/hd.mp4"}}}), {"http://127.0.0.1:9/sd.mp4", "https://v/hd.mp4", ""}},
        {Json::array({{{"src", "http://127.0.0.1:9/1"}}, {{"src", "http://127.0.0.1:9/2"}}, {{"src", "http://127.0.0.1:9/3"}}, {{"src", "http://127.0.0.1:9/4"}}}),
         {"http://127.0.0.1:9/1", "http://127.0.0.1:9/2", "http://127.0.0.1:9/3"}},
    };
    open("1021");
    for (const auto& [sources, urls] : cases) {
        server().server().setReply("GET", kPlayUrls, SampleReply::json(sources));
        // The capture starts right before the tap, so the first two lines are the requests this
        // tap made. The order is read from the log because the server may receive them the other
        // way round.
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
        // The next round waits for a player, and one left open from this round would end that wait
        // at once.
        screen->dismissViewControllerAnimated(false);
    }
    // Nobody waits for the watch's reply, so the second may still be on its way.
    runUntil([&] { return sentTo("/wapi/me/myWatch").size() >= 2; });
    // The wait above may end without a second request; the exact count is checked here, and it
    // also fails if a tap was recorded twice.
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
    // There is no wait, since the id came with the lesson and no URLs have to be fetched first.
    ASSERT_TRUE(player());
    EXPECT_EQ(player()->type(), 1);
    EXPECT_EQ(player()->uv(), "3b9ac90212");
    // The watch is recorded on this path too, though play URLs are not asked for.
    ASSERT_TRUE(runUntil([&] { return sentTo("/wapi/me/myWatch").size() == 1; }));
    EXPECT_TRUE(sentTo(kPlayUrls).empty());
}

// ---- joining

TEST_F(CourseDetailsTest, AFreeCourseJoinsWithoutAPassword)
{
    // The user of the other tests has already joined 1021, as the cloud lesson test shows, so the
    // coach is the one who can join it here.
    logInAs(SampleUser::Coach);
    open("1021");
    tapBar(QXCourseDetailsViewController::kJoinTag);
    awaitReload();
    EXPECT_TRUE(screen->isJiaru());
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"加入成功"});
    // The course is free, so the question whether a payment password is set is not sent and
    // nothing pops up.
    EXPECT_TRUE(sentTo(kCheck).empty());
    EXPECT_FALSE(popUp());
    auto bar = screen->view()->viewWithTag(QXCourseDetailsViewController::kBottomBarTag);
    // After the reload the join button is gone and the chat button takes the whole width of the
    // bar.
    EXPECT_FALSE(bar->viewWithTag(QXCourseDetailsViewController::kJoinTag));
    EXPECT_EQ(bar->viewWithTag(QXCourseDetailsViewController::kChatTag)->frame().width(), 375);
}

// ---- reviews and sharing

TEST_F(CourseDetailsTest, ReviewsShareAndTheJoinedReviewButtons)
{
    // Needs a course the user has joined, because the review buttons are tested along with the
    // sharing.
    open("1021");
    expectReviewButtonsOpen("1021");

    platform::finger::tap(*screen->navView()->viewWithTag(QXCourseDetailsViewController::kShareTag));
    auto sheet = QXShare::current();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleStr(), "太极拳入门二十四式");
    // The shared link is made from the address of the running test server and the id the page was
    // opened with.
    EXPECT_EQ(sheet->urlStr(), server().baseUrl() + "/wapi/shareData/course?courseId=1021");
}

} // namespace
