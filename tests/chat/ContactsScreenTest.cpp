/*
 * Runs the contacts screen against the simulated chat service and checks its sections, its alerts
 * and the screens it leads to. A test first caches profiles and sets the buddies, then opens the
 * screen, acts by tap, swipe or long press, and finally compares the rows with the calls the
 * service recorded. The table starts with a section of fixed entry rows, followed by one section
 * per letter and # at the end, so a letter's section is its place in the alphabet plus one. The
 * user's own entry is listed among the buddies, so it turns up in expected rows although no test
 * adds it.
 */
#include "tests/chat/ContactsSampleScreenTest.h"

#include "chat/ChatViewController.h"
#include "chat/contacts/ContactsViewController.h"
#include "chat/contacts/GroupListViewController.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/IMSearchBar.h"
#include "chat/contacts/RealtimeSearchUtil.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Label.h"

using platform::ChatBuddy;

namespace {

class ContactsScreenTest : public ContactsSampleScreenTest {
protected:
    std::shared_ptr<ContactsViewController> openContacts()
    {
        // Buddies and profiles should be in place before this call. The drain and the layout then
        // bring the rows up before the test reads or taps them.
        auto contacts = open(ContactsViewController::initWithNibNameBundle());
        platform::RunLoop::main().drain();
        window().layoutIfNeeded();
        return contacts;
    }
    // The buddy rows as "title:shown name", the entry section left out.
    std::vector<std::string> buddyRows(ContactsViewController& contacts)
    {
        std::vector<std::string> titles = {"entries"};
        for (const auto& title : contacts.sectionTitles())
            titles.push_back(title);
        auto rows = rowsOf(*contacts.tableView(), titles);
        std::erase_if(rows, [](const std::string& row) { return row.rfind("entries:", 0) == 0; });
        return rows;
    }
};

} // namespace

TEST_F(ContactsScreenTest, BuddiesShowInPinyinSectionsWithoutTheBlockedOnesAndWithTheUsersOwnEntry)
{
    cacheProfile("10001", "小龙");
    cacheProfile("10002", "李师傅");
    cacheProfile("10005", "张教练");
    cacheProfile("10006", "⺀⺁");
    cacheProfile("10008", "😀龙");
    // Buddies without a cached profile, such as bob, are listed by username. 10004 is on the
    // blocked list as well and must not appear.
    service().setBuddies({{"10002", ChatBuddy::Both, false}, {"10004", ChatBuddy::Both, false}, {"10005", ChatBuddy::Both, false},
                          {"10006", ChatBuddy::Both, false}, {"bob", ChatBuddy::Both, false}, {"Amy", ChatBuddy::Both, false},
                          {"a b&c", ChatBuddy::Both, false}, {"10008", ChatBuddy::Both, false}});
    service().setBlockedList({"10004"});
    auto contacts = openContacts();

    // "a b&c" stands before "Amy": a plain byte comparison would put the capital first, so case
    // does not decide the order.
    EXPECT_EQ(buddyRows(*contacts), (std::vector<std::string>{"A:a b&c", "A:Amy", "B:bob", "L:李师傅", "X:小龙", "Z:张教练", "#:⺀⺁", "#:😀龙"}))
        << "a name of radical forms only has no key: under #, first; an emoji is no letter";
    EXPECT_EQ(contacts->tableView()->sectionIndexTitles(), (std::vector<std::string>{"A", "B", "L", "X", "Z", "#"}));
    EXPECT_FALSE(contacts->tableView()->headerViewForSection(0)) << "the entry rows have no header";
    // Letters without buddies keep their section, so positions stay fixed, but their header
    // shrinks to 0 and their title is missing from the index.
    EXPECT_EQ(contacts->tableView()->rectForHeaderInSection(1 + 1).height(), 22) << "B";
    EXPECT_EQ(contacts->tableView()->rectForHeaderInSection(1 + 2).height(), 0) << "C is empty";
    for (const char* entry : {"申请与通知", "群组", "聊天室列表", "机器人列表"})
        EXPECT_TRUE(shows(entry)) << entry;
    shot("contacts");

    // The index takes the finger to the section of the title, one past the entry rows.
    std::vector<ChatBuddy> many = platform::ChatClient::shared().buddyList();
    // The ten extra rows under M lie below L, which gives the table enough content to bring the L
    // header to the top.
    for (int i = 0; i < 10; ++i)
        many.push_back({"m" + std::to_string(i), ChatBuddy::Both, false});
    service().setBuddies(many);
    contacts->reloadDataSource();
    window().layoutIfNeeded();
    auto index = contacts->tableView()->sectionIndexView();
    ASSERT_TRUE(index);
    auto l = platform::finger::findViewWithText(*index, "L");
    ASSERT_TRUE(l);
    platform::finger::tap(*l);
    // L is letter 11 counted from A = 0, and the entry section makes it 12.
    EXPECT_EQ(contacts->tableView()->contentOffset().y, contacts->tableView()->rectForHeaderInSection(1 + 11).y());

    // The index tap left the table scrolled, so it goes back to the top before the row is tapped.
    contacts->tableView()->setContentOffset({0, 0});
    ASSERT_TRUE(tapText("李师傅"));
    auto chat = std::dynamic_pointer_cast<ChatViewController>(stack()->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "10002");
    EXPECT_EQ(chat->titStr(), "李师傅");
    EXPECT_EQ(chat->conversationType(), 0);
}

TEST_F(ContactsScreenTest, TheUsersOwnEntryOnlyAlerts)
{
    cacheProfile("10001", "小龙");
    auto contacts = openContacts();
    ASSERT_TRUE(tapText("小龙"));
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->message(), "不能和自己聊天");
    EXPECT_EQ(stack()->topViewController(), contacts);
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));

    // The name 小龙 is filed under X, letter 23 from A = 0, so its section is 24.
    const platform::IndexPath own{1 + 23, 0};
    ASSERT_TRUE(platform::finger::swipeToDelete(*contacts->tableView(), own));
    ASSERT_TRUE(platform::finger::confirmDelete(*contacts->tableView()));
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->message(), "不能删除自己");
    // The alert replaces the delete: nothing was asked of the service.
    EXPECT_TRUE(service().buddyCalls().empty());
    // The alert is dismissed first, so that it does not cover the row for the long press.
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));

    // A long press on the own entry offers nothing.
    auto cell = contacts->tableView()->cellForRowAtIndexPath(own);
    ASSERT_TRUE(cell);
    platform::finger::longPress(*cell->imageView(), 1);
    EXPECT_TRUE(platform::ActionSheet::visibleSheets().empty());
}

TEST_F(ContactsScreenTest, TheSwipedRowsButtonSaysDeleteInTheAppsChinese)
{
    service().setBuddies({{"amy", ChatBuddy::Both, false}});
    auto contacts = openContacts();
    // Just the swipe, without the helper that confirms: the button is then looked up by the text
    // it shows, which is what this test is about.
    ASSERT_TRUE(platform::finger::swipeToDelete(*contacts->tableView(), {1, 0}));
    AppTest::shot("contacts-swiped-row");
    ASSERT_TRUE(tapText("删除")) << "the button a finger taps says 删除";
    EXPECT_EQ(service().buddyCalls(), (std::vector<std::string>{"buddy/remove amy"}));
    EXPECT_FALSE(shows("Delete"));
}

TEST_F(ContactsScreenTest, ASwipeDeletesTheBuddyAndAFailedDeleteKeepsIt)
{
    service().setBuddies({{"amy", ChatBuddy::Both, false}, {"ann", ChatBuddy::Both, false}});
    // Gives amy a conversation, so the end of the test can tell whether it is removed together
    // with her.
    ASSERT_TRUE(service().addConversation("amy", platform::ChatType::Chat, 1));
    auto contacts = openContacts();

    // Applies to the next buddy call alone, so the first delete fails with this text and the
    // second, an identical swipe, succeeds.
    service().failNextBuddyCall(platform::ChatError::ServerTimeout, "time-out");
    ASSERT_TRUE(platform::finger::swipeToDelete(*contacts->tableView(), {1, 0}));
    ASSERT_TRUE(platform::finger::confirmDelete(*contacts->tableView()));
    EXPECT_EQ(hints().back(), "删除失败：time-out");
    EXPECT_EQ(buddyRows(*contacts).front(), "A:amy");

    ASSERT_TRUE(platform::finger::swipeToDelete(*contacts->tableView(), {1, 0}));
    ASSERT_TRUE(platform::finger::confirmDelete(*contacts->tableView()));
    // Both attempts reached the service, so the row stayed the first time because of the answer
    // and not because no call was made.
    EXPECT_EQ(service().buddyCalls(), (std::vector<std::string>{"buddy/remove amy", "buddy/remove amy"}));
    // What remains is ann and the user's own entry, which has no cached profile here and is
    // therefore listed by its number under #.
    EXPECT_EQ(buddyRows(*contacts), (std::vector<std::string>{"A:ann", "#:10001"}));
    EXPECT_TRUE(platform::ChatClient::shared().conversations().empty()) << "the conversation goes with the buddy";
}

TEST_F(ContactsScreenTest, ALongPressBlocksTheBuddyWhoLeavesTheList)
{
    service().setBuddies({{"amy", ChatBuddy::Both, false}});
    auto contacts = openContacts();
    auto cell = contacts->tableView()->cellForRowAtIndexPath({1, 0});
    ASSERT_TRUE(cell);
    ASSERT_TRUE(platform::finger::longPress(*cell->imageView(), 1));
    ASSERT_TRUE(platform::finger::tapSheetButton("加入黑名单"));
    platform::RunLoop::main().drain();
    EXPECT_EQ(service().buddyCalls(), (std::vector<std::string>{"block amy 0"}));
    EXPECT_EQ(buddyRows(*contacts), (std::vector<std::string>{"#:10001"}));
    // Either no progress display is left or the last one shows plain text, so no spinner outlives
    // the finished call.
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty() || platform::ProgressHUD::visibleHUDs().back()->mode() == platform::ProgressHUDMode::Text);
}

TEST_F(ContactsScreenTest, TheBadgeCountsTheApplicationsOnceTheirScreenWasOpened)
{
    // Stored for 10001, the user who is logged in. The badge still stays hidden at first, as it
    // counts the loaded list of the Applications screen and not the stored applications.
    for (int i = 0; i < 7; ++i)
        InvitationManager::sharedInstance().addInvitationLoginUser(application("u" + std::to_string(i), ApplyStyle::FriendRequest, ""), "10001");
    auto contacts = openContacts();
    EXPECT_TRUE(contacts->unapplyCountLabel()->isHidden()) << "0 until the Applications screen has loaded";

    ASSERT_TRUE(tapText("申请与通知"));
    ASSERT_EQ(stack()->topViewController(), ApplyViewController::shareController());
    ASSERT_TRUE(tapBackButton());
    ASSERT_EQ(stack()->topViewController(), contacts);
    EXPECT_FALSE(contacts->unapplyCountLabel()->isHidden());
    EXPECT_EQ(contacts->unapplyCountLabel()->text(), "7");
    EXPECT_EQ(contacts->unapplyCountLabel()->frame(), platform::Rect(36, 5, 20, 20));

    // A reference to the list the badge counts, so filling or clearing it here changes the next
    // count. It grows from 7 to 1234 copies to get a four-digit number.
    auto& list = ApplyViewController::shareController()->dataSource();
    while (list.size() < 1234)
        list.push_back(list.front());
    contacts->reloadApplyView();
    EXPECT_EQ(contacts->unapplyCountLabel()->text(), "1234");
    // A single digit fits the 20 by 20 badge; four digits must widen it.
    EXPECT_GT(contacts->unapplyCountLabel()->frame().width(), 20);
    list.clear();
    contacts->reloadApplyView();
    EXPECT_TRUE(contacts->unapplyCountLabel()->isHidden());
}

TEST_F(ContactsScreenTest, TheGroupsRowPushesTheSameGroupListAgain)
{
    auto contacts = openContacts();
    ASSERT_TRUE(tapText("群组"));
    auto groups = std::dynamic_pointer_cast<GroupListViewController>(stack()->topViewController());
    ASSERT_TRUE(groups);
    stack()->popViewControllerAnimated(false);
    ASSERT_TRUE(tapText("群组"));
    // Compares the objects themselves: the second tap brings back the same screen and does not
    // build a new one.
    EXPECT_EQ(stack()->topViewController(), groups);
    EXPECT_EQ(contacts->groupController(), groups);
}

TEST_F(ContactsScreenTest, TheSearchFindsBuddiesByTheNameShown)
{
    cacheProfile("10002", "李师傅");
    service().setBuddies({{"10002", ChatBuddy::Both, false}, {"amy", ChatBuddy::Both, false}});
    auto contacts = openContacts();
    auto field = platform::finger::findViewsOfType<platform::TextField>(*contacts->searchBar());
    ASSERT_FALSE(field.empty());
    // The text is part of the nickname 李师傅 and does not occur in the username 10002, so a match
    // proves that the shown name is searched.
    ASSERT_TRUE(platform::finger::type(*field[0], "师傅"));
    RealtimeSearchUtil::currentUtil().waitUntilIdle();
    platform::RunLoop::main().drain();
    auto results = contacts->searchController()->searchResultsTableView();
    ASSERT_EQ(results->numberOfRowsInSection(0), 1);
    window().layoutIfNeeded();
    auto row = results->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(row);
    platform::finger::tap(*row->contentView());
    auto chat = std::dynamic_pointer_cast<ChatViewController>(stack()->topViewController());
    ASSERT_TRUE(chat);
    // Found by nickname, but the chat is opened with the username.
    EXPECT_EQ(chat->chatter(), "10002");
}
