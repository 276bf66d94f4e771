/*
 * Plays through the group screens as a user would: the list with its search, the form that creates
 * a group, the details with members, settings, bans and subject. A test puts groups into the
 * simulated service, opens a screen on the navigation stack, taps, and then compares what is shown
 * with the room calls the service received. Answers arrive on a later turn of the main loop, so
 * results are waited for with SETTLE_UNTIL. Replies can also be held back or made to fail, which
 * is how overlapping requests and errors are tested.
 */
#include "tests/chat/SampleChatScreenTest.h"

#include "chat/ChatViewController.h"
#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/ChatGroupDetailViewController.h"
#include "chat/contacts/ContactSelectionViewController.h"
#include "chat/contacts/ContactView.h"
#include "chat/contacts/CreateGroupViewController.h"
#include "chat/contacts/GroupBansViewController.h"
#include "chat/contacts/GroupListViewController.h"
#include "chat/contacts/GroupSettingViewController.h"
#include "chat/contacts/GroupSubjectChangingViewController.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/IMTextView.h"
#include "chat/contacts/PublicGroupListViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

using platform::ChatBuddy;
using platform::ChatGroup;

namespace {

// Builds a group as the service would hold it. Styles 2 and 3 count as public, 0 and 1 as private.
ChatGroup group(const std::string& id, const std::string& subject, const std::string& owner, std::vector<std::string> occupants,
                int style = 1, int maxUsers = 200)
{
    ChatGroup made = ChatGroup::groupWithId(id);
    made.groupSubject = subject;
    made.owner = owner;
    made.occupants = std::move(occupants);
    // Counted from the group's own list, because the parameter has been moved from by now.
    made.occupantsCount = int(made.occupants.size());
    made.groupStyle = style;
    made.isPublic = style >= 2;
    made.maxUsersCount = maxUsers;
    return made;
}

// Answers come from the client's own queue: run the loop until the screen has them.
#define SETTLE_UNTIL(condition) ASSERT_TRUE(runUntil([&] { return (condition); }, 5))

class GroupScreensTest : public SampleChatScreenTest {
protected:
    void TearDown() override
    {
        // Alerts live outside the screens, so one left open would be seen by the next test's
        // visibleAlertTitles().
        platform::AlertView::resetForTesting();
        SampleChatScreenTest::TearDown();
    }

    std::vector<std::string> calls(const std::string& path)
    {
        std::vector<std::string> found;
        for (const auto& call : service().roomCalls()) {
            // A call is logged as its path, a space and its details. Requiring the space or the
            // exact text keeps a path from matching a longer one that begins the same way.
            if (call.rfind(path + " ", 0) == 0 || call == path)
                found.push_back(call);
        }
        return found;
    }
    // Reads the texts of a section's rows. A row without a cell shows as a question mark, so a gap
    // fails the comparison and does not shift the rows after it.
    static std::vector<std::string> rowTexts(platform::TableView& table, int section)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < table.numberOfRowsInSection(section); ++row) {
            auto cell = table.cellForRowAtIndexPath({section, row});
            rows.push_back(cell ? cell->textLabel()->text() : "?");
        }
        return rows;
    }
    // The user's groups as the client holds them after a fetch.
    void holdGroups(const std::vector<ChatGroup>& groups)
    {
        // The groups first go to the service, and a fetch then brings them to the client. Screens
        // opened after this call find them without a request of their own.
        for (const auto& made : groups)
            service().addGroup(made);
        bool fetched = false;
        platform::ChatClient::shared().asyncFetchMyGroupList([&](const auto&, const auto&) { fetched = true; });
        ASSERT_TRUE(runUntil([&] { return fetched; }));
    }
    std::vector<std::string> visibleAlertTitles()
    {
        std::vector<std::string> titles;
        for (const auto& alert : platform::AlertView::visibleAlerts())
            titles.push_back(alert->title());
        return titles;
    }
};

// ---- the group list

TEST_F(GroupScreensTest, WithoutGroupsTheListHasItsTwoEntriesAndTheEmptyGreyBand)
{
    // The first section holds the two entries and has no header; the second is empty, yet keeps
    // its header of 22 points. Both entries are then tapped to see which screen they push.
    auto list = open(GroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    auto& table = *list->tableView();
    EXPECT_EQ(rowTexts(table, 0), (std::vector<std::string>{"新建群组", "加入公开群"}));
    EXPECT_EQ(table.numberOfRowsInSection(1), 0);
    EXPECT_EQ(table.rectForHeaderInSection(1).height(), 22);
    EXPECT_EQ(table.rectForHeaderInSection(0).height(), 0);

    ASSERT_TRUE(tapText("加入公开群"));
    EXPECT_TRUE(std::dynamic_pointer_cast<PublicGroupListViewController>(stack()->topViewController()));
    stack()->popViewControllerAnimated(false);
    // Running the loop lets the pop finish before the next tap looks for its row.
    platform::RunLoop::main().drain();
    ASSERT_TRUE(tapText("新建群组"));
    EXPECT_TRUE(std::dynamic_pointer_cast<CreateGroupViewController>(stack()->topViewController()));
}

// The second group has an empty subject, so its row must fall back to the id. Tapping the first
// must hand both id and subject on to the chat.
TEST_F(GroupScreensTest, AGroupRowOpensItsChatAndAGroupWithoutSubjectIsNamedByItsId)
{
    holdGroups({group("g1", "咏春交流群", "10002", {"10002", "10001"}), group("g2", "", "10001", {"10001"})});
    auto list = open(GroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    EXPECT_EQ(rowTexts(*list->tableView(), 1), (std::vector<std::string>{"咏春交流群", "g2"}));
    ASSERT_TRUE(tapText("咏春交流群"));
    auto chat = std::dynamic_pointer_cast<ChatViewController>(stack()->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "g1");
    EXPECT_EQ(chat->titStr(), "咏春交流群");
    ASSERT_TRUE(chat->textLabel());
    EXPECT_EQ(chat->textLabel()->text(), "咏春交流群");
}

TEST_F(GroupScreensTest, ASearchWithoutMatchShowsNoResultsAndCancelGivesTheListBack)
{
    holdGroups({group("g1", "咏春交流群", "10002", {"10002", "10001"}), group("g2", "八极群", "10001", {"10001"})});
    auto list = open(GroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    auto field = platform::finger::findViewsOfType<platform::TextField>(*list->searchBar());
    ASSERT_FALSE(field.empty());
    platform::finger::tap(*field[0]);
    ASSERT_TRUE(platform::finger::type(*field[0], "咏春"));
    // Results are filled in after the typing returns, so the count is waited for before the row is
    // read.
    SETTLE_UNTIL(list->searchController()->resultsSource().size() == 1);
    auto results = list->searchController()->searchResultsTableView();
    ASSERT_EQ(results->numberOfRowsInSection(0), 1);
    auto found = results->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->textLabel()->text(), "咏春交流群");
    // Neither subject contains this character, so the results must become empty whether it is
    // added to the first word or stands alone.
    ASSERT_TRUE(platform::finger::type(*field[0], "拳"));
    SETTLE_UNTIL(list->searchController()->resultsSource().empty());
    EXPECT_EQ(list->searchController()->searchResultsTableView()->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(tapText("取消"));
    EXPECT_EQ(rowTexts(*list->tableView(), 1), (std::vector<std::string>{"咏春交流群", "八极群"}));
}

// Opening a chat from the results has to work by the result row, not by the row of the full list:
// the one hit is at row 0 but belongs to g2, the second group.
TEST_F(GroupScreensTest, AFoundGroupTappedOpensItsChatWithTheKeyboardAway)
{
    holdGroups({group("g1", "咏春交流群", "10002", {"10002", "10001"}), group("g2", "八极群", "10001", {"10001"})});
    auto list = open(GroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    auto field = platform::finger::findViewsOfType<platform::TextField>(*list->searchBar());
    ASSERT_FALSE(field.empty());
    platform::finger::tap(*field[0]);
    ASSERT_TRUE(platform::finger::type(*field[0], "八极"));
    SETTLE_UNTIL(list->searchController()->resultsSource().size() == 1);
    auto row = list->searchController()->searchResultsTableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(row);
    platform::finger::tap(*row);
    auto chat = std::dynamic_pointer_cast<ChatViewController>(stack()->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "g2");
    // The search field must have given up the focus, or the keyboard would stay over the chat.
    EXPECT_FALSE(field[0]->isFirstResponder());
}

TEST_F(GroupScreensTest, APullOfflineEndsAtOnceAndKeepsTheListAndAPullOnlineTakesTheServicesList)
{
    // Hears the failed fetch, which the screen shows nothing of.
    class Failures : public platform::ChatManagerDelegate {
    public:
        void didUpdateGroupList(const std::vector<std::string>&, const std::optional<platform::ChatError>& error) override
        {
            // Updates without an error are not counted, so the count rises for the failed fetch
            // and not for the later good one.
            count += error ? 1 : 0;
        }
        int count = 0;
    };
    auto failures = std::make_shared<Failures>();
    holdGroups({group("g1", "咏春交流群", "10002", {"10002", "10001"})});
    auto list = open(GroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    platform::ChatClient::shared().addDelegate(failures);
    // The failure is armed after the list has opened, so the call it hits is the one that the pull
    // sends.
    service().failNextRoomCall("groups/mine", platform::ChatError::ServerNotReachable, "offline");
    ASSERT_TRUE(platform::finger::drag(*list->tableView(), platform::Point(0, -120)));
    auto header = platform::finger::findViewsOfType<platform::PullToRefreshHeader>(*list->tableView());
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(header[0]->state(), platform::PullToRefreshHeader::State::Normal) << "the header goes back at once";
    SETTLE_UNTIL(failures->count == 1);
    platform::RunLoop::main().drain();
    // Once the error has been delivered and the loop drained, the row must still be there: a
    // failed fetch may not empty the list.
    EXPECT_EQ(rowTexts(*list->tableView(), 1), (std::vector<std::string>{"咏春交流群"}));

    service().addGroup(group("g3", "散打群", "10003", {"10003", "10001"}));
    // The table goes back to its top so that the second drag again pulls the header past its
    // limit.
    list->tableView()->setContentOffset({0, 0});
    ASSERT_TRUE(platform::finger::drag(*list->tableView(), platform::Point(0, -120)));
    SETTLE_UNTIL(list->dataSource().size() == 2);
    EXPECT_EQ(rowTexts(*list->tableView(), 1), (std::vector<std::string>{"咏春交流群", "散打群"}));
}

// Another screen lies over the list while the service renames the group and then takes the user
// out of it. The list has to hear both events although it is not the top screen.
TEST_F(GroupScreensTest, AGroupEventWhileTheListIsCoveredStillRefillsIt)
{
    holdGroups({group("g1", "咏春交流群", "10002", {"10002", "10001"})});
    auto list = open(GroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    ASSERT_TRUE(tapText("加入公开群"));
    ASSERT_NE(stack()->topViewController(), list);
    service().groupUpdated(group("g1", "咏春二群", "10002", {"10002", "10001"}));
    SETTLE_UNTIL(rowTexts(*list->tableView(), 1) == std::vector<std::string>{"咏春二群"});
    service().leaveGroup(group("g1", "咏春二群", "10002", {"10002", "10001"}), 1);
    SETTLE_UNTIL(list->tableView()->numberOfRowsInSection(1) == 0);
}

// ---- creation

class CreateGroupTest : public GroupScreensTest {
protected:
    void SetUp() override
    {
        GroupScreensTest::SetUp();
        // Both names are mutual buddies, which the chooser can then offer; choose() taps them by
        // name.
        service().setBuddies({{"10002", ChatBuddy::Both}, {"10004", ChatBuddy::Both}});
    }
    std::shared_ptr<CreateGroupViewController> openForm(const std::string& subject)
    {
        auto form = open(CreateGroupViewController::init());
        // An empty subject leaves the field untouched, which is the starting state for the test of
        // the missing subject.
        if (!subject.empty()) {
            platform::finger::tap(*form->textField());
            EXPECT_TRUE(platform::finger::type(*form->textField(), subject));
        }
        return form;
    }
    // Opens the chooser, ticks the names and taps its done button.
    void choose(const std::vector<std::string>& names)
    {
        ASSERT_TRUE(tapText("添加成员"));
        auto chooser = std::dynamic_pointer_cast<ContactSelectionViewController>(stack()->topViewController());
        ASSERT_TRUE(chooser);
        for (const auto& name : names)
            ASSERT_TRUE(tapText(name)) << name;
        platform::finger::tap(*chooser->doneButton());
        // The chooser's closing and the form's request are let run, but the service's answer may
        // still be pending, so callers wait for created().
        platform::RunLoop::main().drain();
    }
    // Looks up the id the service gives to the first group created. It is empty until the service
    // has made the group.
    std::optional<ChatGroup> created() { return service().serviceGroup("g-sim-1"); }
};

// The style is 2 for the type switch plus 1 for the member switch. In the last case the member
// switch was on before the type went off; without the reset the style would be 1, not 0.
TEST_F(CreateGroupTest, TheTwoSwitchesMakeTheStyleAndTurningTypeOffResetsTheMemberSwitch)
{
    struct Case {
        std::vector<std::string> taps; // the switches tapped, in order
        int style;
        const char* memberLabel;
    } cases[] = {
        {{}, 0, "不允许成员邀请他人"},
        {{"member"}, 1, "允许成员邀请他人"},
        {{"type"}, 2, "加入需要群主同意"},
        {{"type", "member"}, 3, "任何人都可加入"},
        {{"type", "member", "type"}, 0, "不允许成员邀请他人"},
    };
    for (const auto& test : cases) {
        // A reset client is registered, given its buddies and logged in again for each case,
        // because created() looks for one fixed id and would otherwise find the group of the case
        // before.
        platform::ChatClient::shared().resetForTesting();
        service().setBuddies({{"10002", ChatBuddy::Both}});
        bool done = false;
        platform::ChatClient::shared().registerSDKWithAppKeyApnsCertName("qx#app", "qvo_2");
        platform::ChatClient::shared().asyncLoginWithUsernamePassword("10001", "x", [&](const auto&, const auto&) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
        auto form = openForm("练拳群");
        for (const auto& which : test.taps)
            platform::finger::tap(which == "type" ? *form->groupTypeSwitch() : *form->groupMemberSwitch());
        EXPECT_EQ(form->groupStyle(), test.style) << test.style;
        EXPECT_EQ(form->groupMemberLabel()->text(), test.memberLabel);
        choose({"10002"});
        SETTLE_UNTIL(created().has_value());
        EXPECT_EQ(created()->groupStyle, test.style);
        // The form is closed and the loop drained so that the next case does not tap on texts of
        // the old screen.
        stack()->dismissViewControllerAnimated(false, nullptr);
        platform::RunLoop::main().drain();
    }
}

// The placeholder stands in the text view like real text, so the form must tell it from a typed
// description and send an empty one. The creator comes first in the occupants, followed by the
// buddies in the order they were ticked.
TEST_F(CreateGroupTest, ChosenBuddiesAreInvitedWithTheWelcomeAndAnUntouchedDescriptionGoesEmpty)
{
    auto form = openForm("练拳群");
    EXPECT_EQ(platform::finger::textOf(*form->textView()), "群组简介");
    choose({"10002", "10004"});
    SETTLE_UNTIL(created().has_value());
    EXPECT_EQ(created()->groupSubject, "练拳群");
    EXPECT_EQ(created()->groupDescription, "");
    EXPECT_EQ(created()->occupants, (std::vector<std::string>{"10001", "10002", "10004"}));
    EXPECT_EQ(created()->maxUsersCount, 200);
    const auto sent = calls("group/create");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("10001 邀请你加入群组 练拳群"), std::string::npos) << sent[0];
    // The hint is waited for separately, because the service has the group before the client has
    // shown its answer.
    SETTLE_UNTIL(!hints().empty());
    EXPECT_EQ(hints().back(), "创建群组成功");
    const auto held = platform::ChatClient::shared().groupList();
    EXPECT_TRUE(std::any_of(held.begin(), held.end(), [](const ChatGroup& made) { return made.groupSubject == "练拳群"; }));
}

// The line break acts as the key that ends editing and must not be added to the text.
TEST_F(CreateGroupTest, ATypedDescriptionIsSentAndALineBreakEndsEditingInstead)
{
    auto form = openForm("练拳群");
    platform::finger::tap(*form->textView());
    EXPECT_EQ(platform::finger::textOf(*form->textView()), "") << "the placeholder goes while editing";
    ASSERT_TRUE(platform::finger::type(*form->textView(), "每周练拳"));
    ASSERT_TRUE(platform::finger::type(*form->textView(), "\n"));
    EXPECT_FALSE(form->textView()->isFirstResponder());
    EXPECT_EQ(form->textView()->text(), "每周练拳");
    // Finishing the chooser with nobody ticked is still a valid choice; the new group then has its
    // creator as the one occupant.
    choose({});
    SETTLE_UNTIL(created().has_value());
    EXPECT_EQ(created()->groupDescription, "每周练拳");
    EXPECT_EQ(created()->occupants, (std::vector<std::string>{"10001"})) << "no invitee still makes the group";
}

// The check is for an empty text and not for a blank one: two spaces let the chooser open.
TEST_F(CreateGroupTest, AnEmptySubjectAsksForOneButSpacesAreASubject)
{
    auto form = openForm("");
    ASSERT_TRUE(tapText("添加成员"));
    EXPECT_EQ(stack()->topViewController(), form) << "the chooser does not open";
    EXPECT_EQ(visibleAlertTitles(), (std::vector<std::string>{"提示"}));
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));
    platform::finger::tap(*form->textField());
    ASSERT_TRUE(platform::finger::type(*form->textField(), "  "));
    ASSERT_TRUE(tapText("添加成员"));
    EXPECT_TRUE(std::dynamic_pointer_cast<ContactSelectionViewController>(stack()->topViewController()));
}

// The creator takes one of the 200 places, so 199 invitees fill the group and 200 would make 201.
// A refusal must happen before any request is sent.
TEST_F(CreateGroupTest, NineteenNineInviteesAreTakenAndTwoHundredRefused)
{
    auto form = openForm("大群");
    auto chooser = ContactSelectionViewController::init();
    auto buddies = [](int n) {
        std::vector<std::any> list;
        for (int i = 0; i < n; ++i)
            list.push_back(ChatBuddy{"u" + std::to_string(i), ChatBuddy::Both});
        return list;
    };
    // The delegate method is called directly, which spares ticking 200 rows. Its false tells the
    // chooser that the selection was not accepted.
    EXPECT_EQ(form->viewControllerDidFinishSelectedSources(*chooser, buddies(200)), false);
    EXPECT_EQ(visibleAlertTitles(), (std::vector<std::string>{"超过群组人数上限"}));
    EXPECT_TRUE(calls("group/create").empty());
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));
    EXPECT_EQ(form->viewControllerDidFinishSelectedSources(*chooser, buddies(199)), true);
    SETTLE_UNTIL(created().has_value());
    EXPECT_EQ(created()->occupants.size(), 200u);
}

TEST_F(CreateGroupTest, AFailureKeepsTheFormAndASecondChoiceWhileCreatingSendsNothing)
{
    auto form = openForm("练拳群");
    platform::finger::tap(*form->groupTypeSwitch());
    // With replies held back the first request stays open, so the second choice below meets a form
    // that is still creating.
    service().holdRoomReplies();
    service().failNextRoomCall("group/create", platform::ChatError::ServerNotReachable, "offline");
    choose({"10002"});
    auto chooser = ContactSelectionViewController::init();
    // The second choice is answered with true but sends nothing, as the count of one request shows
    // after the replies are released.
    EXPECT_EQ(form->viewControllerDidFinishSelectedSources(*chooser, {ChatBuddy{"10004", ChatBuddy::Both}}), true);
    service().releaseRoomReplies();
    SETTLE_UNTIL(!form->isCreating());
    EXPECT_EQ(calls("group/create").size(), 1u);
    SETTLE_UNTIL(!hints().empty());
    EXPECT_EQ(hints().back(), "创建群组失败，请重新操作");
    EXPECT_EQ(stack()->topViewController(), form);
    EXPECT_EQ(form->textField()->text(), "练拳群");
    // Subject and switch must be as they were, so the user can try again without filling in the
    // form a second time.
    EXPECT_TRUE(form->groupTypeSwitch()->isOn());
    EXPECT_FALSE(created());
}

// ---- group details

class GroupDetailTest : public GroupScreensTest {
protected:
    void SetUp() override
    {
        GroupScreensTest::SetUp();
        // Three mutual buddies are enough to go one over the limit in the test that adds members.
        service().setBuddies({{"10002", ChatBuddy::Both}, {"10004", ChatBuddy::Both}, {"10005", ChatBuddy::Both}});
    }
    std::shared_ptr<ChatGroupDetailViewController> openDetails(const ChatGroup& made)
    {
        service().addGroup(made);
        auto details = open(ChatGroupDetailViewController::initWithGroupId(made.groupId));
        // Filled occupants mark the end of the fetch, so the group passed in needs at least one.
        // Draining and laying out afterwards puts the heads and buttons where a finger can reach
        // them.
        EXPECT_TRUE(runUntil([&] { return !details->dataSource().empty(); }));
        platform::RunLoop::main().drain();
        window().layoutIfNeeded();
        return details;
    }
    static std::vector<std::string> tileNames(ChatGroupDetailViewController& details)
    {
        std::vector<std::string> names;
        // The scroll view also holds the add button, so the subviews are filtered by type. The
        // names come in subview order, which the tests compare as the order of the grid.
        for (const auto& subview : details.scrollView()->subviews()) {
            if (auto tile = std::dynamic_pointer_cast<ContactView>(subview))
                names.push_back(tile->remark());
        }
        return names;
    }
    static std::shared_ptr<ContactView> tile(ChatGroupDetailViewController& details, const std::string& name)
    {
        for (const auto& subview : details.scrollView()->subviews()) {
            if (auto found = std::dynamic_pointer_cast<ContactView>(subview); found && found->remark() == name)
                return found;
        }
        // Null when no head bears the name; callers use the result at once, so the name has to be
        // on the screen.
        return nullptr;
    }
    static bool hasLongPress(ChatGroupDetailViewController& details)
    {
        const auto& recognizers = details.scrollView()->gestureRecognizers();
        // Compares pointers, so it asks whether this very recognizer is attached, not whether some
        // long press is.
        return std::find(recognizers.begin(), recognizers.end(), details.longPress()) != recognizers.end();
    }
};

// The owner has six rows, one more than a member, and sees the ban list. A member can add others
// in style 1 but not in 0 or 3, and has neither the long press nor the ban list.
TEST_F(GroupDetailTest, WhatEachRoleMayDoShowsAsRowsButtonsAndTheLongPress)
{
    struct Case {
        const char* name;
        std::string owner;
        int style;
        int rows;
        bool adds;
        bool longPress;
        const char* footer;
    } cases[] = {
        {"owner", "10001", 0, 6, true, true, "解散群组"},
        {"member, style 1", "10002", 1, 5, true, false, "退出群组"},
        {"member, style 0", "10002", 0, 5, false, false, "退出群组"},
        {"member, style 3", "10002", 3, 5, false, false, "退出群组"},
    };
    for (const auto& test : cases) {
        auto details = openDetails(group("g-" + std::string(test.name), "咏春交流群", test.owner, {test.owner, test.owner == "10001" ? "10002" : "10001"}, test.style));
        EXPECT_EQ(details->occupantType(), test.owner == "10001" ? 0 : 1) << test.name;
        EXPECT_EQ(details->tableView()->numberOfRowsInSection(0), test.rows) << test.name;
        // Whether the button may be used shows in its place: it belongs to the grid when adding is
        // allowed and is not in it otherwise.
        EXPECT_EQ(details->addButton()->superview() == details->scrollView(), test.adds) << test.name;
        EXPECT_EQ(hasLongPress(*details), test.longPress) << test.name;
        EXPECT_TRUE(shows(test.footer)) << test.name;
        EXPECT_TRUE(shows("清空聊天记录")) << test.name;
        EXPECT_EQ(shows("群组黑名单"), test.owner == "10001") << test.name;
        stack()->dismissViewControllerAnimated(false, nullptr);
        platform::RunLoop::main().drain();
    }
}

// Slots are 60 points apart, five to a row, from x 5 and y 10. After four heads the button is at 5
// + 4 * 60 = 245; after five it wraps to x 5, y 70. The row is 40 points plus 60 for each line of
// slots.
TEST_F(GroupDetailTest, TheAddButtonTakesTheSlotAfterTheLastHead)
{
    struct Case {
        int occupants;
        platform::Rect add;
        double rowHeight;
    } cases[] = {{4, {245, 10, 50, 50}, 100}, {5, {5, 70, 50, 50}, 160}, {1, {65, 10, 50, 50}, 100}};
    for (const auto& test : cases) {
        std::vector<std::string> names = {"10001"};
        for (int i = 1; i < test.occupants; ++i)
            names.push_back("2000" + std::to_string(i));
        auto details = openDetails(group("g" + std::to_string(test.occupants), "群", "10001", names));
        EXPECT_EQ(details->addButton()->frame(), test.add) << test.occupants;
        EXPECT_EQ(details->tableView()->rectForRowAtIndexPath({0, 0}).height(), test.rowHeight) << test.occupants;
        stack()->dismissViewControllerAnimated(false, nullptr);
        platform::RunLoop::main().drain();
    }
}

// Without an answer the screen knows just the id: it shows that, a count of 0 / 0 and no heads.
// The role is not known either, so neither leaving nor dissolving is offered.
TEST_F(GroupDetailTest, AnUnknownIdShowsItselfUntilTheFetchAndAFailedFetchSaysSo)
{
    service().failNextRoomCall("group/info", platform::ChatError::ServerNotReachable, "offline");
    auto details = open(ChatGroupDetailViewController::initWithGroupId("g-none"));
    SETTLE_UNTIL(!hints().empty());
    EXPECT_EQ(hints().back(), "获取群组详情失败");
    EXPECT_EQ(details->tableView()->numberOfRowsInSection(0), 5);
    EXPECT_TRUE(tileNames(*details).empty());
    EXPECT_TRUE(shows("g-none"));
    EXPECT_TRUE(shows("0 / 0"));
    EXPECT_FALSE(shows("退出群组"));
    EXPECT_FALSE(shows("解散群组"));
}

TEST_F(GroupDetailTest, AddingUpToTheLimitIsTakenAndOneMoreRefused)
{
    // Three occupants of at most five leave two places. Three ticked buddies would make six and
    // are refused; tapping 10005 again unticks it, and the remaining two fill the group.
    auto details = openDetails(group("g1", "咏春交流群", "10001", {"10001", "10003", "10006"}, 1, 5));
    platform::finger::tap(*details->addButton());
    platform::RunLoop::main().drain();
    auto chooser = std::dynamic_pointer_cast<ContactSelectionViewController>(stack()->topViewController());
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(tapText("10002"));
    ASSERT_TRUE(tapText("10004"));
    ASSERT_TRUE(tapText("10005"));
    platform::finger::tap(*chooser->doneButton());
    EXPECT_EQ(visibleAlertTitles(), (std::vector<std::string>{"超过群组人数上限"}));
    EXPECT_EQ(stack()->topViewController(), chooser) << "the chooser stays";
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));
    ASSERT_TRUE(tapText("10005"));
    platform::finger::tap(*chooser->doneButton());
    SETTLE_UNTIL(details->dataSource().size() == 5);
    platform::RunLoop::main().drain();
    // New members are added behind the old ones, in the order they were chosen.
    EXPECT_EQ(tileNames(*details), (std::vector<std::string>{"10001", "10003", "10006", "10002", "10004"}));
    EXPECT_EQ(service().serviceGroup("g1")->occupants.size(), 5u);
    // One logged request shows that the refused attempt was stopped on the device and never
    // reached the service.
    const auto sent = calls("group/add");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("10001 邀请你加入群组 咏春交流群"), std::string::npos) << sent[0];
}

// The service's own words are shown as the hint. The grid keeps its two heads, and the progress
// overlay has to be gone or it would block the screen.
TEST_F(GroupDetailTest, ARefusedAddSaysWhyAndKeepsTheGrid)
{
    auto details = openDetails(group("g1", "咏春交流群", "10002", {"10002", "10001"}, 1));
    service().failNextRoomCall("group/add", platform::ChatError::AuthenticationFailure, "只有群主可以添加成员");
    platform::finger::tap(*details->addButton());
    platform::RunLoop::main().drain();
    ASSERT_TRUE(tapText("10004"));
    platform::finger::tap(*std::dynamic_pointer_cast<ContactSelectionViewController>(stack()->topViewController())->doneButton());
    SETTLE_UNTIL(!hints().empty());
    EXPECT_EQ(hints().back(), "只有群主可以添加成员");
    EXPECT_EQ(tileNames(*details), (std::vector<std::string>{"10002", "10001"}));
    EXPECT_FALSE(platform::ProgressHUD::HUDForView(details->view().get()));
}

// The owner cannot ban or remove themselves, so no sheet opens on their own head. The second
// press, on a member, proves that the gesture itself works.
TEST_F(GroupDetailTest, ALongPressOnTheOwnersOwnHeadOffersNothing)
{
    auto details = openDetails(group("g1", "咏春交流群", "10001", {"10001", "10002"}));
    ASSERT_TRUE(platform::finger::longPress(*tile(*details, "10001"), 1));
    EXPECT_TRUE(platform::ActionSheet::visibleSheets().empty());
    ASSERT_TRUE(platform::finger::longPress(*tile(*details, "10002"), 1));
    EXPECT_EQ(platform::ActionSheet::visibleSheets().size(), 1u);
}

// The rows must be looked up by name when an answer arrives. The removal of 10004 was asked for at
// index 2; once the ban has taken out 10002, index 2 is 10005, and removing by the old index would
// drop the wrong head.
TEST_F(GroupDetailTest, InterleavedBanAndRemovalEachTakeOutTheirOwnName)
{
    auto details = openDetails(group("g1", "咏春交流群", "10001", {"10001", "10002", "10004", "10005"}));
    service().holdRoomReplies();
    ASSERT_TRUE(platform::finger::longPress(*tile(*details, "10004"), 1));
    ASSERT_TRUE(platform::finger::tapSheetButton("删除"));
    // The removal's overlay lets no finger through; another answer's hide takes it away.
    UIViewControllerHUD::hideHud(*details);
    ASSERT_TRUE(platform::finger::longPress(*tile(*details, "10002"), 1));
    ASSERT_TRUE(platform::finger::tapSheetButton("加入黑名单"));
    // Both requests have to be held at the service before the order of the answers can be turned
    // round.
    SETTLE_UNTIL(calls("group/ban").size() == 1 && calls("group/remove").size() == 1 && service().heldRoomReplies() == 2u);
    // The ban answers first, then the removal asked before it: the row it was asked for has moved.
    service().releaseLastRoomReply();
    SETTLE_UNTIL(details->dataSource().size() == 3);
    platform::RunLoop::main().drain();
    EXPECT_EQ(tileNames(*details), (std::vector<std::string>{"10001", "10004", "10005"}));
    service().releaseRoomReplies();
    SETTLE_UNTIL(details->dataSource().size() == 2);
    platform::RunLoop::main().drain();
    EXPECT_EQ(tileNames(*details), (std::vector<std::string>{"10001", "10005"}));
    // The removed member must not turn up among the banned ones, even though the two requests
    // overlapped.
    EXPECT_EQ(service().serviceGroup("g1")->bans, (std::vector<std::string>{"10002"}));
}

// The first alert is cancelled and the second confirmed, so just one clearing may be heard. Two
// quick taps on dissolve must lead to one request and one exit notice.
TEST_F(GroupDetailTest, ClearingAsksFirstAndDissolvingTellsTheChatOnceWhateverTheTaps)
{
    auto details = openDetails(group("g1", "咏春交流群", "10001", {"10001", "10002"}));
    std::vector<std::string> heard;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The notice carries the group's id as its object, and the text kept here shows that the right
    // chat was told to clear.
    center.addObserver(this, "RemoveAllMessages", [&](const platform::Notification& note) {
        heard.push_back("clear " + std::any_cast<std::string>(note.object));
    });
    center.addObserver(this, "ExitGroup", [&](const platform::Notification&) { heard.push_back("exit"); });
    ASSERT_TRUE(tapText("清空聊天记录"));
    ASSERT_TRUE(platform::finger::tapAlertButton("取消"));
    ASSERT_TRUE(tapText("清空聊天记录"));
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));
    // Holding the reply keeps the first dissolve open while the second tap lands; an immediate
    // answer could hide a missing guard against double taps.
    service().holdRoomReplies();
    platform::finger::tap(*details->dissolveButton());
    platform::finger::tap(*details->dissolveButton());
    service().releaseRoomReplies();
    SETTLE_UNTIL(heard.size() == 2);
    platform::RunLoop::main().drain();
    EXPECT_EQ(heard, (std::vector<std::string>{"clear g1", "exit"}));
    EXPECT_EQ(calls("group/destroy").size(), 1u);
    EXPECT_FALSE(service().serviceGroup("g1"));
    // The observers refer to the local list by reference, so they have to go before it does.
    center.removeObserver(this);
}

TEST_F(GroupDetailTest, AFailedLeaveSaysSoAndKeepsTheScreen)
{
    // The user is a member here, so the button leaves the group. On failure the details stay on
    // top, which keeps a retry possible.
    auto details = openDetails(group("g1", "咏春交流群", "10002", {"10002", "10001"}));
    service().failNextRoomCall("group/leave", platform::ChatError::ServerNotReachable, "offline");
    ASSERT_TRUE(tapText("退出群组"));
    SETTLE_UNTIL(!hints().empty());
    EXPECT_EQ(hints().back(), "退出群组失败");
    EXPECT_EQ(stack()->topViewController(), details);
}

// ---- settings, bans and subject

TEST_F(GroupDetailTest, TheOwnersSettingsAreOnePushRowAppliedAtOnce)
{
    // The owner has no row for blocking and no save button, so the tap on the switch must send the
    // change itself. The row's text and the client's list of ignored groups both have to follow.
    auto details = openDetails(group("g1", "咏春交流群", "10001", {"10001", "10002"}));
    ASSERT_TRUE(tapText("群组设置"));
    auto settings = std::dynamic_pointer_cast<GroupSettingViewController>(stack()->topViewController());
    ASSERT_TRUE(settings);
    EXPECT_EQ(rowTexts(*settings->tableView(), 0), (std::vector<std::string>{"接收并提示群消息"}));
    EXPECT_FALSE(settings->navigationItem().rightBarButtonItem) << "no save for the owner";
    platform::finger::tap(*settings->pushSwitch());
    SETTLE_UNTIL(calls("group/ignorePush").size() == 1);
    EXPECT_EQ(rowTexts(*settings->tableView(), 0), (std::vector<std::string>{"接收不提示群消息"}));
    SETTLE_UNTIL(!hints().empty());
    EXPECT_EQ(hints().back(), "设置成功");
    EXPECT_EQ(platform::ChatClient::shared().ignoredGroupIds(), (std::vector<std::string>{"g1"}));
}

TEST_F(GroupDetailTest, AMemberSavesTheBlockThenThePushAndNothingWhenNothingChanged)
{
    auto details = openDetails(group("g1", "咏春交流群", "10002", {"10002", "10001"}));
    ASSERT_TRUE(tapText("群组设置"));
    auto settings = std::dynamic_pointer_cast<GroupSettingViewController>(stack()->topViewController());
    ASSERT_TRUE(settings);
    EXPECT_EQ(rowTexts(*settings->tableView(), 0), (std::vector<std::string>{"屏蔽群消息", "接收并提示群消息"}));
    // Saving untouched switches must send nothing: the screen compares them with the stored values
    // first.
    ASSERT_TRUE(tapText("保存"));
    platform::RunLoop::main().drain();
    EXPECT_TRUE(calls("group/block").empty());
    EXPECT_TRUE(calls("group/ignorePush").empty());

    platform::finger::tap(*settings->pushSwitch());
    EXPECT_EQ(rowTexts(*settings->tableView(), 0), (std::vector<std::string>{"屏蔽群消息", "接收不提示群消息"}));
    // Blocking hides the push row, but the change made to it before is still pending and goes out
    // with the save.
    platform::finger::tap(*settings->blockSwitch());
    EXPECT_EQ(rowTexts(*settings->tableView(), 0), (std::vector<std::string>{"屏蔽群消息"})) << "the push row goes while blocked";
    EXPECT_TRUE(calls("group/ignorePush").empty()) << "a member's change waits for save";
    ASSERT_TRUE(tapText("保存"));
    // The push call is sent after the block call, so its arrival means that both have been made.
    SETTLE_UNTIL(service().roomCalls().size() >= 2 && calls("group/ignorePush").size() == 1);
    std::vector<std::string> order;
    for (const auto& call : service().roomCalls()) {
        // The log also holds calls from opening the screens, so the two of interest are picked out
        // and cut at the first space to leave the bare paths.
        if (call.rfind("group/block", 0) == 0 || call.rfind("group/ignorePush", 0) == 0)
            order.push_back(call.substr(0, call.find(' ')));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"group/block", "group/ignorePush"}));
    SETTLE_UNTIL(hints().size() >= 2);
    EXPECT_EQ(hints(), (std::vector<std::string>{"设置成功", "设置成功"}));
    // The saved values have become the new starting point, so a second save finds no difference
    // and the counts stay at one.
    ASSERT_TRUE(tapText("保存"));
    platform::RunLoop::main().drain();
    EXPECT_EQ(calls("group/block").size(), 1u) << "saved again, nothing changed since";
    EXPECT_EQ(calls("group/ignorePush").size(), 1u);
}

// After the error the switch keeps the state the user chose, though the service did not accept it,
// so saving again can send the same change.
TEST_F(GroupDetailTest, AFailedSettingSaysSoAndKeepsTheSwitch)
{
    auto details = openDetails(group("g1", "咏春交流群", "10002", {"10002", "10001"}));
    ASSERT_TRUE(tapText("群组设置"));
    auto settings = std::dynamic_pointer_cast<GroupSettingViewController>(stack()->topViewController());
    service().failNextRoomCall("group/block", platform::ChatError::ServerNotReachable, "offline");
    platform::finger::tap(*settings->blockSwitch());
    ASSERT_TRUE(tapText("保存"));
    SETTLE_UNTIL(!hints().empty());
    EXPECT_EQ(hints().back(), "设置失败");
    EXPECT_TRUE(settings->blockSwitch()->isOn());
}

class GroupBansTest : public GroupDetailTest {
protected:
    std::shared_ptr<GroupBansViewController> openBans(std::vector<std::string> bans)
    {
        ChatGroup made = group("g1", "咏春交流群", "10001", {"10001", "10002"});
        made.bans = std::move(bans);
        details_ = openDetails(made);
        // The ban list is reached by its row in the details, which is why the user has to own the
        // group built above.
        EXPECT_TRUE(tapText("群组黑名单"));
        auto screen = std::dynamic_pointer_cast<GroupBansViewController>(stack()->topViewController());
        EXPECT_TRUE(screen);
        // The progress overlay is up while the bans are fetched; its end marks the point at which
        // the heads are in place.
        EXPECT_TRUE(runUntil([&] { return !platform::ProgressHUD::HUDForView(screen->view().get()); }));
        window().layoutIfNeeded();
        return screen;
    }
    static std::vector<std::shared_ptr<ContactView>> tiles(GroupBansViewController& bans)
    {
        return platform::finger::findViewsOfType<ContactView>(*bans.scrollView());
    }

    std::shared_ptr<ChatGroupDetailViewController> details_;
};

// Five slots make a row and one slot stays free after the last head, so the rows are bans / 5 + 1:
// four bans still fit in one row, five need a second. The scroll view's tag carries that number,
// and each row is 60 points high.
TEST_F(GroupBansTest, TheGridKeepsASlotAfterTheLastBannedHead)
{
    struct Case {
        int bans;
        int rows;
    } cases[] = {{0, 1}, {4, 1}, {5, 2}};
    for (const auto& test : cases) {
        std::vector<std::string> names;
        for (int i = 0; i < test.bans; ++i)
            names.push_back("3000" + std::to_string(i));
        auto bans = openBans(names);
        EXPECT_EQ(bans->scrollView()->tag(), test.rows) << test.bans;
        EXPECT_EQ(bans->scrollView()->frame().height(), 60.0 * test.rows) << test.bans;
        EXPECT_EQ(tiles(*bans).size(), size_t(test.bans));
        stack()->dismissViewControllerAnimated(false, nullptr);
        platform::RunLoop::main().drain();
    }
}

// The delete mode is entered by a long press on a head and left by a tap on the background. A
// second long press must leave it on and not switch it off.
TEST_F(GroupBansTest, ALongPressShowsTheBadgesATapHidesThemAndALiftedBanGoes)
{
    auto bans = openBans({"30001", "30002"});
    // Reads the heads afresh at each call, because lifting a ban rebuilds the grid and old tiles
    // would no longer be on the screen.
    auto badges = [&] {
        std::vector<bool> shown;
        for (const auto& tile : tiles(*bans))
            shown.push_back(!tile->deleteButton()->isHidden());
        return shown;
    };
    EXPECT_EQ(badges(), (std::vector<bool>{false, false}));
    platform::finger::tap(*bans->view());
    EXPECT_FALSE(bans->isEditing()) << "a tap while off does nothing";
    ASSERT_TRUE(platform::finger::longPress(*tiles(*bans)[0], 1));
    EXPECT_EQ(badges(), (std::vector<bool>{true, true}));
    ASSERT_TRUE(platform::finger::longPress(*tiles(*bans)[1], 1));
    EXPECT_TRUE(bans->isEditing());
    platform::finger::tap(*tiles(*bans)[0]->deleteButton());
    SETTLE_UNTIL(tiles(*bans).size() == 1);
    EXPECT_EQ(tiles(*bans)[0]->remark(), "30002");
    EXPECT_EQ(badges(), (std::vector<bool>{true})) << "the delete mode survives the rebuild";
    EXPECT_EQ(service().serviceGroup("g1")->bans, (std::vector<std::string>{"30002"}));
    platform::finger::tap(*bans->view());
    EXPECT_EQ(badges(), (std::vector<bool>{false}));
}

// The details need a notice when the bans may have changed. Opening and leaving the list gives
// none, while an attempted lift gives one even though the service refused it.
TEST_F(GroupBansTest, LeavingAfterAFailedLiftStillTellsTheDetailsAndLeavingUntouchedTellsNothing)
{
    int told = 0;
    platform::NotificationCenter::defaultCenter().addObserver(this, "GroupBansChanged", [&](const platform::Notification&) { ++told; });
    auto bans = openBans({"30001"});
    bans->back();
    platform::RunLoop::main().drain();
    EXPECT_EQ(told, 0);

    bans = openBans({"30001"});
    ASSERT_TRUE(platform::finger::longPress(*tiles(*bans)[0], 1));
    service().failNextRoomCall("group/unban", platform::ChatError::ServerNotReachable, "无法连接");
    platform::finger::tap(*tiles(*bans)[0]->deleteButton());
    SETTLE_UNTIL(!hints().empty());
    EXPECT_EQ(hints().back(), "无法连接");
    // The head stays because the ban still stands; the hint above is the service's own message.
    EXPECT_EQ(tiles(*bans).size(), 1u);
    bans->back();
    platform::RunLoop::main().drain();
    EXPECT_EQ(told, 1);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// A member gets the subject in a disabled field without a save button. The owner can clear it, and
// the empty text is sent without being checked.
TEST_F(GroupDetailTest, AMemberReadsTheSubjectAndTheOwnersEmptySubjectIsSentAsTyped)
{
    auto details = openDetails(group("g1", "咏春交流群", "10002", {"10002", "10001"}));
    ASSERT_TRUE(tapText("修改群名称"));
    auto editor = std::dynamic_pointer_cast<GroupSubjectChangingViewController>(stack()->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->subjectField()->text(), "咏春交流群");
    EXPECT_FALSE(editor->subjectField()->isEnabled());
    EXPECT_FALSE(editor->navigationItem().rightBarButtonItem);
    stack()->dismissViewControllerAnimated(false, nullptr);
    platform::RunLoop::main().drain();

    details = openDetails(group("g2", "八极群", "10001", {"10001"}));
    ASSERT_TRUE(tapText("修改群名称"));
    editor = std::dynamic_pointer_cast<GroupSubjectChangingViewController>(stack()->topViewController());
    ASSERT_TRUE(editor);
    platform::finger::tap(*editor->subjectField());
    // Three steps back empty the field, one for each character of the subject, not for each of its
    // nine bytes.
    ASSERT_TRUE(platform::finger::deleteBackward(*editor->subjectField(), 3));
    ASSERT_TRUE(tapText("保存"));
    EXPECT_EQ(stack()->topViewController(), details) << "save closes the editor";
    SETTLE_UNTIL(calls("group/rename").size() == 1);
    // The editor has closed before this, so the rename is followed at the service and not on the
    // screen.
    SETTLE_UNTIL(service().serviceGroup("g2")->groupSubject.empty());
}

TEST_F(GroupDetailTest, TheGroupChatsHiddenDetailsItemOpensTheGroupsDetails)
{
    service().addGroup(group("g1", "咏春交流群", "10002", {"10002", "10001"}));
    auto chat = open(ChatViewController::initWithChatterIsGroup("g1", true));
    // The item sits on the bar the pushed-screen base hides: no finger reaches it.
    chat->showRoomContact();
    platform::RunLoop::main().drain();
    auto details = std::dynamic_pointer_cast<ChatGroupDetailViewController>(stack()->topViewController());
    ASSERT_TRUE(details);
    // The id is right as soon as the screen opens, while the two occupants arrive with the fetch
    // and are waited for.
    EXPECT_EQ(details->chatGroup().groupId, "g1");
    SETTLE_UNTIL(details->dataSource().size() == 2);
}

// Goes through list, chat and details, dissolves there, and must land on the list. The exit has to
// close the chat along with the details, and the client's update has to remove the row.
TEST_F(GroupDetailTest, DissolvingFromTheChatsDetailsClosesBothAndTheListNoLongerHasTheGroup)
{
    holdGroups({group("g1", "咏春交流群", "10001", {"10001", "10002"})});
    auto list = open(GroupListViewController::initWithStyle(platform::TableViewStyle::Plain));
    ASSERT_TRUE(tapText("咏春交流群"));
    auto chat = std::dynamic_pointer_cast<ChatViewController>(stack()->topViewController());
    ASSERT_TRUE(chat);
    chat->showRoomContact();
    platform::RunLoop::main().drain();
    auto details = std::dynamic_pointer_cast<ChatGroupDetailViewController>(stack()->topViewController());
    ASSERT_TRUE(details);
    // Until the fetch has shown who owns the group, the dissolve button is not in place. Draining
    // and layout then settle its position before the tap looks for it.
    SETTLE_UNTIL(details->occupantType() == 0 && details->dissolveButton()->superview() != nullptr);
    platform::RunLoop::main().drain();
    window().layoutIfNeeded();
    ASSERT_TRUE(tapText("解散群组"));
    SETTLE_UNTIL(stack()->topViewController() == list);
    SETTLE_UNTIL(list->tableView()->numberOfRowsInSection(1) == 0);
    EXPECT_FALSE(service().serviceGroup("g1"));
}

} // namespace
