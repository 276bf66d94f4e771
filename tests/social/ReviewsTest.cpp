/*
 * Drives the course review form, the two review lists and the course pages by taps and typing
 * against the sample server, then compares what the screens show with the requests the server
 * recorded. The fixture installs the review routes before start(), and its helpers open a screen,
 * publish a review and read the rows of a list. Where a test needs a refusal, a garbled body or a
 * late answer, it scripts the reply of the route with setReply before the tap that sends the
 * request. The last tests go to the server directly, either to try its own checks or to publish a
 * course that is then reviewed.
 */
#include "tests/social/SocialScreenTest.h"
#include "tests/support/BundleArt.h"

#include "course/offline/QXOfflineDetailsViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "social/QXCommCell.h"
#include "social/QXCommentsToViewController.h"
#include "social/QXCourseCommentsViewController.h"

#include "platform/ui/Button.h"
#include "tools/sampleserver/SampleOfflineCourses.h"
#include "tools/sampleserver/SampleOfflinePublished.h"
#include "tools/sampleserver/SampleReviews.h"
#include "tools/sampleserver/SampleVideoCourses.h"

#include <memory>
#include <string>
#include <vector>

using platform::Json;
using sampleserver::SampleReply;

namespace {

constexpr const char* kReview = "/wapi/comments/courseComments";
constexpr const char* kCourseReviews = "/wapi/show/courseCommentsList";
constexpr const char* kUserReviews = "/wapi/details/userComments";

// Counts how often a form reports that its review was taken. All forms of one test share the
// count, since openForm hands each of them the same listener.
struct CourseReviewsListener : QXCourseCommentsViewControllerDelegate {
    void CommentSuccess() override { ++told; }
    int told = 0;
};

class ReviewsTest : public SocialScreenTest {
protected:
    void SetUp() override
    {
        SocialScreenTest::SetUp();
        // The routes go in before start(), so no screen meets the server without them.
        sampleserver::installSampleReviews(server().server());
        start();
    }
    // The default course 1033 has two sample reviews, as the list tests below rely on.
    std::shared_ptr<QXCourseCommentsViewController> openForm(const std::string& courseId = "1033")
    {
        auto form = std::make_shared<QXCourseCommentsViewController>();
        form->setCourseId(courseId);
        form->setDelegate(listener);
        return open(form);
    }
    // Looks the tag up from the window, so the form must already be on screen and must contain the
    // tag. A view of another kind under that tag throws std::bad_cast rather than passing for a
    // button.
    platform::Button& button(QXCourseCommentsViewController& form, int tag)
    {
        return dynamic_cast<platform::Button&>(*form.view()->window()->viewWithTag(tag));
    }
    // Taps and waits until things are quiet. Tests that hold a reply back tap the button
    // themselves and wait with runUntil for the request instead.
    void publish(QXCourseCommentsViewController& form)
    {
        platform::finger::tap(button(form, QXCourseCommentsViewController::kPublishTag));
        settle();
    }
    // The mode decides which id is set: the course's when isCourse is true, the user's otherwise.
    // The other id is left as it was made.
    std::shared_ptr<QXCommentsToViewController> openList(bool isCourse, const std::string& id, const std::string& title)
    {
        auto list = std::make_shared<QXCommentsToViewController>();
        list->setIsCourse(isCourse);
        (isCourse ? list->setCourseId(id) : list->setUserId(id));
        list->setTitStr(title);
        return open(list);
    }
    // Keeps the order of the rows, so comparing the result checks the sorting as well as the
    // texts.
    static std::vector<std::string> contents(const QXPagedList& list)
    {
        std::vector<std::string> all;
        for (const Json& row : list.rows())
            all.push_back(platform::stringValue(row["content"]));
        return all;
    }

    // Google Test builds a new fixture for each test, so told starts at 0 every time.
    std::shared_ptr<CourseReviewsListener> listener = std::make_shared<CourseReviewsListener>();
};

TEST_F(ReviewsTest, TheReviewGoesWholeWithTheTicksAsFlags)
{
    // Longer than the 140 characters the placeholder speaks of; the last case expects all 150 to
    // be sent, not a cut text.
    const std::string longText(150, 'x');
    // The taps are button tags: 10 flips the praise of the course and 11 that of the coach. The
    // last two fields are the flags expected in the query.
    struct Case {
        const char* name;
        std::vector<int> taps;
        std::string text;
        const char* coursepraise;
        const char* coachpraise;
    };
    // Both boxes start ticked, so a case without taps sends "1" and "1", and tapping 10 twice
    // comes back to "1". The texts with &, =, +, # and % would reach the server changed if they
    // were not escaped.
    const Case cases[] = {
        {"untouched", {}, "讲得很细", "1", "1"},
        {"course cleared", {10}, "a&b=c+d#e", "0", "1"},
        {"coach cleared", {11}, "50% 好", "1", "0"},
        {"both cleared", {10, 11}, "好", "0", "0"},
        {"course twice", {10, 10}, longText, "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A review that is taken closes its form, so each case needs a new one.
        auto form = openForm();
        EXPECT_EQ(form->textLabel()->text(), "评论课程");
        for (int tag : c.taps)
            platform::finger::tap(button(*form, tag));
        // Checks the buttons before publishing, while the form is still in the window that
        // button() searches.
        EXPECT_EQ(button(*form, 10).isSelected(), std::string(c.coursepraise) == "1");
        EXPECT_EQ(button(*form, 11).isSelected(), std::string(c.coachpraise) == "1");
        ASSERT_TRUE(platform::finger::type(*form->textView(), c.text));
        publish(*form);
        // publish() has settled by now, so the last recorded request is the one of this case.
        const auto sent = server().server().requestsTo(kReview).back();
        // The five pairs are the ones checked below; the count catches a parameter that was added
        // on top of them.
        EXPECT_EQ(sent.queryPairs.size(), 5u);
        EXPECT_EQ(sent.queryValue("accessToken"), personToken);
        EXPECT_EQ(sent.queryValue("courseId"), "1033");
        EXPECT_EQ(sent.queryValue("coursepraise"), c.coursepraise);
        EXPECT_EQ(sent.queryValue("coachpraise"), c.coachpraise);
        EXPECT_EQ(sent.queryValue("content"), c.text);
        EXPECT_EQ(lastToast(), "评论成功");
        EXPECT_NE(top(0), form);
    }
    // One report for each of the five cases, all of which the server accepts.
    EXPECT_EQ(listener->told, 5);
    // The order of the query as the server reads it.
    EXPECT_EQ(server().server().requestsTo(kReview)[1].query,
              "accessToken=" + personToken + "&courseId=1033&coursepraise=0&coachpraise=1&content=a%26b%3Dc%2Bd%23e");
}

// What a box shows is what the review says of it: a tick praises, an empty ring does not.
TEST_F(ReviewsTest, EachPraiseBoxShowsATickWhileItPraisesAndAnEmptyRingWhileNot)
{
    // The looks are what the picture in each box must show once the taps are done.
    struct Case {
        const char* name;
        std::vector<int> taps;
        ArtLook course;
        ArtLook coach;
    };
    const Case cases[] = {
        {"untouched", {}, ArtLook::Ticked, ArtLook::Ticked},
        {"course cleared", {10}, ArtLook::EmptyRing, ArtLook::Ticked},
        {"coach cleared", {11}, ArtLook::Ticked, ArtLook::EmptyRing},
        {"both cleared", {10, 11}, ArtLook::EmptyRing, ArtLook::EmptyRing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = openForm();
        for (int tag : c.taps)
            platform::finger::tap(button(*form, tag));
        // The pictures are read before publishing, because a taken review closes the form.
        EXPECT_EQ(tickLookOf(pictureOf(button(*form, 10))), c.course);
        EXPECT_EQ(tickLookOf(pictureOf(button(*form, 11))), c.coach);
        ASSERT_TRUE(platform::finger::type(*form->textView(), "好"));
        publish(*form);
        const auto sent = server().server().requestsTo(kReview).back();
        // The expected flag is derived from the expected look, which ties the two together:
        // "course cleared" wants an empty ring for the course and so "0" in coursepraise.
        EXPECT_EQ(sent.queryValue("coursepraise"), c.course == ArtLook::Ticked ? "1" : "0");
        EXPECT_EQ(sent.queryValue("coachpraise"), c.coach == ArtLook::Ticked ? "1" : "0");
    }
}

TEST_F(ReviewsTest, OnlyAnAgreedReviewClosesTheForm)
{
    // The toast is the text the user must see, and closes tells whether the form must leave the
    // top of the stack.
    struct Case {
        const char* name;
        SampleReply reply;
        std::string toast;
        bool closes;
    };
    // The agreed case has to stay last, since all cases share one form and that reply closes it.
    // The reply that is not JSON comes with status 200, so only its body can make it fail.
    const Case cases[] = {
        {"refused", SampleReply::answer(9, "您已评论过该课程"), "您已评论过该课程", false},
        {"not JSON", SampleReply::text("<html>502</html>", 200, "text/html"), "访问出错，或者没有网络!", false},
        {"agreed", SampleReply::answer(0, "评论成功"), "评论成功", true},
    };
    auto form = openForm();
    ASSERT_TRUE(platform::finger::type(*form->textView(), "第二次"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the reply of the case before, so each publish meets exactly the answer of its
        // own case.
        server().server().setReply("GET", kReview, c.reply);
        publish(*form);
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_EQ(top(0) != form, c.closes);
        // The listener hears nothing of the two failures, so the count goes 0, 0, 1.
        EXPECT_EQ(listener->told, c.closes ? 1 : 0);
        // The text outlives a refusal, so the user can send it again without typing it anew. The
        // test's own pointer keeps the form readable after it has closed.
        EXPECT_EQ(form->textView()->text(), "第二次");
    }
}

TEST_F(ReviewsTest, NothingIsSentWithoutTextNorTwiceWhileTheReplyIsOut)
{
    auto form = openForm();
    publish(*form);
    EXPECT_EQ(lastToast(), "请输入评论内容！");
    // The toast alone would not prove that nothing was sent, so the server's record is checked
    // too.
    EXPECT_TRUE(server().server().requestsTo(kReview).empty());

    ASSERT_TRUE(platform::finger::type(*form->textView(), "好"));
    SampleReply held = SampleReply::answer(9, "稍后再试");
    // Holding the reply keeps the first request open for as long as the test needs to tap a second
    // time.
    held.holdUntilReleased = true;
    server().server().setReply("GET", kReview, held);
    platform::finger::tap(button(*form, QXCourseCommentsViewController::kPublishTag));
    // Waits for the request to arrive, so that the second tap surely falls while the reply is out.
    ASSERT_TRUE(runUntil([&] { return server().server().requestsTo(kReview).size() == 1; }));
    platform::finger::tap(button(*form, QXCourseCommentsViewController::kPublishTag));
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return lastToast() == "稍后再试"; }));
    // Gives a wrongly sent second request time to arrive before the requests are counted.
    settle();
    EXPECT_EQ(server().server().requestsTo(kReview).size(), 1u);

    // Once the reply is in, 发表 sends again.
    server().server().setReply("GET", kReview, SampleReply::answer(0, "评论成功"));
    publish(*form);
    // The one request from before and the one just sent.
    EXPECT_EQ(server().server().requestsTo(kReview).size(), 2u);
}

TEST_F(ReviewsTest, AReviewTakenAfterGoingBackStillReachesTheCoursePageAndClosesNothing)
{
    // Lies under the form in place of the course page, so that going back has somewhere to lead.
    auto page = open(std::make_shared<QXLogViewController>());
    auto form = openForm();
    ASSERT_TRUE(platform::finger::type(*form->textView(), "好"));
    SampleReply held = SampleReply::answer(0, "评论成功");
    held.holdUntilReleased = true;
    server().server().setReply("GET", kReview, held);
    platform::finger::tap(button(*form, QXCourseCommentsViewController::kPublishTag));
    // The request must be with the server before the form is left; otherwise the test would not
    // cover a reply that comes late.
    ASSERT_TRUE(runUntil([&] { return server().server().requestsTo(kReview).size() == 1; }));
    platform::finger::tap(*form->fhBut());
    // Confirms that the form is gone before the reply is released.
    ASSERT_EQ(top(0), page);
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return listener->told == 1; }));
    settle();
    // If the late success went back once more, it would take away the page the user has returned
    // to.
    EXPECT_EQ(top(0), page);
    EXPECT_EQ(lastToast(), "评论成功");
}

TEST_F(ReviewsTest, ThePlaceholderShowsOnlyOverAnEmptyText)
{
    auto form = openForm();
    EXPECT_EQ(form->playLabel()->text(), "添加评论(140字以内)...");
    EXPECT_FALSE(form->playLabel()->isHidden());
    // Two characters, so the first deletion leaves one and the placeholder stays hidden; only the
    // second empties the text and brings it back.
    ASSERT_TRUE(platform::finger::type(*form->textView(), "好棒"));
    EXPECT_TRUE(form->playLabel()->isHidden());
    ASSERT_TRUE(platform::finger::deleteBackward(*form->textView()));
    EXPECT_TRUE(form->playLabel()->isHidden());
    ASSERT_TRUE(platform::finger::deleteBackward(*form->textView()));
    EXPECT_FALSE(form->playLabel()->isHidden());
    // A tap beside the box puts the keyboard away.
    ASSERT_TRUE(platform::finger::type(*form->textView(), "a"));
    platform::finger::tapAt(*form->view()->window(), {200, 400});
    EXPECT_FALSE(form->textView()->editing());
    shot("course-review-form");
}

TEST_F(ReviewsTest, ReviewListsAskByTheirModeWithEachValueEscaped)
{
    // The query is compared as one string, which fixes the order of the parameters and the
    // escaping along with the values.
    struct Case {
        bool isCourse;
        const char* id;
        const char* title;
        const char* path;
        std::string query;
        std::vector<std::string> contents;
    };
    // The id "10&33" must arrive as 10%2633; with a bare & the server would read 10 as the id and
    // 33 as another parameter. It names no course with reviews, so that list stays empty.
    const Case cases[] = {
        {true, "1033", "所有评论", kCourseReviews, "accessToken=" + personToken + "&courseId=1033&page=1&pageSize=20",
         {"讲得很细，二字钳羊马一个细节一个细节地纠正，跟着练了一周，马步稳多了。", "日字冲拳那一节值得反复看，发力讲得很清楚。"}},
        {true, "10&33", "所有评论", kCourseReviews, "accessToken=" + personToken + "&courseId=10%2633&page=1&pageSize=20", {}},
        {false, "10001", "Ta的所有评论", kUserReviews, "accessToken=" + personToken + "&userId=10001&page=1&pageSize=20", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        auto list = openList(c.isCourse, c.id, c.title);
        EXPECT_EQ(list->textLabel()->text(), c.title);
        // The mode must choose the path too: a request sent to the other route would not be found
        // under this one.
        EXPECT_EQ(server().server().requestsTo(c.path).back().query, c.query);
        EXPECT_EQ(contents(*list->list()), c.contents);
        // Leaves the list, so the next case opens its own from the root again.
        stack(0)->popToRootViewControllerAnimated(false);
    }
}

TEST_F(ReviewsTest, ASentReviewHeadsItsCourseAndItsCoachesLists)
{
    auto form = openForm("2045");
    ASSERT_TRUE(platform::finger::type(*form->textView(), "周末班很好"));
    publish(*form);

    auto course = openList(true, "2045", "所有评论");
    // The two sample reviews of the course and the one just sent, which comes first.
    ASSERT_EQ(course->list()->rows().size(), 3u);
    const Json& mine = course->list()->rows()[0];
    EXPECT_EQ(mine["content"], "周末班很好");
    EXPECT_EQ(mine["userType"], 0);
    auto row = cell<QXCommCell>(*course->list(), 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->contLab()->text(), "周末班很好");
    // Ties the height the table gives a row to the one the cell class works out from the same
    // row's data, here for the second review.
    EXPECT_EQ(course->list()->tableView()->rectForRowAtIndexPath({0, 1}).height(),
              QXCommCell::rowHeight(course->list()->rows()[1]));
    shot("course-reviews");
    stack(0)->popToRootViewControllerAnimated(false);

    // 2045 is taught by the coach 10002.
    auto coach = openList(false, "10002", "Ta的所有评论");
    // The user list gathers reviews by the teacher of the course, so the same review has to turn
    // up here as well. The check for an empty list guards the index below.
    ASSERT_FALSE(coach->list()->rows().empty());
    EXPECT_EQ(coach->list()->rows()[0]["content"], "周末班很好");
}

TEST_F(ReviewsTest, AFailedPageKeepsTheReviewsShown)
{
    auto list = openList(true, "1033", "所有评论");
    ASSERT_EQ(list->list()->rows().size(), 2u);
    // One failure is a proper answer with an error code, the other a body that is no JSON under
    // status 200; the list has to keep its rows in both.
    for (SampleReply reply : {SampleReply::answer(9, "稍后再试"), SampleReply::text("oops", 200, "text/plain")}) {
        // Counts the toasts beforehand, so the test can show that a failed reload adds none.
        const size_t toasts = platform::Toast::history().size();
        server().server().setReply("GET", kCourseReviews, reply);
        list->list()->reload();
        settle();
        EXPECT_EQ(list->list()->rows().size(), 2u);
        EXPECT_EQ(platform::Toast::history().size(), toasts);
    }
}

TEST_F(ReviewsTest, TheServerTakesAReviewOnlyFromAUserWithTextForACourse)
{
    // The errcode is what the server's own checks must answer, with no form in between to stop an
    // empty text.
    struct Case {
        std::string token;
        const char* courseId;
        const char* content;
        int errcode;
    };
    // The first three each break one condition: no token gives 1001, an unknown course 31 and an
    // empty text 44. The last two are taken, and their order matters for the rows read afterwards.
    const Case cases[] = {
        {"", "1033", "好", 1001},
        {personToken, "9999", "好", 31},
        {personToken, "1033", "", 44},
        {server().logIn(SampleUser::Coach), "2045", "好", 0},
        {server().logIn(SampleUser::Venue), "2045", "不错", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errcode);
        const Json reply = server().get(kReview, {{"accessToken", c.token}, {"courseId", c.courseId}, {"coursepraise", "1"},
                                                  {"coachpraise", "1"}, {"content", c.content}});
        EXPECT_EQ(reply["errcode"], c.errcode);
    }
    const Json listed = server().get(kCourseReviews, {{"courseId", "2045"}, {"page", "1"}, {"pageSize", "20"}});
    // A venue signs with its name, anybody else with the nickname.
    const Json& rows = listed["data"]["pageList"];
    // The two sample reviews and the two taken above. The newest comes first, so the venue, which
    // wrote last, stands before the coach.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]["userName"], "精武武馆");
    EXPECT_EQ(rows[0]["userType"], 2);
    EXPECT_EQ(rows[1]["userName"], "李师傅");
    EXPECT_EQ(rows[1]["userType"], 1);
}

// A review sent from the form heads the reviews of the course's page, for a course of the sample
// data as for one a coach has just published.
TEST_F(ReviewsTest, ASentReviewHeadsTheReviewsOfTheCoursePage)
{
    // The pages opened below and the publishing of a course need these routes, which the fixture
    // does not install.
    sampleserver::installSampleVideoCourses(server().server());
    sampleserver::installSampleOfflineCourses(server().server());
    sampleserver::installSampleOfflinePublished(server().server());
    // Publishing needs the token of a coach, while the app itself stays logged in as the person
    // who writes the reviews.
    Json coach = server().get("/wapi/login/token", {{"phoneNum", "86-13800000002"}, {"passWord", "coach123"}, {"type", "1"}});
    ASSERT_EQ(coach["errcode"], 0) << coach.dump();
    Json published = server().postForm("/wapi/outlineCourse/addOutlineCourse",
                                              {{"accessToken", platform::stringValue(coach["data"]["accessToken"])}, {"courseName", "晨跑与站桩"},
                                               {"teaching_day", "2027-03-06到2027-03-27"}, {"teaching_week", "六"},
                                               {"teaching_time", "07:00至08:00"}, {"isCharge", "0"}, {"maxNumber", "10"}});
    ASSERT_EQ(published["errcode"], 0) << published.dump();
    // The server gives the id when it publishes, so it can only be read from the reply.
    const std::string publishedId = platform::stringValue(published["data"]["id"]);

    struct Case {
        const char* name;
        std::string courseId;
        bool video;
    };
    const Case cases[] = {{"a sample video course", "1021", true}, {"an offline course just published", publishedId, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name of the case is part of the text, so a match on the page cannot come from the
        // review of the other case.
        const std::string text = std::string("评论") + c.name;
        auto form = openForm(c.courseId);
        ASSERT_TRUE(platform::finger::type(*form->textView(), text));
        publish(*form);
        EXPECT_EQ(lastToast(), "评论成功");

        std::shared_ptr<platform::ViewController> page;
        // Video and offline courses have pages of different classes; both are kept as a plain view
        // controller, as the checks only search the view.
        if (c.video) {
            auto details = std::make_shared<QXCourseDetailsViewController>();
            details->setCourseId(c.courseId);
            page = open(details);
        } else {
            auto details = std::make_shared<QXOfflineDetailsViewController>();
            details->setCourseId(c.courseId);
            page = open(details);
        }
        // The page loads its reviews after it opens, so the text is waited for rather than looked
        // up at once.
        ASSERT_TRUE(runUntil([&] { return platform::finger::findViewWithText(*page->view(), text) != nullptr; })) << "the review on the page";
        // Neither course has a review beforehand, so the page must count just the one sent here.
        EXPECT_TRUE(platform::finger::findViewWithText(*page->view(), "1条"));
        stack(0)->popToRootViewControllerAnimated(false);
    }
}

} // namespace
