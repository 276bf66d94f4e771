/*
 * Drives the coach, venue and student list screens with finger scrolls and taps, and checks both
 * ends: the requests the sample server logged, and the rows, buttons and toasts the user sees. A
 * test may first replace a route's reply, then opens a screen, which waits for its first page,
 * acts on it, and waits again before checking. Held replies keep a request unanswered until the
 * test releases it, which is how reloads, second taps and leaving the screen are made to happen in
 * the middle of a follow.
 */
#include "tests/coach/CoachAppTest.h"
#include "tests/shell/TableRows.h"
#include "tests/support/BundleArt.h"

#include "account/QXLoginViewController.h"
#include "coach/QXBinDingCell.h"
#include "coach/QXPopCoachCell.h"
#include "coach/QXPopularCoachViewController.h"
#include "coach/QXPopularVenuesViewController.h"
#include "coach/QXStudentsViewController.h"
#include "common/QXFilterListViewController.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "social/QXPersonalHomePageViewController.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

constexpr const char* kHotCoaches = "/wapi/hot/coach";
constexpr const char* kFollow = "/wapi/focus/attentionToSb";

// A page of the lists' rows: users "<page>-<i>", the last page short.
Json usersPage(int page, int pageCount, bool reversed = false)
{
    Json rows = Json::array();
    // Three pages give 20 + 20 + 3 = 43 rows, and a single page gives 3.
    const int count = page < pageCount ? 20 : 3;
    for (int i = 0; i < count; ++i) {
        // Reversed, a page of three reads 1-2, 1-1, 1-0, which moves user 1-0 from row 0 to row 2.
        const int n = reversed ? count - 1 - i : i;
        // isFocus is false in each row, so a follow mark seen later cannot have come from this
        // reply.
        rows.push_back(Json{{"userId", std::to_string(page) + "-" + std::to_string(n)}, {"userType", 1},
                            {"nickname", "教练" + std::to_string(page) + "-" + std::to_string(n)}, {"isFocus", false}});
    }
    return successBody(Json{{"pageCount", pageCount}, {"pageList", rows}});
}

class UserListsTest : public CoachAppTest {
protected:
    // Pushes the screen and returns once its first page is in and laid out. The wait uses EXPECT
    // because ASSERT can't be used in a function that returns a value.
    template <class Screen>
    std::shared_ptr<Screen> open()
    {
        auto screen = std::make_shared<Screen>();
        stack(0)->pushViewController(screen, false);
        EXPECT_TRUE(runUntil([&] { return !screen->list()->page().isLoading(); }));
        delegate->window()->layoutIfNeeded();
        return screen;
    }
    std::vector<std::string> pagesAsked(const std::string& path)
    {
        std::vector<std::string> pages;
        for (const SampleRequest& request : server().server().requestsTo(path))
            pages.push_back(request.queryValue("page"));
        return pages;
    }
    void scrollToEnd(platform::TableView& table)
    {
        delegate->window()->layoutIfNeeded();
        // Content shorter than the table would give a negative offset, so the target is held at 0:
        // 300 points of content in a table of 600 scroll to 0, not to -300.
        platform::finger::scroll(table, {0, std::max(0.0, table.contentSize().height - table.frame().height())});
        settle();
    }
    // Scrolls the row into view before asking the table for its cell. The result is null when
    // there is no cell or it is of another class, so callers check it.
    template <class Cell>
    std::shared_ptr<Cell> cell(QXPagedList& list, int row)
    {
        delegate->window()->layoutIfNeeded();
        platform::finger::scroll(*list.tableView(), {0, list.tableView()->rectForRowAtIndexPath({0, row}).y()});
        return std::dynamic_pointer_cast<Cell>(list.tableView()->cellForRowAtIndexPath({0, row}));
    }
    void tapFollow(QXPopularUsersViewController& screen, int row)
    {
        auto shown = cell<QXPopCoachCell>(*screen.list(), row);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(shown);
        platform::finger::tap(*shown->parts().gzBut);
    }
    // The screening column's chooser, its row tapped as a finger does.
    void pickScreening(QXPopularUsersViewController& screen, const std::string& name)
    {
        // Tapping the column presents the chooser, whose rows may come later, so the wait and the
        // layout must precede the search for the name. The helper returns once the chooser has
        // closed, not once the list has reloaded; callers wait for that themselves.
        platform::finger::tap(*platform::finger::findViewWithTag(*screen.filterBar(), 30));
        auto chooser = std::dynamic_pointer_cast<QXFilterListViewController>(screen.presentedViewController());
        ASSERT_TRUE(chooser);
        ASSERT_TRUE(runUntil([&] { return !chooser->dataArr().empty(); }));
        delegate->window()->layoutIfNeeded();
        platform::finger::tap(*platform::finger::findViewWithText(*chooser->view(), name));
        advance(1);
        ASSERT_FALSE(screen.presentedViewController());
    }
    // A user who is not among the rows counts as not followed.
    static bool followed(const Json& rows, const std::string& userId)
    {
        for (const Json& row : rows)
            if (platform::stringValue(row["userId"]) == userId)
                return platform::boolValue(platform::valueForKey(row, "isFocus"));
        return false;
    }
};

TEST_F(UserListsTest, AListAsksPagesWhileThePageCountAllowsAndTheVenuesTheirOwnPath)
{
    struct Case {
        const char* path;
        int pageCount;
        std::vector<std::string> pages;
        size_t rows;
    };
    const Case cases[] = {{kHotCoaches, 1, {"1"}, 3}, {"/wapi/hot/venues", 3, {"1", "2", "3"}, 43}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Clears what was logged earlier, so that the first request found below is the one made by
        // opening this screen.
        server().server().clearLog();
        server().server().setRoute("GET", c.path, [pageCount = c.pageCount](const SampleRequest& request) {
            return SampleReply::json(usersPage(std::stoi(request.queryValue("page")), pageCount));
        });
        std::shared_ptr<QXPopularUsersViewController> screen;
        if (std::string(c.path) == kHotCoaches)
            screen = open<QXPopularCoachViewController>();
        else
            screen = open<QXPopularVenuesViewController>();
        // Nobody is logged in and no filter is picked, yet the empty parameters are still sent.
        EXPECT_EQ(server().server().requestsTo(c.path).at(0).query, "accessToken=&page=1&pageSize=20&type=&category=&screening=");
        // More scrolls than there are pages: with three pages, opening asks for the first and two
        // scrolls bring the others, so the remaining scrolls must ask for nothing.
        for (int i = 0; i < 4; ++i)
            scrollToEnd(*screen->list()->tableView());
        EXPECT_EQ(pagesAsked(c.path), c.pages);
        EXPECT_EQ(screen->list()->rows().size(), c.rows);
        EXPECT_EQ(screen->textLabel()->text(), std::string(c.path) == kHotCoaches ? "热门教练" : "热门场馆");
        stack(0)->popViewControllerAnimated(false);
    }
}

TEST_F(UserListsTest, TheSampleCoachesComeInTwoPagesAndAFilterPickStartsAgainFromPageOne)
{
    auto screen = open<QXPopularCoachViewController>();
    EXPECT_EQ(screen->list()->page().pageCount(), 2);
    // Both pages are loaded before the pick, so page=1 in the next request shows that paging
    // started over.
    scrollToEnd(*screen->list()->tableView());
    EXPECT_EQ(screen->list()->rows().size(), 25u);
    pickScreening(*screen, "已认证");
    ASSERT_TRUE(runUntil([&] { return !screen->list()->page().isLoading(); }));
    const auto asked = server().server().requestsTo(kHotCoaches);
    EXPECT_EQ(asked.back().query, "accessToken=&page=1&pageSize=20&type=&category=&screening=6");
    for (const Json& row : screen->list()->rows())
        EXPECT_TRUE(platform::boolValue(row["isCoach"])) << row.dump();
}

TEST_F(UserListsTest, FollowingWhileLoggedOutOpensTheLoginAndSendsNothing)
{
    auto screen = open<QXPopularCoachViewController>();
    tapFollow(*screen, 1);
    auto login = std::dynamic_pointer_cast<QXLoginViewController>(top(0));
    ASSERT_TRUE(login);
    // The login screen holds on to the list it was opened from.
    EXPECT_EQ(login->fhController(), screen);
    EXPECT_TRUE(server().server().requestsTo(kFollow).empty());
}

TEST_F(UserListsTest, AFollowMarksItsUsersRowWhereverAReloadHasPutItAndASecondTapWaits)
{
    logInAs(SampleUser::Person);
    // Screening 2 returns the same users in reverse, so the pick below moves the followed user
    // while the follow is still open.
    server().server().setRoute("GET", kHotCoaches, [](const SampleRequest& request) {
        return SampleReply::json(usersPage(1, 1, request.queryValue("screening") == "2"));
    });
    // Held, so the second tap and the reload both happen before the server answers.
    server().server().setReply("GET", kFollow, heldReply(Json{{"errcode", 0}, {"message", "关注成功"}}));
    auto screen = open<QXPopularCoachViewController>();
    // The login's own refresh of the user is in before the count is taken.
    settle();
    const size_t refreshes = server().server().requestsTo("/wapi/user/userInfo").size();
    tapFollow(*screen, 0);
    // The first follow must have reached the server before the second tap, or the tap would not
    // test a follow already under way.
    ASSERT_TRUE(runUntil([&] { return server().server().requestsTo(kFollow).size() == 1; }));
    tapFollow(*screen, 0);
    EXPECT_TRUE(screen->following()->isFollowing("1-0"));
    pickScreening(*screen, "人气最高");
    ASSERT_TRUE(runUntil([&] { return !screen->list()->page().isLoading(); }));
    // User 1-0 was tapped in row 0 and now sits in row 2.
    ASSERT_EQ(platform::stringValue(screen->list()->rows()[2]["userId"]), "1-0");

    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return lastToast() == "关注成功"; }));
    settle();
    EXPECT_EQ(server().server().requestsTo(kFollow).size(), 1u);
    EXPECT_EQ(server().server().requestsTo(kFollow)[0].query, "accessToken=" + personToken + "&userId=1-0");
    // The mark goes by user id, not by the row tapped: 1-2 now stands in row 0 and must stay
    // unmarked.
    EXPECT_TRUE(followed(screen->list()->rows(), "1-0"));
    EXPECT_FALSE(followed(screen->list()->rows(), "1-2"));
    EXPECT_EQ(server().server().requestsTo("/wapi/user/userInfo").size(), refreshes + 1) << "the user refreshed";
    auto marked = cell<QXPopCoachCell>(*screen->list(), 2);
    ASSERT_TRUE(marked);
    EXPECT_TRUE(marked->parts().gzBut->isSelected());
    // Once followed, the button takes no more taps.
    EXPECT_FALSE(marked->parts().gzBut->isUserInteractionEnabled());
}

// The follow button reads as the follow: grey "+ 关注" until the server has it, then teal "已关注".
TEST_F(UserListsTest, AFollowButtonShowsTheFollowedLookOnlyOnceFollowed)
{
    logInAs(SampleUser::Person);
    server().server().setReply("GET", kHotCoaches, SampleReply::json(usersPage(1, 1)));
    server().server().setReply("GET", kFollow, SampleReply::answer(0, "关注成功"));
    auto screen = open<QXPopularCoachViewController>();
    auto lookOfRow = [&](int row) {
        auto shown = cell<QXPopCoachCell>(*screen->list(), row);
        // A missing cell gives Unclear, which matches neither On nor Off, so the checks below fail
        // and nothing dereferences null.
        return shown ? stateLookOf(pictureOf(*shown->parts().gzBut)) : ArtLook::Unclear;
    };
    EXPECT_EQ(lookOfRow(1), ArtLook::Off);
    tapFollow(*screen, 1);
    ASSERT_TRUE(runUntil([&] { return lastToast() == "关注成功"; }));
    settle();
    ASSERT_TRUE(followed(screen->list()->rows(), "1-1"));
    EXPECT_EQ(lookOfRow(1), ArtLook::On);
    // The rows on either side must keep the grey look, so the change belongs to the tapped row
    // alone.
    EXPECT_EQ(lookOfRow(0), ArtLook::Off);
    EXPECT_EQ(lookOfRow(2), ArtLook::Off);
}

TEST_F(UserListsTest, ARefusedFollowSaysWhyAndLeavesTheRow)
{
    logInAs(SampleUser::Person);
    // A nonzero errcode is a refusal; its message is what the toast shows.
    server().server().setReply("GET", kFollow, SampleReply::answer(3, "关注失败"));
    auto screen = open<QXPopularVenuesViewController>();
    const size_t refreshes = server().server().requestsTo("/wapi/user/userInfo").size();
    tapFollow(*screen, 0);
    ASSERT_TRUE(runUntil([&] { return lastToast() == "关注失败"; }));
    settle();
    EXPECT_FALSE(platform::boolValue(screen->list()->rows()[0]["isFocus"]));
    EXPECT_EQ(server().server().requestsTo("/wapi/user/userInfo").size(), refreshes) << "nothing to refresh";
}

TEST_F(UserListsTest, AFollowReplyAfterLeavingStillToastsButAPageReplyIsDropped)
{
    logInAs(SampleUser::Person);
    auto screen = open<QXPopularCoachViewController>();
    server().server().setReply("GET", kFollow, heldReply(Json{{"errcode", 0}, {"message", "关注成功"}}));
    // Set after the screen has opened, so the first page is still the sample data and only the
    // reload below is held.
    server().server().setReply("GET", kHotCoaches, heldReply(usersPage(1, 1)));
    tapFollow(*screen, 1);
    screen->list()->reload();
    ASSERT_TRUE(runUntil([&] { return server().server().requestsTo(kFollow).size() == 1; }));
    stack(0)->popViewControllerAnimated(false);
    // Lets go of both held replies, the follow's and the page's, after the screen has left the
    // stack.
    server().server().releaseHeld(2);
    ASSERT_TRUE(runUntil([&] { return lastToast() == "关注成功"; }));
    settle();
    // The test still holds the screen, so its rows can be read after the pop. The late page would
    // have left 3 rows.
    EXPECT_EQ(screen->list()->rows().size(), 20u) << "the sample coaches, not the late page";
    EXPECT_EQ(platform::stringValue(screen->list()->rows()[0]["nickname"]), "王教练");
}

TEST_F(UserListsTest, ARowOpensItsUsersHomePage)
{
    auto screen = open<QXPopularVenuesViewController>();
    // The first venue is user 10003, and its userType 2 becomes the type of the page that opens.
    tapTableRow(*delegate->window(), *screen->list()->tableView(), 0);
    auto page = std::dynamic_pointer_cast<QXPersonalHomePageViewController>(top(0));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->userId(), "10003");
    EXPECT_EQ(page->type(), 2);
}

TEST_F(UserListsTest, StudentsOfEveryTypeShowTheirLookAndAreFollowedFromTheirRow)
{
    logInAs(SampleUser::Coach);
    auto screen = open<QXStudentsViewController>();
    EXPECT_EQ(screen->textLabel()->text(), "学员管理");
    ASSERT_EQ(screen->list()->rows().size(), 3u);
    // For each row, the name expected and whether baifLab is visible. The address shows only in
    // row 2, the venue.
    const std::pair<std::string, bool> looks[] = {{"小龙", false}, {"张教练", true}, {"精武武馆", true}};
    for (int row = 0; row < 3; ++row) {
        auto shown = cell<QXBinDingCell>(*screen->list(), row);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->parts().nameLab->text(), looks[row].first);
        EXPECT_EQ(!shown->parts().baifLab->isHidden(), looks[row].second);
        EXPECT_EQ(!shown->addressLab()->isHidden(), row == 2);
        // The same cell class can carry an unbind view, which must be absent in this list.
        EXPECT_FALSE(shown->viewWithTag(QXBinDingCell::kUnbindTag));
    }
    // Row 2 is the venue, user 10003, the id the follow request must carry.
    platform::finger::tap(*cell<QXBinDingCell>(*screen->list(), 2)->parts().gzBut);
    ASSERT_TRUE(runUntil([&] { return lastToast() == "关注成功"; }));
    EXPECT_EQ(server().server().requestsTo(kFollow).at(0).queryValue("userId"), "10003");
    EXPECT_TRUE(followed(screen->list()->rows(), "10003"));
    EXPECT_TRUE(cell<QXBinDingCell>(*screen->list(), 2)->parts().gzBut->isSelected());
    // The one request is the opening one, so the mark was set on the row already loaded.
    EXPECT_EQ(server().server().requestsTo("/wapi/me/myStudents").size(), 1u) << "no reload of the list";
}

} // namespace
