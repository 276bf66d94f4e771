/*
 * Drives the social list screens, namely own shows, collected shows, fans and followed people,
 * against a sample server. The fixture installs the sample data and starts the app. Each test then
 * opens a screen, taps cells as a finger would, and compares the list's rows with the server's
 * request log and the last toast. A reply set during a test stands until that test replaces it, so
 * the order of setReply and taps decides what a tap meets.
 */
#include "tests/social/SocialScreenTest.h"

#include "coach/QXBinDingCell.h"
#include "common/QXChoose.h"
#include "social/QXCollectionViewController.h"
#include "social/QXCommentsViewController.h"
#include "social/QXFansViewController.h"
#include "social/QXFocusViewController.h"
#include "social/QXMyShowViewController.h"
#include "social/QXPersonalHomePageViewController.h"
#include "social/QXShowCell.h"

#include "platform/foundation/Format.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "tools/sampleserver/SampleCoaches.h"
#include "tools/sampleserver/SampleShows.h"

#include <memory>
#include <string>
#include <vector>

using platform::Json;
using sampleserver::SampleReply;

namespace {

class OwnShowsTest : public SocialScreenTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because it provides the server that the two installers
        // fill. The samples go in before start(), so the app finds them from its first request.
        SocialScreenTest::SetUp();
        sampleserver::installSampleShows(server().server());
        sampleserver::installSampleCoaches(server().server());
        start();
    }
    // Goes the way a user does: the row's more button, then the option in the chooser by its text,
    // then a wait for the reply. A failed ASSERT here leaves only this helper, so the calling test
    // runs on and fails at its own checks too.
    void choose(QXPagedList& list, int row, const std::string& option)
    {
        auto shown = cell<QXShowCell>(list, row);
        ASSERT_TRUE(shown);
        platform::finger::tap(*shown->contentView()->viewWithTag(QXShowCell::kMoreButtonTag));
        auto chooser = QXChoose::current();
        ASSERT_TRUE(chooser);
        platform::finger::tap(*platform::finger::findViewWithText(*chooser, option));
        settle();
    }
};

TEST_F(OwnShowsTest, MyShowsListsTheUsersShowsAndDeletesOneByItsId)
{
    auto shows = open<QXMyShowViewController>();
    EXPECT_EQ(shows->textLabel()->text(), "我的展示");
    EXPECT_EQ(ids(*shows->list()), (std::vector<std::string>{"5025", "5021", "5017", "5014", "5010", "5007", "5004"}));
    // Rows measure the text 20 points narrower than the card.
    const Json& first = shows->list()->rows()[0];
    EXPECT_EQ(shows->list()->tableView()->rectForRowAtIndexPath({0, 0}).height(), QXShowCell::rowHeight(first, kScreenWidth - 40));

    // Row 2 holds the third id, 5017. The query must carry that id and not the row number.
    choose(*shows->list(), 2, "删除");
    EXPECT_EQ(server().server().requestsTo("/wapi/show/delShow").back().query, "accessToken=" + personToken + "&showId=5017");
    EXPECT_EQ(ids(*shows->list()), (std::vector<std::string>{"5025", "5021", "5014", "5010", "5007", "5004"}));

    // A refusal keeps the row and says nothing.
    const size_t toasts = platform::Toast::history().size();
    // The toast count was taken after the successful delete, so only a toast from the refusal
    // could change it. Six rows are the seven loaded less 5017.
    server().server().setReply("GET", "/wapi/show/delShow", SampleReply::answer(45, "只能删除自己的展示"));
    choose(*shows->list(), 0, "删除");
    EXPECT_EQ(shows->list()->rows().size(), 6u);
    EXPECT_EQ(platform::Toast::history().size(), toasts);
}

TEST_F(OwnShowsTest, AButtonOfARowTheListNoLongerHasDoesNothing)
{
    auto shows = open<QXMyShowViewController>();
    ASSERT_EQ(shows->list()->rows().size(), 7u);
    // Seven rows have the indexes 0 to 6, so -1 and 7 lie just outside either end. No cell exists
    // there to tap, so the handler is called directly.
    for (int row : {-1, 7}) {
        for (int tag : {1, 2}) {
            shows->onClickIndexPathToTag({0, row}, tag);
            EXPECT_FALSE(QXChoose::current()) << row << " " << tag;
            EXPECT_EQ(top(0), shows) << row << " " << tag;
        }
    }
}

TEST_F(OwnShowsTest, UncollectingRemovesTheRowOnlyWhenTheServerAgrees)
{
    // The shows are collected through the server itself before the screen opens, and the list must
    // give them back in this order.
    for (const char* showId : {"5026", "5024", "5020"})
        server().get("/wapi/show/showCollection", {{"accessToken", personToken}, {"showId", showId}});
    auto collection = open<QXCollectionViewController>();
    EXPECT_EQ(collection->textLabel()->text(), "我的收藏");
    ASSERT_EQ(ids(*collection->list()), (std::vector<std::string>{"5026", "5024", "5020"}));

    // Row 1 is 5024 in both tries. The refused one leaves it in place, so the same index picks it
    // again once the reply is changed to a success.
    server().server().setReply("GET", "/wapi/show/delCollection", SampleReply::answer(9, "稍后再试"));
    choose(*collection->list(), 1, "取消收藏");
    EXPECT_EQ(collection->list()->rows().size(), 3u);
    EXPECT_EQ(lastToast(), "稍后再试");

    server().server().setReply("GET", "/wapi/show/delCollection", SampleReply::answer(0, "取消收藏成功"));
    choose(*collection->list(), 1, "取消收藏");
    EXPECT_EQ(ids(*collection->list()), (std::vector<std::string>{"5026", "5020"}));
    EXPECT_EQ(lastToast(), "取消收藏成功");

    choose(*collection->list(), 0, "举报");
    EXPECT_EQ(server().server().requestsTo("/wapi/show/ToReport").back().query, "accessToken=" + personToken + "&showId=5026");
    EXPECT_EQ(lastToast(), "举报成功，我们会尽快处理");
}

TEST_F(OwnShowsTest, TheDetailHandsItsCountsBackToTheRow)
{
    auto shows = open<QXMyShowViewController>();
    auto row = cell<QXShowCell>(*shows->list(), 1);
    ASSERT_TRUE(row);
    platform::finger::tap(*row->dView());
    auto detail = std::dynamic_pointer_cast<QXCommentsViewController>(top(0));
    ASSERT_TRUE(detail);
    platform::finger::tap(*detail->view()->viewWithTag(QXCommentsViewController::kForwardTag));
    settle();
    // Read after the forward has settled, yet this is still the old count. The row gains its one
    // only when fhBut closes the detail.
    const long long forwards = platform::longLongValue(shows->list()->rows()[1]["forwarding"]);
    platform::finger::tap(*detail->fhBut());
    EXPECT_EQ(top(0), shows);
    EXPECT_EQ(platform::longLongValue(shows->list()->rows()[1]["forwarding"]), forwards + 1);
    // Taking over the counts must leave the row's identity alone.
    EXPECT_EQ(platform::format("%@", shows->list()->rows()[1]["id"]), "5021");
}

TEST_F(OwnShowsTest, FansOpenTheirHomePageByIdAndAreFollowedByUserId)
{
    auto fans = open<QXFansViewController>();
    EXPECT_EQ(fans->textLabel()->text(), "粉丝列表");
    ASSERT_EQ(fans->list()->rows().size(), 2u);
    auto row = cell<QXBinDingCell>(*fans->list(), 0);
    ASSERT_TRUE(row);
    // Both taps come before settle(), so the second falls while the first request is still out.
    // Exactly one request may reach the server.
    platform::finger::tap(*row->parts().gzBut);
    platform::finger::tap(*row->parts().gzBut);
    settle();
    ASSERT_EQ(server().server().requestsTo("/wapi/focus/attentionToSb").size(), 1u);
    EXPECT_EQ(server().server().requestsTo("/wapi/focus/attentionToSb")[0].queryValue("userId"), "10200");
    EXPECT_TRUE(fans->list()->rows()[0]["isFocus"].get<bool>());
    EXPECT_EQ(lastToast(), "关注成功");

    platform::finger::tap(*cell<QXBinDingCell>(*fans->list(), 1));
    auto page = std::dynamic_pointer_cast<QXPersonalHomePageViewController>(top(0));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->userId(), "10201");

    // Clears the home page and the fans list off the stack before the next screen is opened.
    stack(0)->popToRootViewControllerAnimated(false);
    auto focus = open<QXFocusViewController>();
    EXPECT_EQ(focus->textLabel()->text(), "我的关注");
    EXPECT_EQ(focus->list()->rows().size(), 2u);
}

TEST_F(OwnShowsTest, APersonRowOpensTheHomePageOfItsUserType)
{
    // Ids and user types come both as numbers and as strings, and both forms must work. Each
    // person's type equals their row, 0 to 2, so the row number doubles as the expected page type
    // below.
    const Json people = {{{"id", 10301}, {"userId", 10301}, {"userType", 0}, {"nickname", "小龙"}},
                         {{"id", 10302}, {"userId", 10302}, {"userType", 1}, {"nickname", "李教练"}},
                         {{"id", "10303"}, {"userId", "10303"}, {"userType", "2"}, {"name", "精武武馆"}}};
    server().server().setReply("GET", "/wapi/me/myFocusList", SampleReply::answer(0, "成功", {{"pageCount", 1}, {"pageList", people}}));
    auto focus = open<QXFocusViewController>();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        auto shown = cell<QXBinDingCell>(*focus->list(), row);
        ASSERT_TRUE(shown);
        platform::finger::tap(*shown);
        auto page = std::dynamic_pointer_cast<QXPersonalHomePageViewController>(top(0));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->type(), row);
        EXPECT_EQ(page->userId(), platform::format("%@", people[static_cast<size_t>(row)]["id"]));
        stack(0)->popViewControllerAnimated(false);
    }
}

} // namespace
