/*
 * Checks the Applications screen, which lists friend and group requests and answers them through
 * the chat client. Two records are compared throughout: the list held by the shared controller and
 * the store kept by InvitationManager for the logged-in user. Entries reach the list either by a
 * load from the store when the screen opens or by addNewApply, which updates both but not in the
 * same way. Because controller and store are shared objects, tests that reuse them reset, clear or
 * remove entries between steps.
 */
#include "tests/chat/ContactsSampleScreenTest.h"

#include "chat/contacts/ApplyFriendCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/TextMeasure.h"

namespace {

class ApplyScreenTest : public ContactsSampleScreenTest {
protected:
    // The controller is a shared instance, so what it lists can outlast one opening. Tests fill
    // the store before calling this, since the rows are expected to be there on return.
    std::shared_ptr<ApplyViewController> openApplications()
    {
        auto screen = open(ApplyViewController::shareController());
        window().layoutIfNeeded();
        return screen;
    }
    // Gives null when the row has no cell or its cell is of another class, so callers that cannot
    // be sure of the row check the result first.
    std::shared_ptr<ApplyFriendCell> row(ApplyViewController& screen, int index)
    {
        window().layoutIfNeeded();
        return std::dynamic_pointer_cast<ApplyFriendCell>(screen.tableView()->cellForRowAtIndexPath({0, index}));
    }
    // Reads the store directly, in its own order and past the screen. A missing name turns into a
    // question mark, so that it shows in a comparison instead of throwing.
    static std::vector<std::string> stored()
    {
        std::vector<std::string> applicants;
        for (const auto& entity : InvitationManager::sharedInstance().applyEmtitiesWithloginUser("10001"))
            applicants.push_back(entity->applicantUsername.value_or("?"));
        return applicants;
    }
    // The counterpart of stored() for what the screen lists, with the message added after a blank.
    // An empty message leaves that blank at the end, which is why u1 without a message is written
    // with a trailing space in the expectations.
    static std::vector<std::string> listed(ApplyViewController& screen)
    {
        std::vector<std::string> applicants;
        for (const auto& entity : screen.dataSource())
            applicants.push_back(entity->applicantUsername.value_or("?") + " " + entity->reason.value_or(""));
        return applicants;
    }
};

} // namespace

TEST_F(ApplyScreenTest, AcceptAndRejectAskTheClientByStyleAndDropTheRowUnlessAFriendAnswerFails)
{
    // A case gives the style, the answer, whether the service fails, the exact calls expected and
    // whether the row goes. The calls are compared whole, trailing blanks included. Accepting an
    // invitation makes no call, and a failed rejection of an invitation drops the row without a
    // hint, unlike the failed friend and join answers.
    const struct {
        const char* what;
        ApplyStyle style;
        bool accept;
        bool fails;
        std::vector<std::string> calls;
        bool removed;
        const char* hint;
    } cases[] = {
        {"accept a friend request", ApplyStyle::FriendRequest, true, false, {"buddy/accept u1"}, true, ""},
        {"a failed friend accept", ApplyStyle::FriendRequest, true, true, {"buddy/accept u1"}, false, "接受失败"},
        {"accept a join request", ApplyStyle::JoinGroup, true, false, {"group/accept g1 咏春群 u1"}, true, ""},
        {"a failed join accept", ApplyStyle::JoinGroup, true, true, {"group/accept g1 咏春群 u1"}, false, "接受失败"},
        {"accept an invitation: no call", ApplyStyle::GroupInvitation, true, false, {}, true, ""},
        {"reject a friend request", ApplyStyle::FriendRequest, false, false, {"buddy/reject u1 "}, true, ""},
        {"a failed friend reject", ApplyStyle::FriendRequest, false, true, {"buddy/reject u1 "}, false, "拒绝失败"},
        {"reject an invitation", ApplyStyle::GroupInvitation, false, false, {"group/rejectInvitation g1 u1 "}, true, ""},
        {"a failed invitation reject still goes", ApplyStyle::GroupInvitation, false, true, {"group/rejectInvitation g1 u1 "}, true, ""},
        {"reject a join request", ApplyStyle::JoinGroup, false, false, {"group/rejectApply g1 咏春群 u1 "}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The controller and the overlay history are shared between rounds. Without these resets
        // the rows, hints and first overlay checked below could come from the round before.
        ApplyViewController::resetForTesting();
        platform::ProgressHUD::resetForTesting();
        // Friend requests belong to no group, so they carry an empty group id. The same value is
        // used again for the removal at the end of the round.
        const std::string group = c.style == ApplyStyle::FriendRequest ? "" : "g1";
        InvitationManager::sharedInstance().addInvitationLoginUser(application("u1", c.style, "hi", group), "10001");
        // The service's record grows over the rounds, so its length is noted here and only the
        // calls after that point are compared with the case.
        auto calls = service().buddyCalls().size();
        auto screen = openApplications();
        if (c.fails)
            service().failNextBuddyCall(platform::ChatError::ServerTimeout);
        auto cell = row(*screen, 0);
        ASSERT_TRUE(cell);
        auto hit = platform::finger::tap(c.accept ? *cell->addButton() : *cell->refuseButton());
        ASSERT_TRUE(hit);
        // The tap reports the view it really reached. Comparing it with the button catches a
        // neighbour or an overlay taking the touch, and the screen dump then shows what lay there.
        EXPECT_EQ(hit.get(), (c.accept ? cell->addButton() : cell->refuseButton()).get()) << platform::dumpScreen(window());
        const std::vector<std::string> made(service().buddyCalls().begin() + long(calls), service().buddyCalls().end());
        EXPECT_EQ(made, c.calls);
        EXPECT_EQ(screen->dataSource().empty(), c.removed);
        // The list and the store have to agree: an entry dropped from the screen alone would
        // return with the next load.
        EXPECT_EQ(stored().empty(), c.removed);
        EXPECT_EQ(hints().empty() ? "" : hints().back(), std::string(c.hint));
        const auto overlays = platform::ProgressHUD::history();
        ASSERT_FALSE(overlays.empty());
        // The overlay is expected in each case, even the accepted invitation that makes no call.
        EXPECT_EQ(overlays.front()->labelText(), "正在发送申请...");
        // A failed friend or join answer leaves its entry in the store, where it would become an
        // extra row in the next round. The entry passed here has an empty message while the stored
        // one says hi, so the removal has to match without the message.
        InvitationManager::sharedInstance().removeInvitationLoginUser(application("u1", c.style, "", group), "10001");
        stack()->dismissViewControllerAnimated(false);
        platform::RunLoop::main().drain();
    }
}

TEST_F(ApplyScreenTest, RowsShowTheApplicationWithTheirHeights)
{
    InvitationManager::sharedInstance().addInvitationLoginUser(application("u1", ApplyStyle::FriendRequest, ""), "10001");
    InvitationManager::sharedInstance().addInvitationLoginUser(application("u2", ApplyStyle::JoinGroup, "一二三四五六七八九十一二三四五六七八九十一二三", "g1"), "10001");
    auto screen = openApplications();
    EXPECT_EQ(stack()->navigationBar()->titleLabel()->text(), "申请与通知");
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath({0, 0}).height(), 60) << "no message";
    EXPECT_EQ(ApplyFriendCell::heightWithContent(std::nullopt), 60);
    // The height is the measured text, 14-point and wrapped at 140, plus 40 for the rest of the
    // row.
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath({0, 1}).height(),
              platform::TextMeasure::current().boundingSize("一二三四五六七八九十一二三四五六七八九十一二三", platform::Font::systemFont(14), 140).height + 40);
    auto first = row(*screen, 0);
    EXPECT_EQ(first->titleLabel()->text(), "u1");
    // With no message the title gets 60 - 20 = 40 in height and a width of 375 - 180 = 195.
    EXPECT_EQ(first->titleLabel()->frame(), platform::Rect(60, 10, 375 - 180, 60 - 20)) << "the title takes the height";
    EXPECT_EQ(first->headerImageView()->image()->name(), "chatListCellHead");
    auto second = row(*screen, 1);
    // A group application carries a general title and the group picture, where a friend request
    // shows the applicant's name.
    EXPECT_EQ(second->titleLabel()->text(), "群组通知");
    EXPECT_EQ(second->headerImageView()->image()->name(), "groupPrivateHeader");
    EXPECT_EQ(second->contentLabel()->frame().y(), 30);
    // Both buttons are placed from the right edge of the 375 wide row: 315 for accepting and 255
    // for refusing.
    EXPECT_EQ(second->addButton()->frame().x(), 375 - 60);
    EXPECT_EQ(second->refuseButton()->frame().x(), 375 - 120);
    shot("applications");
}

TEST_F(ApplyScreenTest, AMessageThatWrapsToFiftyOnePointsGivesARowOfNinetyOne)
{
    // The fixed text model: a line of the 14-point font is 17 high, so three lines are 51.
    const std::string threeLines = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八";
    // Asserted first, so that a change in the text model shows up here and not as a puzzling row
    // height. The row is then 51 + 40 = 91.
    ASSERT_EQ(platform::TextMeasure::current().boundingSize(threeLines, platform::Font::systemFont(14), 140).height, 51);
    EXPECT_EQ(ApplyFriendCell::heightWithContent(threeLines), 91);
    // One line would give 17 + 40 = 57, but the row keeps the 60 of a row without a message.
    EXPECT_EQ(ApplyFriendCell::heightWithContent("短"), 60);
}

TEST_F(ApplyScreenTest, ARepeatedRequestMovesItsRowToTheTopInTheListOnly)
{
    InvitationManager::sharedInstance().addInvitationLoginUser(application("u1", ApplyStyle::FriendRequest, "first"), "10001");
    InvitationManager::sharedInstance().addInvitationLoginUser(application("u2", ApplyStyle::FriendRequest, "second"), "10001");
    auto screen = openApplications();
    // The style arrives as a number. 0 has to match the stored FriendRequest, otherwise u1 would
    // be listed twice.
    screen->addNewApply({{"username", "u1"}, {"applyStyle", 0}, {"applyMessage", "again"}});
    EXPECT_EQ(listed(*screen), (std::vector<std::string>{"u1 again", "u2 second"}));
    EXPECT_EQ(stored(), (std::vector<std::string>{"u1", "u2"}));
    // The repeat changes neither the order nor the text in the store, so the new message lives in
    // the list alone.
    EXPECT_EQ(InvitationManager::sharedInstance().applyEmtitiesWithloginUser("10001").front()->reason, "first");

    // Another group from the same user is a new application; nothing without a user name.
    screen->addNewApply({{"username", "u1"}, {"applyStyle", 2}, {"applyMessage", "join"}, {"groupId", "g1"}, {"groupname", "咏春群"}});
    screen->addNewApply({{"username", "u1"}, {"applyStyle", 2}, {"applyMessage", "join g2"}, {"groupId", "g2"}});
    screen->addNewApply({{"username", "u1"}, {"applyStyle", 2}, {"applyMessage", "join g1 again"}, {"groupId", "g1"}});
    screen->addNewApply({{"applyStyle", 0}, {"applyMessage", "nobody"}});
    screen->addNewApply(platform::Json::object());
    // New applications go on top, so g1 is followed by g2 above it, and the repeat for g1 then
    // lifts that row over g2 with its new text. The two requests without a name leave no trace.
    EXPECT_EQ(listed(*screen), (std::vector<std::string>{"u1 join g1 again", "u1 join g2", "u1 again", "u2 second"}));
    // The store appends instead: the two friend requests, then u1 for g1 and u1 for g2. The repeat
    // adds no fifth entry.
    EXPECT_EQ(stored(), (std::vector<std::string>{"u1", "u2", "u1", "u1"}));
    // Index 2 is the first request for g1. Its group name is still there although the repeat
    // carried none.
    EXPECT_EQ(InvitationManager::sharedInstance().applyEmtitiesWithloginUser("10001")[2]->groupSubject, "咏春群");
}

TEST_F(ApplyScreenTest, TheBackButtonPostsTheCountChangeAndClearReloadsForTheNextAccount)
{
    InvitationManager::sharedInstance().addInvitationLoginUser(application("u1", ApplyStyle::FriendRequest, ""), "10001");
    int posted = 0;
    // The number is unused; its address serves as the observer's identity for adding and removing.
    // The handler refers to a local variable, so it has to be removed before the test returns.
    auto observer = std::make_shared<int>(0);
    platform::NotificationCenter::defaultCenter().addObserver(observer.get(), "setupUntreatedApplyCount",
                                                             [&](const platform::Notification&) { ++posted; });
    // The back button needs a controller underneath to return to, so the screen is pushed over a
    // root here instead of being opened by itself.
    auto root = std::make_shared<platform::ViewController>();
    open(root);
    stack()->pushViewController(ApplyViewController::shareController(), false);
    platform::RunLoop::main().drain();
    ASSERT_TRUE(tapBackButton());
    EXPECT_EQ(posted, 1) << "even when nothing changed";
    EXPECT_EQ(stack()->topViewController(), root);

    auto screen = ApplyViewController::shareController();
    screen->clear();
    EXPECT_TRUE(screen->dataSource().empty());
    EXPECT_EQ(stored(), (std::vector<std::string>{"u1"})) << "the store keeps them";
    // Added while the list is empty, so finding both u1 and u9 after the push proves that the
    // screen loaded the store again.
    InvitationManager::sharedInstance().addInvitationLoginUser(application("u9", ApplyStyle::FriendRequest, ""), "10001");
    stack()->pushViewController(screen, false);
    platform::RunLoop::main().drain();
    EXPECT_EQ(listed(*screen), (std::vector<std::string>{"u1 ", "u9 "}));
    platform::NotificationCenter::defaultCenter().removeObserver(observer.get());
}
