/*
 * Opens the lists of a user's online courses, offline courses and activities against the sample
 * server, and checks what they request, show and open, along with the invitation screen. The
 * helpers push a configured screen through open, which returns once the first replies are in, so a
 * test that changes a reply does it before opening, or calls reload and settle afterwards. Rows
 * are tapped through tapRow, which hands back the pushed details and leaves the list in front for
 * the next tap.
 */
#include "tests/social/SocialScreenTest.h"

#include "activity/QXActivityDetailsViewController.h"
#include "activity/QXPopActivitiesCell.h"
#include "course/offline/QXOfflineCell.h"
#include "course/offline/QXOfflineDetailsViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "course/video/QXMostPopCell.h"
#include "net/QXServer.h"
#include "social/QXInviteFriendViewController.h"
#include "social/QXUserActivityViewController.h"
#include "social/QXUserOnlineViewController.h"

#include "tools/sampleserver/SampleUserLists.h"

#include <memory>
#include <string>
#include <vector>

using platform::Json;
using sampleserver::SampleReply;

namespace {

constexpr const char* kUserOnline = "/wapi/details/userOnline";
constexpr const char* kUserOffline = "/wapi/details/userOffline";
constexpr const char* kUserActivity = "/wapi/details/userActivity";

class UserListsTest : public SocialScreenTest {
protected:
    void SetUp() override
    {
        // The base makes the server the lists are installed on, and start comes last so that the
        // app launches with the sample replies in place.
        SocialScreenTest::SetUp();
        sampleserver::installSampleUserLists(server().server());
        start();
    }
    std::shared_ptr<QXUserOnlineViewController> openCourses(const std::string& path, const std::string& title, const std::string& userId)
    {
        auto screen = std::make_shared<QXUserOnlineViewController>();
        screen->setUrlStr(QXServer::url(path));
        screen->setTitStr(title);
        screen->setUserId(userId);
        return open(screen);
    }
    std::shared_ptr<QXUserActivityViewController> openActivities(const std::string& userId)
    {
        // Unlike the course lists, this screen is given no path or title; the cases below expect
        // it to bring its own.
        auto screen = std::make_shared<QXUserActivityViewController>();
        screen->setUserId(userId);
        return open(screen);
    }
    // Taps the row and answers the screen it pushed, the list's own screen back on top after.
    template <class Details>
    std::shared_ptr<Details> tapRow(QXPagedList& list, int row)
    {
        auto shown = cell<platform::TableViewCell>(list, row);
        if (!shown)
            return nullptr;
        platform::finger::tap(*shown);
        auto details = std::dynamic_pointer_cast<Details>(top(0));
        // If the tap pushed nothing, the list is still on top and the cast gives null; popping
        // then would take the list itself away.
        if (details)
            stack(0)->popViewControllerAnimated(false);
        return details;
    }
};

TEST_F(UserListsTest, EachUsersCoursesAndActivitiesComeByTheUserIdLast)
{
    struct Case {
        const char* path;
        const char* title;
        const char* userId;
        std::vector<std::string> ids;
    };
    // User 10002 gets different ids by path, and the online path gives different ids by user, so
    // both must reach the server. User 10001 checks that an empty list shows no rows.
    const Case cases[] = {
        {kUserOnline, "Ta的线上课程", "10002", {"1033", "1034", "1035"}},
        {kUserOffline, "Ta的线下课程", "10002", {"2045", "2101"}},
        {kUserOnline, "Ta的线上课程", "10003", {"1021", "1022", "1023"}},
        {kUserActivity, "Ta的线下活动", "10003", {"3007", "3008", "3010"}},
        {kUserActivity, "Ta的线下活动", "10002", {"3009"}},
        {kUserOnline, "Ta的线上课程", "10001", {}},
        {kUserOffline, "Ta的线下课程", "10001", {}},
        {kUserActivity, "Ta的线下活动", "10001", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.userId);
        std::shared_ptr<QXUserListViewController> screen;
        if (std::string(c.path) == kUserActivity)
            screen = openActivities(c.userId);
        else
            screen = openCourses(c.path, c.title, c.userId);
        EXPECT_EQ(screen->textLabel()->text(), c.title);
        // The whole query is compared, so the order of its parameters counts too. The latest
        // request is taken because paths recur: the third case must find userId=10003, not the
        // first case's 10002 on the same path.
        EXPECT_EQ(server().server().requestsTo(c.path).back().query,
                  std::string("accessToken=" + personToken + "&page=1&pageSize=20&userId=") + c.userId);
        EXPECT_EQ(ids(*screen->list()), c.ids);
        EXPECT_EQ(screen->list()->tableView()->numberOfRowsInSection(0), static_cast<int>(c.ids.size()));
        // The name takes the path's last part: /wapi/details/userOnline for 10002 gives
        // user-list-userOnline-10002.
        shot(std::string("user-list-") + std::string(c.path).substr(std::string(c.path).rfind('/') + 1) + "-" + c.userId);
        platform::finger::tap(*screen->fhBut());
        EXPECT_NE(top(0), screen);
    }
}

TEST_F(UserListsTest, MixedCourseRowsShowAndOpenTheirOwnKind)
{
    // The video list of a user whose server mixes in an offline course: each row as its kind.
    server().server().setReply("GET", kUserOnline,
                               SampleReply::answer(0, "成功",
                                                   {{"pageCount", 1},
                                                    {"pageList",
                                                     {{{"id", 2045}, {"isVideo", false}, {"name", "少儿长拳周末班"}},
                                                      {{"id", 1033}, {"isVideo", true}, {"name", "咏春小念头精讲"}},
                                                      {{"id", "2101"}, {"name", "周末散打提高班"}}}}}));
    auto screen = openCourses(kUserOnline, "Ta的线上课程", "10002");
    EXPECT_EQ(screen->list()->tableView()->rectForRowAtIndexPath({0, 1}).height(), 110);
    EXPECT_TRUE(cell<QXOfflineCell>(*screen->list(), 0));
    EXPECT_TRUE(cell<QXMostPopCell>(*screen->list(), 1));
    // With no isVideo at all the row counts as offline, even though it came from the online path.
    EXPECT_TRUE(cell<QXOfflineCell>(*screen->list(), 2));
    shot("user-list-mixed");

    auto offline = tapRow<QXOfflineDetailsViewController>(*screen->list(), 0);
    ASSERT_TRUE(offline);
    // The server sent this id as the number 2045 and row 2's as the string "2101"; both must reach
    // the details screen as text.
    EXPECT_EQ(offline->courseId(), "2045");
    auto video = tapRow<QXCourseDetailsViewController>(*screen->list(), 1);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->courseId(), "1033");
    auto untyped = tapRow<QXOfflineDetailsViewController>(*screen->list(), 2);
    ASSERT_TRUE(untyped);
    EXPECT_EQ(untyped->courseId(), "2101");
}

TEST_F(UserListsTest, AnActivityRowOpensItsActivityAsText)
{
    auto screen = openActivities("10003");
    auto row = cell<QXPopActivitiesCell>(*screen->list(), 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nameLab()->text(), "奥森公园晨练八段锦");
    EXPECT_EQ(row->mingeLab()->text(), "还剩15个名额");
    auto details = tapRow<QXActivityDetailsViewController>(*screen->list(), 1);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->activityId(), "3008");

    // The new row has just a numeric id and a name, so it must open without the other fields. It
    // replaces three rows, which moves 3010 from row 2 to row 0.
    server().server().setReply("GET", kUserActivity,
                               SampleReply::answer(0, "成功", {{"pageCount", 1}, {"pageList", {{{"id", 3010}, {"name", "五步拳"}}}}}));
    screen->list()->reload();
    settle();
    details = tapRow<QXActivityDetailsViewController>(*screen->list(), 0);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->activityId(), "3010");
}

TEST_F(UserListsTest, OnlyAnAgreedReplyChangesTheRows)
{
    struct Case {
        const char* name;
        SampleReply reply;
        std::vector<std::string> ids;
    };
    // The order matters, as one screen runs through them: the first three must keep its rows, and
    // the agreed empty reply comes last because it clears them. The reply without errcode holds a
    // well-formed empty list, so a screen that looked at data alone would clear the rows.
    const Case cases[] = {
        {"refused", SampleReply::answer(9, "稍后再试"), {"1033", "1034", "1035"}},
        {"not JSON", SampleReply::text("<html>502</html>", 200, "text/html"), {"1033", "1034", "1035"}},
        {"no errcode", SampleReply::text(R"({"data":{"pageCount":1,"pageList":[]}})"), {"1033", "1034", "1035"}},
        {"agreed and empty", SampleReply::answer(0, "成功", {{"pageCount", 0}, {"pageList", Json::array()}}), {}},
    };
    auto screen = openCourses(kUserOnline, "Ta的线上课程", "10002");
    ASSERT_EQ(ids(*screen->list()).size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted afresh for each case, so that a toast from this reload shows; even the refusal's
        // own message must not raise one.
        const size_t toasts = platform::Toast::history().size();
        server().server().setReply("GET", kUserOnline, c.reply);
        screen->list()->reload();
        settle();
        EXPECT_EQ(ids(*screen->list()), c.ids);
        EXPECT_EQ(screen->list()->tableView()->numberOfRowsInSection(0), static_cast<int>(c.ids.size()));
        EXPECT_EQ(platform::Toast::history().size(), toasts);
    }
}

TEST_F(UserListsTest, TheInvitationIsOnlyItsHeader)
{
    // Nothing needs setting here, so open makes the screen through its default argument.
    auto invite = open<QXInviteFriendViewController>();
    EXPECT_EQ(invite->textLabel()->text(), "邀请朋友");
    platform::finger::tap(*invite->fhBut());
    EXPECT_NE(top(0), invite);
}

} // namespace
