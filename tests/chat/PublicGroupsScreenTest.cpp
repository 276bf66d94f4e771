/*
 * Drives the public group list, its search and the group details as a user would, with taps,
 * typing and scrolling, against a service whose answers the tests script. A test fills the service
 * first, then opens the screen, then runs the loop until a condition holds, because requests and
 * answers pass through a queue and not through the call itself. Two things are checked together:
 * what the screen shows, and the log of requests the service received. The list tests cover
 * paging, failures, late answers and search; the details tests reach their screen through the list
 * and build on the same fixture and helpers.
 */
#include "tests/chat/SampleChatScreenTest.h"

#include "chat/contacts/GettingMoreFooterView.h"
#include "chat/contacts/IMSearchBar.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/PublicGroupDetailViewController.h"
#include "chat/contacts/PublicGroupListViewController.h"
#include "chat/contacts/RealtimeSearchUtil.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

using platform::ChatError;
using platform::ChatGroup;

namespace {

// n public groups "pg1".. with subjects "群1".., every third open to join, the others by application.
std::vector<ChatGroup> publicGroups(int n)
{
    // Ids count up from 1 in the order of the vector, so with pages of 50 the first page holds pg1
    // to pg50 and pg51 comes with the second. With n at 0 the result is empty.
    std::vector<ChatGroup> groups;
    for (int i = 1; i <= n; ++i) {
        ChatGroup group;
        group.groupId = "pg" + std::to_string(i);
        group.groupSubject = "群" + std::to_string(i);
        group.isPublic = true;
        // The details screen joins at once on style 3 and opens an application alert on style 2.
        // So pg3 and pg6 get 3, while pg1 and pg2 get 2.
        group.groupStyle = i % 3 == 0 ? 3 : 2;
        group.owner = "10002";
        groups.push_back(group);
    }
    return groups;
}

// Adds to the sample app's fixture the ways to read the request log, scroll the list and reach the
// search field and its results. The details tests derive from it.
class PublicGroupsScreenTest : public SampleChatScreenTest {
protected:
    void TearDown() override
    {
        // Alerts are held statically, outside the fixture, so one left open would still count as
        // visible in the next test.
        platform::AlertView::resetForTesting();
        SampleChatScreenTest::TearDown();
    }

    std::vector<std::string> calls(const std::string& path)
    {
        // Requests whose logged text begins with path, in the order they were made. The match is
        // on the prefix: "publicGroups" finds the page requests but not "publicGroup/search",
        // which differs at the letter after "publicGroup".
        std::vector<std::string> found;
        for (const auto& call : service().roomCalls()) {
            if (call.rfind(path, 0) == 0)
                found.push_back(call);
        }
        return found;
    }
    // The list's table scrolled to its end, as a finger would.
    void scrollToEnd(PublicGroupListViewController& list)
    {
        // Must be the table itself and not a copy, since the scroll below has to move what the
        // screen shows.
        auto& table = *list.tableView();
        // Layout first, so that the content height counts rows that have just been loaded.
        window().layoutIfNeeded();
        // A list shorter than its frame would give a negative offset; it stays at 0 instead.
        // Content of 2200 in a frame of 600 gives 1600.
        const double end = std::max(0.0, table.contentSize().height - table.frame().height());
        // A failed assertion here leaves only this helper; the test that called it runs on,
        // already marked as failed.
        ASSERT_TRUE(platform::finger::scroll(table, platform::Point(0, end)));
        // Lays out the rows at the new offset. The last row coming into view is what makes the
        // list ask for its next page.
        window().layoutIfNeeded();
    }
    std::shared_ptr<platform::TextField> searchField(PublicGroupListViewController& list)
    {
        // The first text field found inside the search bar, or null if there is none, so callers
        // assert on it before typing.
        auto fields = platform::finger::findViewsOfType<platform::TextField>(*list.searchBar());
        return fields.empty() ? nullptr : fields[0];
    }
    std::vector<std::string> resultTexts(PublicGroupListViewController& list)
    {
        std::vector<std::string> texts;
        auto results = list.searchController()->searchResultsTableView();
        // Reads the results table, not the list's own table. A row without a cell gives "?", so
        // the number of texts still equals the number of rows and a comparison shows which one is
        // lacking.
        for (int row = 0; row < results->numberOfRowsInSection(0); ++row) {
            auto cell = results->cellForRowAtIndexPath({0, row});
            texts.push_back(cell ? cell->textLabel()->text() : "?");
        }
        return texts;
    }
};

// Answers come from the client's own queue: run the loop until the screen has them.
#define SETTLE_UNTIL(condition) ASSERT_TRUE(runUntil([&] { return (condition); }, 5))

TEST_F(PublicGroupsScreenTest, PagesOfFiftyComeAsTheLastRowShowsAndTheFooterSaysWhenNoMoreCome)
{
    service().setPublicGroups(publicGroups(60));
    auto list = open(PublicGroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    SETTLE_UNTIL(list->dataSource().size() == 50);
    // The footer's states as these tests meet them: 1 when a page has come and more may follow, 2
    // while the next page is on its way, 3 when no more will come, 4 when a page failed.
    EXPECT_EQ(list->footerView()->state(), 1);
    EXPECT_EQ(list->cursor(), "50");
    EXPECT_TRUE(list->footerView()->label()->isHidden());

    scrollToEnd(*list);
    // The second page brings the remaining 10 of the 60, and its answer leaves the cursor empty,
    // which marks the end.
    SETTLE_UNTIL(list->dataSource().size() == 60);
    EXPECT_EQ(list->dataSource().back().groupId, "pg60");
    EXPECT_EQ(list->footerView()->state(), 3);
    EXPECT_TRUE(list->cursor().empty());
    scrollToEnd(*list);
    EXPECT_TRUE(shows("没有更多了"));
    // A logged page request is the path, the cursor and the page size. The first has an empty
    // cursor, hence the two spaces; the second carries cursor 50.
    EXPECT_EQ(calls("publicGroups"), (std::vector<std::string>{"publicGroups  50", "publicGroups 50 50"}))
        << "the last page asks for nothing more";
}

TEST_F(PublicGroupsScreenTest, AnEmptyFirstPageShowsNoRowsAndNoMore)
{
    // No groups are given to the service, so the first answer is empty and must end the paging at
    // once, without a second request.
    auto list = open(PublicGroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    SETTLE_UNTIL(list->footerView()->state() == 3);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(shows("没有更多了"));
    EXPECT_EQ(calls("publicGroups").size(), 1u);
}

TEST_F(PublicGroupsScreenTest, AFailedPageSaysSoAndKeepsWhatWasShown)
{
    service().setPublicGroups(publicGroups(60));
    // Set before the screen opens, because opening it sends the first page request. Only one call
    // fails; the reload below succeeds.
    service().failNextRoomCall("publicGroups", ChatError::ServerTimeout);
    auto list = open(PublicGroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    SETTLE_UNTIL(list->footerView()->state() == 4);
    EXPECT_TRUE(shows("加载失败"));
    EXPECT_TRUE(list->dataSource().empty());

    list->reloadDataSource();
    SETTLE_UNTIL(list->dataSource().size() == 50);
    service().failNextRoomCall("publicGroups", ChatError::ServerTimeout);
    scrollToEnd(*list);
    SETTLE_UNTIL(list->footerView()->state() == 4);
    EXPECT_EQ(list->dataSource().size(), 50u);
    EXPECT_EQ(list->cursor(), "50") << "the same page is asked again";
    // The list is already at its end after the failure. Going to the top and back makes the last
    // row show again, and that sends the failed page's request once more.
    list->tableView()->setContentOffset({0, 0});
    window().layoutIfNeeded();
    scrollToEnd(*list);
    SETTLE_UNTIL(list->dataSource().size() == 60);
}

TEST_F(PublicGroupsScreenTest, TheLastRowShownAgainWhileTheNextPageIsOnItsWayAsksForNothing)
{
    service().setPublicGroups(publicGroups(120));
    auto list = open(PublicGroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    SETTLE_UNTIL(list->dataSource().size() == 50);
    // Held only after the first page is in; held any earlier, the wait above for 50 rows would
    // never end.
    service().holdRoomReplies();
    scrollToEnd(*list);
    SETTLE_UNTIL(calls("publicGroups").size() == 2);
    EXPECT_TRUE(list->isGettingMore());
    EXPECT_EQ(list->footerView()->state(), 2);
    EXPECT_FALSE(list->footerView()->activity()->isHidden());
    list->tableView()->setContentOffset({0, 0});
    window().layoutIfNeeded();
    scrollToEnd(*list);
    // Gives a wrongly sent third request the time to reach the log; without it the count could be
    // read too early and pass.
    platform::RunLoop::main().drain();
    EXPECT_EQ(calls("publicGroups").size(), 2u);
    service().releaseRoomReplies();
    // 50 rows and the next 50 of 120. Releasing also ends the holding, so later answers come by
    // themselves.
    SETTLE_UNTIL(list->dataSource().size() == 100);
    EXPECT_FALSE(list->isGettingMore());
}

TEST_F(PublicGroupsScreenTest, APageAskedBeforeAPullIsDroppedWhenItAnswersAfter)
{
    service().setPublicGroups(publicGroups(120));
    auto list = open(PublicGroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    SETTLE_UNTIL(list->dataSource().size() == 50);
    service().holdRoomReplies();
    scrollToEnd(*list);
    SETTLE_UNTIL(calls("publicGroups").size() == 2);
    // Back to the top first, since the drag counts as a pull to reload only from there.
    list->tableView()->setContentOffset({0, 0});
    ASSERT_TRUE(platform::finger::drag(*list->tableView(), platform::Point(0, -120)));
    SETTLE_UNTIL(calls("publicGroups").size() == 3);
    EXPECT_TRUE(list->cursor().empty()) << "a reload starts without a cursor";
    // The log counts requests, while this counts answers waiting. Both must be waiting before the
    // last one is released, or the order of the two answers would not be certain.
    SETTLE_UNTIL(service().heldRoomReplies() == 2);
    // The reload answers first, then the page asked before it.
    service().releaseLastRoomReply();
    // The reload had emptied the cursor, so "50" can only come from the reload's own answer.
    SETTLE_UNTIL(list->footerView()->state() == 1 && list->cursor() == "50");
    service().releaseRoomReplies();
    SETTLE_UNTIL(!list->isGettingMore());
    // Had the late page been added, there would be 100 rows, with the second page following a
    // freshly loaded first one.
    EXPECT_EQ(list->dataSource().size(), 50u) << "the stale second page adds nothing";
    EXPECT_EQ(list->dataSource().front().groupId, "pg1");
    EXPECT_EQ(list->cursor(), "50");
}

TEST_F(PublicGroupsScreenTest, TheSearchFiltersSubjectsAndItsButtonFindsAnIdLoadedOrAsked)
{
    service().setPublicGroups(publicGroups(60));
    auto list = open(PublicGroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    SETTLE_UNTIL(list->dataSource().size() == 50);
    auto field = searchField(*list);
    ASSERT_TRUE(field);

    // Each case runs on the same open screen: the text typed, the result rows after the return
    // key, whether that key sends a request, and the hint expected, empty for none. Only pg1 to
    // pg50 are loaded, so pg7 is found locally and pg55 is not.
    struct Case {
        std::string typed;
        std::vector<std::string> results;
        bool asked;
        std::string hint;
    } cases[] = {
        {"群12", {"群12"}, false, ""},    // the subject matches as typed; the button only closes the keyboard
        {"pg7", {"群7"}, false, ""},      // a loaded id, no request
        {"pg55", {"群55"}, true, ""},     // not loaded: the service finds it
        {"pg99", {}, true, "未找到"},     // the service answers without a group
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.typed);
        platform::finger::tap(*field);
        ASSERT_TRUE(platform::finger::type(*field, test.typed));
        // The filtering runs in the search util and hands its results to the main loop, so first
        // the util must be idle and then the loop drained. In the other order the results could
        // still be on their way.
        RealtimeSearchUtil::currentUtil().waitUntilIdle();
        platform::RunLoop::main().drain();
        // Counted after typing and before the return key, so that a request sent by the key alone
        // makes the difference.
        const size_t askedBefore = calls("publicGroup/search").size();
        const size_t hintsBefore = hints().size();
        ASSERT_TRUE(platform::finger::pressReturn(*field));
        EXPECT_EQ(calls("publicGroup/search").size(), askedBefore + (test.asked ? 1 : 0));
        // Found or not, the answer leaves a trace: pg55 gives a result row, pg99 gives a hint.
        // Waiting for rows alone would time out on pg99.
        if (test.asked)
            SETTLE_UNTIL(hints().size() > hintsBefore || !resultTexts(*list).empty());
        EXPECT_EQ(resultTexts(*list), test.results);
        if (!test.hint.empty()) {
            ASSERT_GT(hints().size(), hintsBefore);
            EXPECT_EQ(hints().back(), test.hint);
        }
        // Empties the field for the next case. Ten deletes are more than the longest text typed,
        // four characters, needs. The filter is then left to settle again, so no old results
        // remain.
        platform::finger::tap(*field);
        platform::finger::deleteBackward(*field, 10);
        RealtimeSearchUtil::currentUtil().waitUntilIdle();
        platform::RunLoop::main().drain();
    }
}

TEST_F(PublicGroupsScreenTest, ATapOpensTheGroupsDetailsTitledWithItsSubject)
{
    auto groups = publicGroups(3);
    // Index 1 is pg2. Its row has to fall back to the id, while its neighbours keep their
    // subjects.
    groups[1].groupSubject.clear();
    service().setPublicGroups(groups);
    auto list = open(PublicGroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    SETTLE_UNTIL(list->dataSource().size() == 3);
    EXPECT_TRUE(shows("pg2")) << "a group without a subject shows its id";
    ASSERT_TRUE(tapText("群3"));
    auto details = std::dynamic_pointer_cast<PublicGroupDetailViewController>(stack()->topViewController());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->groupId(), "pg3");
    EXPECT_EQ(details->title(), "群3");
}

TEST_F(PublicGroupsScreenTest, AGroupWithoutASubjectIsNamedByItsIdInItsDetails)
{
    auto groups = publicGroups(2);
    groups[1].groupSubject.clear();
    service().setPublicGroups(groups);
    auto list = open(PublicGroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    SETTLE_UNTIL(list->dataSource().size() == 2);
    ASSERT_TRUE(tapText("pg2"));
    auto details = std::dynamic_pointer_cast<PublicGroupDetailViewController>(stack()->topViewController());
    ASSERT_TRUE(details);
    // The name label gets the id once the group has loaded, whereas the title takes the subject as
    // it is and stays empty.
    SETTLE_UNTIL(details->nameLabel()->text() == "pg2");
    EXPECT_EQ(details->title(), "");
}

// ---- details

class PublicGroupDetailTest : public PublicGroupsScreenTest {
protected:
    // Through the list, as a user gets there: a join goes back to it.
    std::shared_ptr<PublicGroupDetailViewController> openDetails(const std::string& groupId)
    {
        // The service must already hold the wanted group as its first one, with a subject, because
        // the first row is tapped by that text. The id is checked afterwards.
        auto list = open(PublicGroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
        // EXPECT and not SETTLE_UNTIL: the macro's ASSERT returns without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(runUntil([&] { return !list->dataSource().empty(); }, 5));
        window().layoutIfNeeded();
        EXPECT_TRUE(tapText(list->dataSource().front().groupSubject));
        auto details = std::dynamic_pointer_cast<PublicGroupDetailViewController>(stack()->topViewController());
        EXPECT_TRUE(details);
        // Returns null before settled() would use the pointer; the expectation above has already
        // recorded the failure.
        if (!details)
            return details;
        EXPECT_EQ(details->groupId(), groupId);
        return settled(details);
    }
    std::shared_ptr<PublicGroupDetailViewController> settled(std::shared_ptr<PublicGroupDetailViewController> details)
    {
        // Either sign will do, since neither covers every case: a group already joined loads but
        // keeps its button disabled, and a missing group never loads but ends with the button
        // enabled.
        EXPECT_TRUE(runUntil([&] { return details->footerButton()->isEnabled() || details->group().has_value(); }, 5));
        platform::RunLoop::main().drain();
        window().layoutIfNeeded();
        return details;
    }
    ChatGroup group(const std::string& id, int style, std::string description = "")
    {
        // All groups made here share one subject, so tests tell them apart by id. With one
        // occupant of 200 and no bans, a join is not refused unless a test changes that.
        ChatGroup group;
        group.groupId = id;
        group.groupSubject = "咏春群";
        group.isPublic = true;
        group.groupStyle = style;
        group.owner = "10002";
        group.groupDescription = std::move(description);
        group.occupantsCount = 1;
        group.maxUsersCount = 200; // places free, as a group holds at most so many
        return group;
    }
};

TEST_F(PublicGroupDetailTest, TheButtonDoesWhatTheGroupsStyleAllows)
{
    // Style 7 stands for a value outside those the button acts on; like 0 and 1 it must do
    // nothing, though the button is enabled.
    struct Case {
        int style;
        std::string call; // what the tap asks of the service; empty: nothing
        bool alert;
    } cases[] = {{0, "", false}, {1, "", false}, {2, "", true}, {3, "publicGroup/join", false}, {7, "", false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.style);
        // The id carries the style, as "g3" for 3. The group joined in that case therefore does
        // not count as joined in the next one, g7.
        service().setPublicGroups({group("g" + std::to_string(test.style), test.style)});
        auto details = openDetails("g" + std::to_string(test.style));
        ASSERT_TRUE(details->footerButton()->isEnabled());
        const size_t before = service().roomCalls().size();
        ASSERT_TRUE(tapText("加入"));
        EXPECT_EQ(platform::AlertView::visibleAlerts().size(), test.alert ? 1u : 0u);
        if (!test.call.empty()) {
            // A join that succeeds leaves the details, so the change of the top screen shows that
            // the answer has arrived.
            SETTLE_UNTIL(stack()->topViewController() != details);
            EXPECT_EQ(service().roomCalls().back().rfind(test.call, 0), 0u);
        } else {
            platform::RunLoop::main().drain();
            EXPECT_EQ(service().roomCalls().size(), before);
            EXPECT_EQ(stack()->topViewController(), details);
        }
        // Clears the alert of style 2 and closes the screens, so the next case opens its own list
        // and counts its own alerts.
        platform::AlertView::resetForTesting();
        window().rootViewController()->dismissViewControllerAnimated(false, nullptr);
        platform::RunLoop::main().drain();
    }
}

TEST_F(PublicGroupDetailTest, AnApplicationSendsTheMessageOrAnEmptyOneAndSaysHowItWent)
{
    service().setPublicGroups({group("g2", 2)});
    auto details = openDetails("g2");
    struct Case {
        std::string message;
        bool fail;
        std::string hint;
    } cases[] = {{"想学咏春", false, "申请已发送，请等待群主同意"}, {"", false, "申请已发送，请等待群主同意"}, {"再试", true, "群已满"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.message);
        // The text given with the error is the text the hint must show, in place of the one for a
        // sent application.
        if (test.fail)
            service().failNextRoomCall("publicGroup/apply", ChatError::AuthenticationFailure, "群已满");
        ASSERT_TRUE(tapText("加入"));
        auto alerts = platform::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        auto field = alerts[0]->textFieldAtIndex(0);
        ASSERT_TRUE(field);
        if (!test.message.empty()) {
            platform::finger::tap(*field);
            ASSERT_TRUE(platform::finger::type(*field, test.message));
        }
        ASSERT_TRUE(platform::finger::tapAlertButton("确定"));
        const size_t hintsBefore = hints().size();
        SETTLE_UNTIL(hints().size() > hintsBefore);
        EXPECT_EQ(hints().back(), test.hint);
        // The log ends with the message after a space, so an empty message leaves that space at
        // the end. An application without words is sent all the same.
        EXPECT_EQ(service().roomCalls().back(), "publicGroup/apply g2 咏春群 " + test.message);
        EXPECT_EQ(stack()->topViewController(), details) << "the screen stays";
    }
    // The same screen is used once more after a failed application, so the button must still open
    // the alert.
    ASSERT_TRUE(tapText("加入"));
    const size_t before = service().roomCalls().size();
    ASSERT_TRUE(platform::finger::tapAlertButton("取消"));
    platform::RunLoop::main().drain();
    EXPECT_EQ(service().roomCalls().size(), before) << "cancel sends nothing";
}

TEST_F(PublicGroupDetailTest, ASecondTapWhileJoiningIsIgnoredAndAFailureKeepsTheScreen)
{
    service().setPublicGroups({group("g3", 3)});
    auto details = openDetails("g3");
    // The failure is prepared and its answer held, so the join stays open while the second tap
    // comes. Released, the answer then arrives as a failure.
    service().failNextRoomCall("publicGroup/join", ChatError::ServerTimeout);
    service().holdRoomReplies();
    ASSERT_TRUE(tapText("加入"));
    SETTLE_UNTIL(calls("publicGroup/join").size() == 1);
    platform::finger::tap(*details->footerButton());
    platform::RunLoop::main().drain();
    EXPECT_EQ(calls("publicGroup/join").size(), 1u);
    service().releaseRoomReplies();
    SETTLE_UNTIL(!hints().empty());
    EXPECT_EQ(hints().back(), "加入群组失败");
    EXPECT_EQ(stack()->topViewController(), details);

    // The failure was for one call only, and the holding has ended, so this try goes through, and
    // the group appears in the user's own list.
    ASSERT_TRUE(tapText("加入"));
    SETTLE_UNTIL(stack()->topViewController() != details);
    const auto mine = platform::ChatClient::shared().groupList();
    EXPECT_TRUE(std::any_of(mine.begin(), mine.end(), [](const ChatGroup& held) { return held.groupId == "g3"; }));
}

TEST_F(PublicGroupDetailTest, AnOpenGroupRefusesTheBannedAndANewcomerWhenFull)
{
    // A ban on 10001 stops the join and one on 10004 does not, so 10001 is the user signed in
    // here. Full means 3 of 3 places taken; with 2 of 3 one is free. The case that joins comes
    // last, because from then on g3 is the user's own group and the button would offer nothing.
    struct Case {
        const char* name;
        std::vector<std::string> bans;
        int occupants;
        bool joins;
    } cases[] = {{"banned", {"10001"}, 1, false}, {"full", {}, 3, false}, {"a place free", {"10004"}, 2, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // This variable hides the fixture's open() inside the loop; the screen is opened through
        // openDetails.
        ChatGroup open = group("g3", 3);
        open.bans = test.bans;
        open.occupantsCount = test.occupants;
        open.maxUsersCount = 3;
        service().setPublicGroups({open});
        auto details = openDetails("g3");
        ASSERT_TRUE(details);
        const size_t hintsBefore = hints().size();
        ASSERT_TRUE(tapText("加入"));
        // A refusal shows a hint and a success leaves the screen, so either one ends the wait.
        SETTLE_UNTIL(calls("publicGroup/join").size() > 0 && (hints().size() > hintsBefore || stack()->topViewController() != details));
        const auto mine = platform::ChatClient::shared().groupList();
        EXPECT_EQ(std::any_of(mine.begin(), mine.end(), [](const ChatGroup& held) { return held.groupId == "g3"; }), test.joins);
        if (!test.joins) {
            ASSERT_GT(hints().size(), hintsBefore);
            EXPECT_EQ(hints().back(), "加入群组失败");
        }
        window().rootViewController()->dismissViewControllerAnimated(false, nullptr);
        platform::RunLoop::main().drain();
    }
}

TEST_F(PublicGroupDetailTest, AGroupAlreadyJoinedBySameIdAndFlagOffersNothing)
{
    // The user's own list holds g3 in both cases. Only the copy whose public flag matches counts
    // as joined; with the flag false, the button still offers to join.
    struct Case {
        bool heldPublic;
        bool joined;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.heldPublic);
        ChatGroup held = group("g3", 3);
        held.isPublic = test.heldPublic;
        service().setGroupList({held});
        service().setPublicGroups({group("g3", 3)});
        auto details = openDetails("g3");
        SETTLE_UNTIL(details->nameLabel()->text() == "咏春群");
        EXPECT_EQ(details->footerButton()->isEnabled(), !test.joined);
        EXPECT_EQ(details->footerButton()->currentTitle(), test.joined ? "已加入" : "加入");
        window().rootViewController()->dismissViewControllerAnimated(false, nullptr);
        platform::RunLoop::main().drain();
    }
}

TEST_F(PublicGroupDetailTest, TheDescriptionRowGrowsOnlyPastThirtyPointsAndAMissingGroupShowsNothing)
{
    const std::string shortText = "一行";
    const std::string longText(40, 'x');
    // The height rule is the larger of the text's height and 30, plus 20. A text 18 high gives 50,
    // one 54 high gives 74.
    struct Case {
        std::string description;
        bool tall;
    } cases[] = {{shortText, false}, {longText + longText + longText, true}};
    for (const auto& test : cases) {
        service().setPublicGroups({group("g2", 2, test.description)});
        auto details = openDetails("g2");
        SETTLE_UNTIL(details->nameLabel()->text() == "咏春群");
        const double height = details->tableView()->rectForRowAtIndexPath({0, 1}).height();
        // Font size 15 and width 220 have to match the ones the screen measures with, or the
        // expected height would be off.
        const double text = platform::TextMeasure::current().boundingSize(test.description, platform::Font::systemFont(15), 220).height;
        // Checks the sample texts themselves: each must lie on its intended side of 30, or the
        // height check below would test the wrong branch.
        EXPECT_EQ(text > 30, test.tall);
        EXPECT_DOUBLE_EQ(height, test.tall ? text + 20 : 50);
        window().rootViewController()->dismissViewControllerAnimated(false, nullptr);
        platform::RunLoop::main().drain();
    }

    // Opened by id directly, since a group the service does not have is in no list to tap.
    auto missing = settled(open(PublicGroupDetailViewController::initWithGroupId("nope")));
    SETTLE_UNTIL(missing->footerButton()->isEnabled());
    EXPECT_EQ(missing->nameLabel()->text(), "");
    // With no group loaded there is no style to act on, so the tap must send nothing even though
    // the button is enabled.
    const size_t before = service().roomCalls().size();
    ASSERT_TRUE(tapText("加入"));
    platform::RunLoop::main().drain();
    EXPECT_EQ(service().roomCalls().size(), before);
}

TEST_F(PublicGroupDetailTest, TheHeaderShowsUnderTheBarAndTheRowTitlesShowWhole)
{
    service().setPublicGroups({group("g3", 3, "八极爱好者的交流群，一起切磋八极。")});
    auto details = openDetails("g3");
    SETTLE_UNTIL(details->nameLabel()->text() == "咏春群");
    window().layoutIfNeeded();
    const double barBottom = stack()->navigationBar()->frame().maxY();
    // The group's picture and name are where a finger (and an eye) reaches them, below the bar.
    // The bar's title reads the name too: the header's own label is the one looked at.
    auto name = details->nameLabel();
    ASSERT_EQ(platform::finger::textOf(*name), "咏春群");
    EXPECT_TRUE(platform::finger::isWithinReach(*name)) << "the name lies under the bar";
    // The label's bounds are in its own coordinates; converting them makes them comparable with
    // the bar's lower edge.
    EXPECT_GE(name->convertRectToView(name->bounds(), nullptr).y(), barBottom);
    // Takes the first subview beside the name as the picture, so this relies on the order in which
    // the header adds its views.
    auto picture = name->superview()->subviews().front();
    EXPECT_GE(picture->convertRectToView(picture->bounds(), nullptr).y(), barBottom);
    // Each row's title keeps the room its text needs; the detail gives way.
    for (int row = 0; row < 2; ++row) {
        auto cell = details->tableView()->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        cell->layoutIfNeeded();
        const auto title = cell->textLabel();
        // Measured without a width limit, this is the room the title needs on one line; a narrower
        // frame would cut it off.
        const double needed = platform::TextMeasure::current().boundingSize(title->text(), title->font()).width;
        EXPECT_GE(title->frame().width(), needed) << title->text();
    }
    AppTest::shot("public-group-details");
}

} // namespace
