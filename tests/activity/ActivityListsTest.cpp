/*
 * Checks how activities and events appear in table rows, and how the list screens load, filter,
 * open, edit and delete them. The row tests build a cell by hand and feed it data, with no screen
 * or server reply involved. The list tests push a screen, wait for its page to load, and compare
 * the visible names and the recorded requests. After anything that starts a load, awaitRows has to
 * run before rows are read or tapped.
 */
#include "tests/course/CoachScreensTest.h"

#include "activity/QXActivityDetailsViewController.h"
#include "activity/QXAddOutdoorViewController.h"
#include "activity/QXOutdoorViewController.h"
#include "activity/QXParInActCell.h"
#include "activity/QXParInActivitiesViewController.h"
#include "activity/QXPopActivitiesCell.h"
#include "activity/QXPopEventsCell.h"
#include "activity/QXPopularEventsViewController.h"
#include "common/QXChoose.h"
#include "common/QXFilterListViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "tools/sampleserver/SampleActivities.h"
#include "tools/sampleserver/SampleWallet.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

constexpr const char* kMine = "/wapi/me/myActivity";
constexpr const char* kDeleteActivity = "/wapi/show/delActivity";
using Mine = QXOutdoorViewController;
using Names = std::vector<std::string>;

// The least a row needs for these tests: an id to delete by and a name to recognise it by, free of
// charge.
Json activityRow(const std::string& id, const std::string& name)
{
    return Json{{"id", id}, {"name", name}, {"isCharge", false}, {"remainingPlaces", 3}};
}

class ActivityListsTest : public CoachScreensTest {
protected:
    void SetUp() override
    {
        CoachScreensTest::SetUp();
        // The wallet holds who joined what: it starts over too.
        sampleserver::installSampleWallet(server().server());
        sampleserver::installSampleActivities(server().server());
        logInAs(SampleUser::Venue);
    }
    // Works for any screen with a `list()`, and returns once its first page has settled. SetUp has
    // logged in the venue; a test wanting another user logs in before calling this.
    template <class Screen>
    std::shared_ptr<Screen> openList()
    {
        auto screen = push(std::make_shared<Screen>());
        awaitRows(*screen->list());
        return screen;
    }
    // Waits for the page to stop loading, then forces a layout so that the table has its cells. It
    // returns at once when no load is under way, so the load must have begun before the call.
    void awaitRows(QXPagedList& list)
    {
        ASSERT_TRUE(runUntil([&] { return !list.page().isLoading(); }));
        delegate->window()->layoutIfNeeded();
    }
    // Reads the names from the cells and not from the data, so a row that was loaded but not drawn
    // is noticed. A row without a cell gives a placeholder, which makes the comparison fail
    // legibly instead of dereferencing null.
    Names names(QXPagedList& list)
    {
        Names shown;
        auto& table = *list.tableView();
        for (int i = 0; i < table.numberOfRowsInSection(0); ++i) {
            auto cell = std::dynamic_pointer_cast<QXPopActivitiesCell>(table.cellForRowAtIndexPath({0, i}));
            shown.push_back(cell ? cell->nameLab()->text() : "<not shown>");
        }
        return shown;
    }
    // The confirming tap is tried after a successful swipe; false means that one of the two steps
    // found nothing to act on.
    bool swipeAndDelete(QXPagedList& list, int row)
    {
        auto& table = *list.tableView();
        return platform::finger::swipeToDelete(table, {0, row}) && platform::finger::confirmDelete(table);
    }
};

// ---- rows

TEST_F(ActivityListsTest, AReusedActivityRowShowsOnlyItsOwnPriceOrFreeTag)
{
    QXPopActivitiesCell cell(platform::TableViewCellStyle::Default, "NQX");
    // Charging is decided by `isCharge` and not by the price: a price of 0 still shows ￥0 here,
    // and the free row's price of 15 is ignored.
    const Json paid{{"name", "晨练"}, {"isCharge", true}, {"price", "0"}, {"remainingPlaces", "-2"}, {"day", "2026-12-27"}};
    const Json free{{"name", "一二三四五六七八九十一二三四五六七八九十"}, {"isCharge", false}, {"price", 15}};
    cell.setDic(paid);
    cell.setXs();
    EXPECT_EQ(cell.priceLab()->text(), "￥0");
    EXPECT_FALSE(cell.priceLab()->isHidden());
    EXPECT_TRUE(cell.mianFLab()->isHidden());
    EXPECT_EQ(cell.mingeLab()->text(), "还剩-2个名额") << "as the server sends it";
    EXPECT_DOUBLE_EQ(cell.hdImg()->frame().x(), cell.nameLab()->frame().maxX() + 5);
    cell.setDic(free);
    cell.setXs();
    EXPECT_TRUE(cell.priceLab()->isHidden());
    EXPECT_FALSE(cell.mianFLab()->isHidden());
    // The name may take 375 - 125 - 65 = 185 points; these twenty characters reach that limit.
    EXPECT_DOUBLE_EQ(cell.nameLab()->frame().width(), 375 - 125 - 65) << "a long name is cut, the badge stays in the card";
    // The name starts at 125 + 10 = 135 and is 185 wide, so the badge stands 5 further on, at 325.
    EXPECT_DOUBLE_EQ(cell.hdImg()->frame().x(), 125 + 10 + 185 + 5);
    // Going back from free to paid shows that setDic sets both tags on each call, and not just the
    // one it needs to show.
    cell.setDic(paid);
    EXPECT_FALSE(cell.priceLab()->isHidden());
    EXPECT_TRUE(cell.mianFLab()->isHidden());
}

TEST_F(ActivityListsTest, AJoinedCardFitsItsPriceTag)
{
    QXParInActCell cell(platform::TableViewCellStyle::Default, "NQX");
    EXPECT_EQ(cell.nameLab()->text(), "参与活动");
    const std::vector<std::pair<Json, std::string>> cases{
        {{{"isCharge", false}, {"price", 15}, {"peopledNum", 35}}, "免费"},
        {{{"isCharge", true}, {"price", "30.50"}, {"peopledNum", "7"}}, "￥30.50/人"},
    };
    // Both rows go through one cell, so the shorter tag of the first must give way to the longer
    // one of the second, in text and in width.
    for (const auto& [row, tag] : cases) {
        cell.setDic(row);
        cell.setXs();
        EXPECT_EQ(cell.picLab()->text(), tag);
        EXPECT_DOUBLE_EQ(cell.picLab()->frame().width(), QXParInActCell::labelW(tag) + 10);
        // The tag's position is converted to the coordinates of the card that holds the title, so
        // the check does not depend on how deeply the tag is nested.
        const platform::Rect onCard = cell.picLab()->convertRectToView(cell.picLab()->bounds(), cell.nameLab()->superview().get());
        EXPECT_EQ(onCard.x(), 15);
        EXPECT_EQ(onCard.y(), 200);
        EXPECT_EQ(cell.numLab()->text(), platform::stringValue(row["peopledNum"]));
        EXPECT_EQ(cell.nameLab()->text(), "参与活动");
    }
}

TEST_F(ActivityListsTest, AnEventRowShowsTheServersTimeTextAndKeepsTheBadgeAfterTheName)
{
    QXPopEventsCell cell(platform::TableViewCellStyle::Default, "NQX");
    // The text a cell has before it gets any row.
    EXPECT_EQ(cell.timeLab()->text(), "结束倒计时：100天30时32分");
    cell.setDic(Json{{"name", "散打公开赛"}, {"time", "12天5时30分"}, {"peopledNum", 128}, {"day", "2027年01月20日"}});
    cell.setXs();
    EXPECT_EQ(cell.timeLab()->text(), "结束倒计时：12天5时30分");
    EXPECT_EQ(cell.numLab()->text(), "报名人数：128人");
    EXPECT_EQ(cell.dayLab()->text(), "奖项公布：2027年01月20日");
    EXPECT_DOUBLE_EQ(cell.badge()->frame().x(), cell.nameLab()->frame().maxX() + 5);
    // Time passes with no new row set; a cell with a timer of its own would show another text by
    // now.
    advance(5);
    EXPECT_EQ(cell.timeLab()->text(), "结束倒计时：12天5时30分") << "no count-down of its own";
}

// ---- the lists

TEST_F(ActivityListsTest, TheEventClassesComeFromTheirOwnTypeCode)
{
    auto events = push(std::make_shared<QXPopularEventsViewController>());
    // The button with tag 32 is the one that presents the 赛事分类 chooser.
    platform::finger::tap(*platform::finger::findViewWithTag(*events->filterBar(), 32));
    auto chooser = std::dynamic_pointer_cast<QXFilterListViewController>(events->presentedViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->textLabel()->text(), "赛事分类");
    // The classes are requested after the chooser opens, so the record is empty until then.
    ASSERT_TRUE(runUntil([&] { return !sentTo("/wapi/hot/classification").empty(); }));
    EXPECT_EQ(sentTo("/wapi/hot/classification")[0].query, "type=5");
}

TEST_F(ActivityListsTest, TheJoinedListSendsTheFiltersEmptyAndOpensTheDetails)
{
    // Replaces the venue login made in SetUp, as this list shows what a person has joined.
    logInAs(SampleUser::Person);
    auto joined = openList<QXParInActivitiesViewController>();
    // The three filters are sent even when nothing is chosen, as empty values after the paging
    // ones.
    EXPECT_EQ(sentTo("/wapi/me/participateActivities").at(0).query,
              "accessToken=" + personToken + "&page=1&pageSize=20&type=&category=&screening=");
    ASSERT_EQ(joined->list()->rows().size(), 1u);
    tapTableRow(*delegate->window(), *joined->list()->tableView(), 0);
    auto details = std::dynamic_pointer_cast<QXActivityDetailsViewController>(top(0));
    ASSERT_TRUE(details);
    // The id belongs to the single joined activity, and shows that the tapped row's id was handed
    // on.
    EXPECT_EQ(details->activityId(), "3009");
}

TEST_F(ActivityListsTest, MyActivitiesReloadOnEveryAppearanceAndOfferTheirMenu)
{
    auto mine = openList<Mine>();
    EXPECT_EQ(mine->textLabel()->text(), "户外活动设置");
    EXPECT_EQ(names(*mine->list()), (Names{"奥森公园晨练八段锦", "少林拳公益教学日", "线上武术直播课：五步拳"}));
    shot("my-activities");

    tapTableRow(*delegate->window(), *mine->list()->tableView(), 1);
    tap(*QXChoose::current()->sheet(), "查看");
    auto details = std::dynamic_pointer_cast<QXActivityDetailsViewController>(top(0));
    ASSERT_TRUE(details);
    EXPECT_EQ(details->activityId(), "3008");
    // Returning to the list makes it appear again and reload. The wait lets that load end before
    // the next tap, which would otherwise race with it.
    stack(0)->popViewControllerAnimated(false);
    awaitRows(*mine->list());

    tapTableRow(*delegate->window(), *mine->list()->tableView(), 0);
    tap(*QXChoose::current()->sheet(), "编辑");
    auto form = std::dynamic_pointer_cast<QXAddOutdoorViewController>(top(0));
    ASSERT_TRUE(form);
    // The same form class serves both ways in: 编辑 opens it in edit mode, while the add button
    // further down opens it with isEn false.
    EXPECT_TRUE(form->isEn());
    EXPECT_EQ(form->type(), 2);
    EXPECT_EQ(form->textLabel()->text(), "编辑活动");
    stack(0)->popViewControllerAnimated(false);
    awaitRows(*mine->list());

    platform::finger::tap(*mine->navView()->viewWithTag(Mine::kAddTag));
    form = std::dynamic_pointer_cast<QXAddOutdoorViewController>(top(0));
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isEn());
    stack(0)->popViewControllerAnimated(false);
    awaitRows(*mine->list());
    const auto asked = sentTo(kMine);
    // One load for the opening and one for each return: from the details, from the edit form and
    // from the empty form.
    ASSERT_EQ(asked.size(), 4u);
    // Each reload starts again at page 1, and does not go on to the page after the one shown.
    for (const auto& request : asked)
        EXPECT_EQ(request.query, "accessToken=" + venueToken + "&page=1&pageSize=20");
}

TEST_F(ActivityListsTest, ADeleteAnsweredAfterAReloadRemovesTheActivityItNamed)
{
    int reloads = 0;
    // The first answer is 甲, 乙, 丙; later ones put 新 in front, so every activity moves down a row
    // after the reload. The answer goes on including 乙, so its removal has to come from the list
    // itself.
    server().server().setRoute("GET", kMine, [&reloads](const SampleRequest&) {
        Json rows = Json::array({activityRow("1", "甲"), activityRow("2", "乙"), activityRow("3", "丙")});
        if (reloads++ > 0)
            rows.insert(rows.begin(), activityRow("9", "新"));
        return SampleReply::json(successBody(Json{{"pageCount", 1}, {"pageList", rows}}));
    });
    // The answer is held back until releaseHeld, which leaves room for a reload while the delete
    // is under way.
    server().server().setReply("GET", kDeleteActivity, heldReply(Json{{"errcode", 0}, {"message", "删除成功"}}));
    auto mine = openList<Mine>();
    // Row 1 is 乙 with id 2 at this moment.
    ASSERT_TRUE(swipeAndDelete(*mine->list(), 1));
    ASSERT_TRUE(runUntil([&] { return sentTo(kDeleteActivity).size() == 1; }));
    EXPECT_EQ(sentTo(kDeleteActivity)[0].query, "accessToken=" + venueToken + "&activityId=2");

    // Now row 1 is 甲. A removal by the remembered row number would take 甲 away and leave 新, 乙, 丙.
    mine->list()->reload();
    awaitRows(*mine->list());
    server().server().releaseHeld();
    // Four rows become three once the delete's answer has been handled.
    ASSERT_TRUE(runUntil([&] { return mine->list()->rows().size() == 3; }));
    EXPECT_EQ(names(*mine->list()), (Names{"新", "甲", "丙"}));
    EXPECT_EQ(lastToast(), "删除成功");
}

TEST_F(ActivityListsTest, WithoutActivitiesTheRedSquareOpensTheEmptyForm)
{
    // This user has published nothing, so the list comes back empty.
    logInAs(SampleUser::Person);
    auto mine = openList<Mine>();
    // With no rows the table is hidden and the button with the empty tag takes its place, leading
    // to the same blank form as the add button.
    EXPECT_TRUE(mine->list()->tableView()->isHidden());
    auto red = std::dynamic_pointer_cast<platform::Button>(mine->view()->viewWithTag(Mine::kEmptyTag));
    ASSERT_TRUE(red);
    platform::finger::tap(*red);
    auto form = std::dynamic_pointer_cast<QXAddOutdoorViewController>(top(0));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->textLabel()->text(), "创建活动");
}

} // namespace
