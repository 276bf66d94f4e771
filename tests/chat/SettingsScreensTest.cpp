/*
 * Opens the chat settings screen and the screens reached from it, works them with taps and typing,
 * and checks the effects on the chat client, the user defaults, the login notification and the
 * simulated service's records. A tap is followed by a drain of the main run loop where its effect
 * arrives later. The tests that run through a table of cases prepare the service before opening
 * the screen and dismiss the stack at the end, so each case starts from a new screen.
 */
#include "tests/chat/SampleChatScreenTest.h"

#include "chat/contacts/AddFriendViewController.h"
#include "chat/contacts/DebugViewController.h"
#include "chat/contacts/EditNicknameViewController.h"
#include "chat/contacts/PushNotificationViewController.h"
#include "chat/contacts/SettingsViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TableViewCell.h"

namespace {

// The chat settings, push options, push nickname and debug screens, opened as the driver opens
// them, used through the finger against the simulated chat service.
class SettingsScreensTest : public SampleChatScreenTest {
protected:
    // Looks only at the direct subviews of the cell's content view. Null means that the row has no
    // switch, which the reused-cell test relies on. The pointer does not keep the switch alive, so
    // it is good only as long as the screen is.
    static platform::Switch* switchIn(platform::TableViewCell& cell)
    {
        for (const auto& view : cell.contentView()->subviews()) {
            if (auto control = dynamic_cast<platform::Switch*>(view.get()))
                return control;
        }
        return nullptr;
    }
    platform::Switch* switchOfRow(platform::TableView& table, int row, int section = 0)
    {
        // Layout comes first so that the table has its cells in place. A row without a cell gives
        // null, which tapSwitch() reports as a failure.
        window().layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath({section, row});
        return cell ? switchIn(*cell) : nullptr;
    }
    void tapSwitch(platform::Switch* control)
    {
        ASSERT_NE(control, nullptr);
        platform::finger::tap(*control);
        platform::RunLoop::main().drain();
    }
    std::vector<bool> loginStateChanges_;
    void observeLoginState()
    {
        // The block captures the fixture, and TearDown() removes it by the same key before the
        // fixture is destroyed. Until this is called, loginStateChanges_ stays empty.
        platform::NotificationCenter::defaultCenter().addObserver(this, "loginStateChange", [this](const platform::Notification& note) {
            loginStateChanges_.push_back(platform::boolObject(note));
        });
    }
    void TearDown() override
    {
        // Removed before the base class tears down, so nothing posted from there is recorded any
        // more.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        SampleChatScreenTest::TearDown();
    }
};

} // namespace

TEST_F(SettingsScreensTest, ClientSwitchesFollowTheClientOnlyAfterARefresh)
{
    auto& chat = platform::ChatClient::shared();
    // The flags are set before the screen is made. Auto login and IP use are on in the client yet
    // show as off at first, which is how the test sees that only refreshConfig() copies them to
    // the switches.
    chat.setIsAutoLoginEnabled(true);
    chat.setIsUseIp(true);
    chat.setIsDeleteConversationWhenLeaveGroup(false);
    auto settings = open(SettingsViewController::init());
    EXPECT_TRUE(shows("自动登录"));
    EXPECT_TRUE(shows("退出登录(10001)"));
    EXPECT_FALSE(settings->autoLoginSwitch()->isOn()) << "off until the first refresh";
    EXPECT_FALSE(settings->ipSwitch()->isOn());
    EXPECT_FALSE(settings->delConversationSwitch()->isOn()) << "takes the client's flag when made";
    settings->refreshConfig();
    // The tests find switches by row: 0 is auto login, 4 is IP use, 5 is deleting the conversation
    // on leaving a group and 7 is call info. Inserting a row above one of them would make a test
    // press another switch.
    EXPECT_TRUE(switchOfRow(*settings->tableView(), 0)->isOn());
    EXPECT_TRUE(switchOfRow(*settings->tableView(), 4)->isOn());
    shot("chat-settings");

    // The refresh left this switch on, so the tap turns it off, and the client must follow at once
    // without a save. Row 5 goes the other way, from off to on.
    tapSwitch(switchOfRow(*settings->tableView(), 0));
    EXPECT_FALSE(chat.isAutoLoginEnabled());
    tapSwitch(switchOfRow(*settings->tableView(), 5));
    EXPECT_TRUE(chat.isDeleteConversationWhenLeaveGroup());
}

TEST_F(SettingsScreensTest, UseIpWritesTheClientAndTheDefaultAndShowCallInfoStartsFromTheDefault)
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // The test is about a missing key, so one left over from elsewhere has to stop it here.
    ASSERT_FALSE(defaults.objectForKey("showCallInfo").has_value());
    auto settings = open(SettingsViewController::init());
    auto callInfo = switchOfRow(*settings->tableView(), 7);
    ASSERT_NE(callInfo, nullptr);
    EXPECT_FALSE(callInfo->isOn()) << "a missing key reads as off";
    tapSwitch(callInfo);
    EXPECT_TRUE(defaults.boolForKey("showCallInfo"));

    // Tapped twice, so that the client's flag and the stored value are seen to move together in
    // both directions.
    tapSwitch(switchOfRow(*settings->tableView(), 4));
    EXPECT_TRUE(platform::ChatClient::shared().isUseIp());
    EXPECT_TRUE(defaults.boolForKey("identifier_userip_enable"));
    tapSwitch(switchOfRow(*settings->tableView(), 4));
    EXPECT_FALSE(platform::ChatClient::shared().isUseIp());
    EXPECT_FALSE(defaults.boolForKey("identifier_userip_enable"));

    // A new screen reads the stored call-info value.
    auto again = SettingsViewController::init();
    // The value is there as soon as the screen is made; it is neither opened nor refreshed first.
    EXPECT_TRUE(again->showCallInfoSwitch()->isOn());
}

TEST_F(SettingsScreensTest, TheProfileRowNeverShowsASwitchOfAReusedCell)
{
    auto settings = open(SettingsViewController::init());
    // A short stack, so that rows scroll out and their cells come back for later rows.
    auto table = settings->tableView();
    stack()->view()->setFrame(platform::Rect(0, 0, kScreenWidth, 64 + 160));
    window().layoutIfNeeded();
    // The stack is 224 high and 64 of that lies outside the table. The scroll offset below is
    // worked out from the remaining 160.
    ASSERT_EQ(table->frame().height(), 160);
    // Down and up again a few times: the cells come back in another order each time.
    for (int round = 0; round < 4; ++round) {
        // Content height less visible height is the lowest offset, which brings the last rows, 7
        // and 8, into view.
        platform::finger::scroll(*table, platform::Point(0, table->contentSize().height - 160));
        window().layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath({0, 8});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->textLabel()->text(), "个人信息");
        // A switch left behind in a cell that used to serve another row would be found here.
        EXPECT_EQ(switchIn(*cell), nullptr) << "round " << round;
        auto seven = table->cellForRowAtIndexPath({0, 7});
        ASSERT_NE(seven, nullptr);
        EXPECT_EQ(settings->showCallInfoSwitch()->superview(), seven->contentView()) << "row 7 keeps its own switch";
        // The way back up stops at 0, 50, 100 and 150 in turn, so different rows are on screen
        // when their cells are handed on.
        platform::finger::scroll(*table, platform::Point(0, round * 50));
        window().layoutIfNeeded();
    }
}

TEST_F(SettingsScreensTest, LogoutEndsTheChatLoginOnSuccessAndOnNotLoggedInButNotOnOtherErrors)
{
    struct Case {
        const char* what;
        int failure; // 0: none
        bool loggedOut;
    };
    // The error 1003 must leave the user logged in and show its text, while 1002 counts as logged
    // out already and is treated like success.
    const Case cases[] = {{"another error", 1003, false}, {"already logged out", 1002, true}, {"success", 0, true}};
    observeLoginState();
    auto& chat = platform::ChatClient::shared();
    for (const auto& c : cases) {
        // The cases differ in how they leave the client, so each one logs in again only if the one
        // before it ended the login.
        if (!chat.isLoggedIn()) {
            bool done = false;
            chat.asyncLoginWithUsernamePassword("10001", "x", [&](const platform::Json&, const auto&) { done = true; });
            ASSERT_TRUE(runUntil([&] { return done; }));
        }
        // Cleared after the login above, which may post a change of its own, so only the logout's
        // changes are compared.
        loginStateChanges_.clear();
        const size_t logoffsBefore = service().logoffs().size();
        // Armed before the tap and meant for one log-off only. A failure of 0 arms nothing, and
        // the log-off succeeds.
        if (c.failure)
            service().failNextLogoff(c.failure, "服务器不可达");
        auto settings = open(SettingsViewController::init());
        window().layoutIfNeeded();
        auto button = platform::finger::findViewWithText(window(), "退出登录(10001)", platform::finger::Search::Reachable);
        ASSERT_NE(button, nullptr) << c.what;
        // Nothing drains the run loop between this tap and the direct call after it, so the first
        // log-off is still waiting for its answer when the second is tried.
        platform::finger::tap(*button);
        // The overlay keeps fingers off the button; the action itself still refuses a second
        // logoff while the first is out.
        settings->logoutAction();
        platform::RunLoop::main().drain();
        EXPECT_EQ(service().logoffs().size(), logoffsBefore + 1) << c.what << ": a second tap while logging off is ignored";
        EXPECT_TRUE(service().logoffs().back()) << "unbinds the push token";
        if (c.loggedOut) {
            EXPECT_EQ(loginStateChanges_, std::vector<bool>{false}) << c.what;
        } else {
            EXPECT_TRUE(loginStateChanges_.empty()) << c.what;
            // The service's error text is shown to the user as it came, and no login change is
            // posted.
            ASSERT_FALSE(hints().empty());
            EXPECT_EQ(hints().back(), "服务器不可达");
            EXPECT_TRUE(chat.isLoggedIn());
        }
        advance(3);
        EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty()) << c.what << ": the overlay goes";
        // The old screen must be gone before the next case looks for its button, as both carry the
        // same text.
        stack()->dismissViewControllerAnimated(false);
        platform::RunLoop::main().drain();
    }
}

namespace {

// The nickname has a default so that each case brings one along. Saving the style or the hours
// must send it back unchanged.
platform::ChatPushOptions pushOptions(int style, int status, int start, int end, std::string nickname = "阿龙")
{
    platform::ChatPushOptions options;
    options.displayStyle = style;
    options.noDisturbStatus = status;
    options.noDisturbingStartH = start;
    options.noDisturbingEndH = end;
    options.nickname = std::move(nickname);
    return options;
}

} // namespace

TEST_F(SettingsScreensTest, PushOptionsAreSentOnlyWhenTheStyleOrTheHoursChanged)
{
    struct Case {
        const char* what;
        platform::ChatPushOptions given;
        std::vector<std::string> taps; // row titles, switch "详情", "是"/"否" for the alert
        bool sent;
        platform::ChatPushOptions expected;
    };
    // Something is sent only if the style or the hours differ from what was given. Status 2 stands
    // with the hours -1 and -1, so arriving with 22 and 7 counts as a change even without a tap.
    // Night sets status 1 with 22 to 7, and all day sets status 0 with 0 to 24 once the alert is
    // answered yes. Turning the switch on and off again ends where it began and sends nothing.
    // Where nothing is sent, the expected options are not looked at.
    const Case cases[] = {
        {"nothing changed", pushOptions(0, 1, 22, 7), {}, false, {}},
        {"status 2 arriving with hours left over", pushOptions(1, 2, 22, 7), {}, true, pushOptions(1, 2, -1, -1)},
        {"status 2 with no hours", pushOptions(1, 2, -1, -1), {}, false, {}},
        {"night chosen", pushOptions(0, 2, -1, -1), {"夜间开启"}, true, pushOptions(0, 1, 22, 7)},
        {"all day answered no", pushOptions(0, 2, -1, -1), {"全天开启", "否"}, false, {}},
        {"all day answered yes", pushOptions(0, 2, -1, -1), {"全天开启", "是"}, true, pushOptions(0, 0, 0, 24)},
        {"switch on then off", pushOptions(0, 1, 22, 7), {"详情", "详情"}, false, {}},
        {"switch on", pushOptions(0, 1, 22, 7), {"详情"}, true, pushOptions(1, 1, 22, 7)},
    };
    for (const auto& c : cases) {
        // The service must hold the options before the screen is opened, as the screen starts from
        // them. The count taken next is the base for telling whether saving sent anything.
        service().setPushOptions(c.given);
        const size_t before = service().pushOptionsUpdates().size();
        auto settings = open(SettingsViewController::init());
        ASSERT_TRUE(tapText("推送设置")) << c.what;
        auto screen = std::dynamic_pointer_cast<PushNotificationViewController>(stack()->topViewController());
        ASSERT_NE(screen, nullptr) << c.what;
        EXPECT_EQ(screen->pushDisplaySwitch()->isOn(), c.given.displayStyle != 0) << c.what;
        // The word in the table decides the kind of tap: "详情" is the switch in the first row, "是"
        // and "否" are buttons of the alert that choosing all day brings up, and anything else is a
        // row found by its title.
        for (const auto& tap : c.taps) {
            if (tap == "详情")
                tapSwitch(switchOfRow(*screen->tableView(), 0, 0));
            else if (tap == "是" || tap == "否")
                ASSERT_TRUE(platform::finger::tapAlertButton(tap)) << c.what;
            else
                ASSERT_TRUE(tapText(tap)) << c.what << " " << tap;
            platform::RunLoop::main().drain();
        }
        if (std::string(c.what) == "night chosen")
            shot("chat-push-options");
        ASSERT_TRUE(tapText("保存")) << c.what;
        EXPECT_EQ(stack()->topViewController(), settings) << c.what << ": saving pops, changed or not";
        const auto& updates = service().pushOptionsUpdates();
        // The count catches both a missing update and a needless one, and it is asserted because
        // updates.back() would otherwise be an older entry.
        ASSERT_EQ(updates.size(), before + (c.sent ? 1 : 0)) << c.what;
        if (c.sent) {
            const auto& sent = updates.back();
            EXPECT_EQ(sent.displayStyle, c.expected.displayStyle) << c.what;
            EXPECT_EQ(sent.noDisturbStatus, c.expected.noDisturbStatus) << c.what;
            EXPECT_EQ(sent.noDisturbingStartH, c.expected.noDisturbingStartH) << c.what;
            EXPECT_EQ(sent.noDisturbingEndH, c.expected.noDisturbingEndH) << c.what;
            // The nickname is not edited on this screen, but the options are sent as a whole, so
            // it has to travel along.
            EXPECT_EQ(sent.nickname, "阿龙") << c.what;
        }
        stack()->dismissViewControllerAnimated(false);
        platform::RunLoop::main().drain();
    }
}

TEST_F(SettingsScreensTest, ThePushNicknameIsSavedAsTypedAndAnEmptyOneIsRefused)
{
    open(SettingsViewController::init());
    ASSERT_TRUE(tapText("推送昵称"));
    auto screen = std::dynamic_pointer_cast<EditNicknameViewController>(stack()->topViewController());
    ASSERT_NE(screen, nullptr);
    shot("chat-push-nickname");
    // Nothing has been typed yet, so saving must raise the alert and leave the screen open.
    ASSERT_TRUE(tapText("保存昵称"));
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "昵称不能为空");
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));
    EXPECT_EQ(stack()->topViewController(), screen) << "the screen stays";

    // Taken while the field is still empty; the later comparison shows that red is a change and
    // not the label's usual colour.
    const auto grey = screen->tipLabel()->textColor();
    ASSERT_TRUE(tapText("请输入推送昵称"));
    // A single space is enough to count as text: the input is not trimmed, so the label turns red
    // and saving goes through to the client.
    ASSERT_TRUE(platform::finger::typeOnKeyboard(" "));
    EXPECT_EQ(screen->tipLabel()->textColor(), platform::Color::redColor()) << "red while the field holds text";
    EXPECT_NE(grey, platform::Color::redColor());
    ASSERT_TRUE(tapText("保存昵称"));
    EXPECT_EQ(platform::ChatClient::shared().pushNotificationOptions().nickname, " ") << "one space is a nickname";
    EXPECT_NE(stack()->topViewController(), screen);
}

TEST_F(SettingsScreensTest, ATapBesideThePushNicknameFieldPutsTheKeyboardAwayAndThenTheScreensTapsAreItsOwn)
{
    open(SettingsViewController::init());
    ASSERT_TRUE(tapText("推送昵称"));
    auto screen = std::dynamic_pointer_cast<EditNicknameViewController>(stack()->topViewController());
    ASSERT_NE(screen, nullptr);
    // Counted before the field is touched, so the test sees one recogniser come with the keyboard
    // and go with it, whatever others the view has.
    const auto recognisers = screen->view()->gestureRecognizers().size();
    ASSERT_TRUE(tapText("请输入推送昵称"));
    ASSERT_TRUE(screen->nickTextField()->isFirstResponder());
    EXPECT_EQ(screen->view()->gestureRecognizers().size(), recognisers + 1) << "a tap to end editing while the keyboard is up";

    // Below the button, on nothing but the screen itself.
    platform::finger::tapAt(window(), {187, 500});
    platform::RunLoop::main().drain();
    EXPECT_FALSE(screen->nickTextField()->isFirstResponder());
    EXPECT_FALSE(platform::Keyboard::shared().isShown());
    EXPECT_EQ(screen->view()->gestureRecognizers().size(), recognisers) << "gone with the keyboard";

    // With the keyboard down the save button has its tap.
    ASSERT_TRUE(tapText("保存昵称"));
    // The alert shows that the tap reached the save button and was not taken as a tap to end
    // editing; the nickname is still empty, so it is refused.
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "昵称不能为空");
}

TEST_F(SettingsScreensTest, DebugShowsTheClientVersionAndItsUploadButtonDoesNothing)
{
    open(SettingsViewController::init());
    ASSERT_TRUE(tapText("调试"));
    auto screen = std::dynamic_pointer_cast<DebugViewController>(stack()->topViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(shows(platform::ChatClient::sdkVersion()));
    shot("chat-debug");
    // Compared by history and not by what is visible, so that a hint which came and went would be
    // noticed too.
    const size_t hudsBefore = platform::ProgressHUD::history().size();
    ASSERT_TRUE(tapText("上传日志"));
    EXPECT_EQ(platform::ProgressHUD::history().size(), hudsBefore);
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    EXPECT_EQ(stack()->topViewController(), screen);
}

TEST_F(SettingsScreensTest, PushOptionsSaveIsTitledAsTheOtherBarButtonsOfTheLightBar)
{
    open(SettingsViewController::init());
    ASSERT_TRUE(tapText("推送设置"));
    // The cast makes sure that the text found belongs to a button, whose title colours can be
    // asked for by state.
    auto save = std::dynamic_pointer_cast<platform::Button>(
        platform::finger::findViewWithText(window(), "保存", platform::finger::Search::Reachable));
    ASSERT_TRUE(save);
    shot("chat-push-options-bar");

    // The add-friend screen's 搜索 sits on the same bar.
    stack()->pushViewController(AddFriendViewController::initWithStyle(platform::TableViewStyle::Plain), false);
    // The first button is held by a shared pointer, so it can still be read after the pushed
    // screen has put its own button on the bar.
    platform::RunLoop::main().drain();
    window().layoutIfNeeded();
    auto search = std::dynamic_pointer_cast<platform::Button>(
        platform::finger::findViewWithText(window(), "搜索", platform::finger::Search::Reachable));
    ASSERT_TRUE(search);
    // The two buttons are compared with each other in the normal and the highlighted state, so a
    // new colour scheme needs no change here. Only white is ruled out by name, for the normal
    // state.
    for (auto state : {platform::ControlStateNormal, platform::ControlStateHighlighted})
        EXPECT_EQ(save->titleColorForState(state), search->titleColorForState(state)) << int(state);
    EXPECT_NE(save->titleColorForState(platform::ControlStateNormal), platform::Color::whiteColor()) << "white on the light bar";
}
