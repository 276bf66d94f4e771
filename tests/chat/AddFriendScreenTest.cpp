/*
 * Drives the add-friend screen with simulated taps and typing, against a chat service that records
 * the buddy calls it receives. The fixture pushes the screen over a plain root controller, so a
 * sent request shows as a return to the root and a refused or failed one as the screen staying on
 * top. A search fills the screen's data source, a tap on the row it gives opens an alert, and the
 * alert's button decides whether a buddy call goes out. The tests follow that chain and compare
 * alerts, recorded calls and the top controller.
 */
#include "tests/chat/ContactsSampleScreenTest.h"

#include "chat/contacts/AddFriendCell.h"
#include "chat/contacts/AddFriendViewController.h"
#include "platform/ui/TextField.h"

using platform::ChatBuddy;

namespace {

class AddFriendScreenTest : public ContactsSampleScreenTest {
protected:
    // The base set-up comes first because the window and the navigation stack used here belong to
    // it. Draining the main loop and laying out the window settles the push before a test looks
    // for the field or a cell.
    void SetUp() override
    {
        ContactsSampleScreenTest::SetUp();
        root_ = std::make_shared<platform::ViewController>();
        open(root_);
        screen_ = AddFriendViewController::initWithStyle(platform::TableViewStyle::Plain);
        stack()->pushViewController(screen_, false);
        platform::RunLoop::main().drain();
        window().layoutIfNeeded();
    }
    // Types the name into the emptied field and taps the bar's search button.
    void search(const std::string& name)
    {
        auto field = screen_->textField();
        // An ASSERT in a void helper leaves the helper and not the test that called it, so the
        // tests still check the alert or the rows themselves.
        ASSERT_TRUE(platform::finger::tap(*field));
        // A name left by an earlier search would otherwise stay in front of the new one: 10001
        // followed by 10003 would search for 1000110003. The number of deletions is the text's
        // size in bytes, which equals its characters for the ASCII names used here.
        platform::finger::deleteBackward(*field, int(field->text().size()));
        ASSERT_TRUE(platform::finger::type(*field, name));
        ASSERT_TRUE(tapText("搜索"));
    }
    // A tap on the result row.
    void tapResult()
    {
        // The row may have been added a moment ago by search(), so the table is laid out before
        // its cell is looked up. The lookup can give null, hence the check before the label is
        // used.
        window().layoutIfNeeded();
        auto cell = screen_->tableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(cell);
        platform::finger::tap(*cell->textLabel());
    }

    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<AddFriendViewController> screen_;
};

} // namespace

TEST_F(AddFriendScreenTest, TheSearchShowsTheTypedNameUnlessItIsTheUsersOwnOrAlreadyAskedTheUser)
{
    ASSERT_TRUE(tapText("搜索"));
    EXPECT_TRUE(screen_->dataSource().empty()) << "an empty field searches nothing";
    EXPECT_FALSE(frontAlert());

    // This is the account the tests run as, and also the owner under which the applications below
    // are stored.
    search("10001");
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->message(), "不能添加自己为好友");
    EXPECT_TRUE(screen_->dataSource().empty());
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));

    // A friend request listed on the Applications screen counts; a group application does not.
    InvitationManager::sharedInstance().addInvitationLoginUser(application("10007", ApplyStyle::JoinGroup, "", "g1"), "10001");
    InvitationManager::sharedInstance().addInvitationLoginUser(application("10003", ApplyStyle::FriendRequest, ""), "10001");
    // The two entries went straight into the store. Loading brings them into the shared
    // controller's list, which has to happen before the search that is meant to find 10003 there.
    ApplyViewController::shareController()->loadDataSourceFromLocalDB();
    search("10003");
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->message(), "10003 已经向你发送了好友申请");
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));
    EXPECT_TRUE(screen_->dataSource().empty());

    // 10007 is on that list too, but for a group, so this search goes through and the typed name
    // becomes the single row.
    search("10007");
    EXPECT_EQ(screen_->dataSource(), (std::vector<std::string>{"10007"}));
    window().layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<AddFriendCell>(screen_->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->addLabel()->text(), "添加");
    // The x of 260 is counted from a width of 320. A label placed again from a wider row would
    // fail here.
    EXPECT_EQ(cell->addLabel()->frame(), platform::Rect(320 - 60, 10, 50, 30)) << "where the new cell's width put it";
    EXPECT_EQ(screen_->tableView()->rectForRowAtIndexPath({0, 0}).height(), 50);
    shot("add-friend");
}

TEST_F(AddFriendScreenTest, ATapRefusesABuddyAndARequestAlreadySentAndOtherwiseAsksForAMessage)
{
    // The state and the flag select the alert: Both means already a buddy, None with true means a
    // request is pending, None with false leads to the message prompt. The fourth case, absent, is
    // left out of this list on purpose of the table below: an unknown name must get the same
    // prompt as stranger.
    service().setBuddies({{"buddy", ChatBuddy::Both, false}, {"asked", ChatBuddy::None, true}, {"stranger", ChatBuddy::None, false}});
    const struct {
        const char* name;
        const char* alertTitle;
        const char* alertMessage;
    } cases[] = {
        {"buddy", "buddy 已经是你的好友了", ""},
        {"asked", "你已经向 asked 发送过申请", ""},
        {"stranger", "", "说点什么吧"},
        {"absent", "", "说点什么吧"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        search(c.name);
        tapResult();
        ASSERT_TRUE(frontAlert());
        EXPECT_EQ(frontAlert()->title(), c.alertTitle);
        EXPECT_EQ(frontAlert()->message(), c.alertMessage);
        // Button 0 closes the plain notices as well as the message prompt, where it cancels. Each
        // alert has to go before the next round, which types into the screen behind it.
        ASSERT_TRUE(platform::finger::tapAlertButtonAtIndex(0));
    }
    EXPECT_TRUE(service().buddyCalls().empty()) << "cancel sends nothing";
    EXPECT_EQ(stack()->topViewController(), screen_);
}

TEST_F(AddFriendScreenTest, TheRequestCarriesTheMessageAfterTheUsersNameAndClosesTheScreen)
{
    // The sent text depends on whether a message was typed. With hi it is the user's name, a
    // full-width colon and the message, 10001：hi; with nothing typed it is the name followed by a
    // stock sentence.
    const struct {
        const char* name;
        const char* typed;
        const char* sent;
    } cases[] = {
        {"u1", "hi", "buddy/request u1 10001：hi"},
        {"u2", "", "buddy/request u2 10001 请求加你为好友"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A successful send has popped the screen, so the second round needs a fresh one. In the
        // first round the screen from SetUp is still on top and is used as it is.
        if (stack()->topViewController() != screen_) {
            screen_ = AddFriendViewController::initWithStyle(platform::TableViewStyle::Plain);
            stack()->pushViewController(screen_, false);
            platform::RunLoop::main().drain();
        }
        search(c.name);
        tapResult();
        ASSERT_TRUE(frontAlert());
        if (*c.typed)
            ASSERT_TRUE(platform::finger::type(*frontAlert()->textFieldAtIndex(0), c.typed));
        ASSERT_TRUE(platform::finger::tapAlertButton("确定"));
        ASSERT_FALSE(service().buddyCalls().empty());
        EXPECT_EQ(service().buddyCalls().back(), c.sent);
        EXPECT_EQ(hints().back(), "发送申请成功");
        EXPECT_EQ(stack()->topViewController(), root_);
        EXPECT_EQ(platform::ProgressHUD::history().front()->labelText(), "正在发送申请...");
    }
}

TEST_F(AddFriendScreenTest, AFailedSendKeepsTheScreenForAnotherTry)
{
    // The failure applies to the next buddy call alone, so it is armed before the send, and the
    // second try below succeeds without any further set-up.
    service().failNextBuddyCall(platform::ChatError::BadRequest, "用户不存在");
    search("nobody");
    tapResult();
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));
    EXPECT_EQ(hints().back(), "发送申请失败，请重新操作");
    EXPECT_EQ(stack()->topViewController(), screen_);
    // Either nothing is left on show or the last overlay is a text hint; a progress overlay still
    // up after the failure would fail here.
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty() ||
                platform::ProgressHUD::visibleHUDs().back()->mode() == platform::ProgressHUDMode::Text);

    // The result row survives the failure, so the retry needs no new search. The two calls counted
    // below include the failed one.
    tapResult();
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));
    EXPECT_EQ(service().buddyCalls().size(), 2u);
    EXPECT_EQ(stack()->topViewController(), root_);
}
