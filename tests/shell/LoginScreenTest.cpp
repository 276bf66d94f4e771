/*
 * Drives the login screen by taps and filled-in fields inside a launched app, then compares what
 * the user sees with what the sample server received and what was written to the defaults. Every
 * test calls launch() first, since the tabs and navigation stacks it reaches for belong to the
 * launched app. A login runs from the fields through button 10 to a request on /wapi/login/token,
 * whose reply ends in a toast. On success the session keys are stored, chat is logged in and the
 * screen pops; on a refusal the screen and its text stay.
 */
#include "tests/shell/LoginTest.h"

#include "account/QXForgotPassWordViewController.h"
#include "account/QXRegisteredViewController.h"
#include "common/QXChooseCountryViewController.h"
#include "platform/foundation/Log.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

using platform::Json;
using platform::Rect;

namespace {

using LoginScreenTest = LoginTest;

TEST_F(LoginScreenTest, AFreshScreenLogsInAPersonFromChina)
{
    launch();
    auto login = openLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->textLabel()->text(), "个人登录");
    EXPECT_EQ(login->typeNum(), 0);
    EXPECT_EQ(login->countriesLabel()->text(), "+86");
    EXPECT_EQ(login->countryStr(), "86");
    // The three tags are the user type buttons. The comparison with 100 checks both sides at once:
    // 100 is selected, 101 and 102 are not.
    for (int tag : {100, 101, 102})
        EXPECT_EQ(button(*login, tag).isSelected(), tag == 100) << tag;
    EXPECT_FALSE(login->dsf_dlView()->isHidden());
    EXPECT_EQ(login->phoneField()->placeholder(), "输入手机号码");
    EXPECT_EQ(login->phoneField()->keyboardType(), platform::KeyboardType::PhonePad);
    EXPECT_TRUE(login->passWordField()->isSecureTextEntry());

    // Frames are relative to the parent view, which is why 13 and 100 can both start at 0, 0. Tags
    // 20 and 24 are four steps apart: a step is the 43.75 width plus a gap of 10, so 24 starts at
    // 63.125 + 4 * 53.75 = 278.125.
    const struct {
        int tag;
        Rect frame;
    } frames[] = {{10, Rect(20, 260, 335, 45)}, {11, Rect(20, 320, 40, 25)}, {12, Rect(275, 320, 80, 25)},
                  {13, Rect(0, 0, 80, 44)},     {100, Rect(0, 0, 80, 35)},   {102, Rect(160, 0, 80, 35)},
                  {20, Rect(63.125, 35, 43.75, 45.85)}, {24, Rect(63.125 + 4 * 53.75, 35, 43.75, 45.85)}};
    for (const auto& f : frames)
        EXPECT_EQ(button(*login, f.tag).frame(), f.frame) << f.tag;
    // The area is tied to the bottom edge of a 375 by 667 screen: it starts at 562 and 562 + 105 =
    // 667.
    EXPECT_EQ(login->dsf_dlView()->frame(), Rect(0, 667 - 105, 375, 105));
    EXPECT_EQ(login->phoneField()->frame(), Rect(90, 7, 235, 30));
    EXPECT_EQ(button(*login, 10).currentTitle(), "登录");
}

// The phone is checked before the password, so with both fields empty the user is told about the
// phone. The third case has a phone and gets as far as the password check.
TEST_F(LoginScreenTest, EmptyFieldsAreToastedPhoneFirstAndNothingIsSent)
{
    launch();
    auto login = openLogin();
    const struct {
        const char* phone;
        const char* passWord;
        const char* toast;
    } cases[] = {{"", "", "请输入手机号码！"}, {"", "person123", "请输入手机号码！"}, {"13800000001", "", "请输入密码！"}};
    for (const auto& c : cases) {
        fillIn(*login, c.phone, c.passWord);
        // The toast is read straight after the tap, with no clock advance and no server wait, so
        // the check has to finish within the tap itself.
        platform::finger::tap(button(*login, 10));
        EXPECT_EQ(platform::Toast::history().back(), c.toast) << c.phone << "/" << c.passWord;
        EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
    }
    // Checked once after the loop, so a request sent by whichever case would show here.
    EXPECT_TRUE(requestsTo("/wapi/login/token").empty());
}

// Walks through the three user types on one screen and follows each choice as far as the type
// parameter of the request.
TEST_F(LoginScreenTest, TheUserTypeChooserSetsTitleSocialAreaAndTheTypeSent)
{
    launch();
    auto login = openLogin();
    // A refusal leaves the login screen open, so the same screen can send three logins in a row.
    // An accepted one would pop it after the first round.
    server().server().setReply("GET", "/wapi/login/token",
                               sampleserver::SampleReply::json(Json{{"errcode", 7}, {"message", "拒绝"}}));
    // The order matters: 100 is already selected on a fresh screen, so starting with it would
    // prove nothing. Starting with 102 hides the social area, and the step to 101 then shows that
    // it comes back.
    const struct {
        int tag;
        const char* title;
        bool socialHidden;
        const char* type;
    } cases[] = {{102, "场馆登录", true, "2"}, {101, "教练登录", false, "1"}, {100, "个人登录", false, "0"}};
    for (const auto& c : cases) {
        platform::finger::tap(button(*login, c.tag));
        EXPECT_EQ(login->textLabel()->text(), c.title);
        for (int tag : {100, 101, 102})
            EXPECT_EQ(button(*login, tag).isSelected(), tag == c.tag) << c.tag << " " << tag;
        EXPECT_EQ(login->dsf_dlView()->isHidden(), c.socialHidden) << c.tag;
        fillIn(*login, "13800000009", "pw");
        EXPECT_EQ(tapAndAwaitToast(*login, 10), "拒绝");
        // The request log grows over the rounds, so back() is the login sent in this round.
        EXPECT_EQ(requestsTo("/wapi/login/token").back().queryValue("type"), c.type) << c.tag;
    }
}

// Picks a country, sends a login with it and reopens the picker, to show that the choice reaches
// the label, the request and the next picker.
TEST_F(LoginScreenTest, TheChosenCallingCodeGoesBeforeTheDash)
{
    launch();
    auto login = openLogin();
    // Tag 13 is looked up in the login view here. The tab bar has its own view with tag 13, which
    // openLogin() taps, and the two do not clash because each search starts from its own parent.
    platform::finger::tap(button(*login, 13));
    advance(1);
    auto picker = std::dynamic_pointer_cast<QXChooseCountryViewController>(top(0));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->chooseNum(), 0) << "nothing chosen yet";
    auto tables = platform::finger::findViewsOfType<platform::TableView>(*picker->view());
    ASSERT_EQ(tables.size(), 1u);
    // Row 3 is scrolled to before its cell is asked for, and the cell is asserted before the tap
    // dereferences it.
    tables[0]->scrollToRowAtIndexPath({0, 3}, platform::TableViewScrollPosition::Top, false);
    auto cell = tables[0]->cellForRowAtIndexPath({0, 3});
    ASSERT_TRUE(cell);
    platform::finger::tap(*cell);
    advance(1);
    ASSERT_EQ(top(0), login) << "the picker closes itself";
    // The code is read from the label instead of being written into the test, so the test does not
    // depend on which country stands in row 3.
    const std::string shown = login->countriesLabel()->text();
    ASSERT_EQ(shown.front(), '+');
    EXPECT_EQ(login->countryNum(), 3);

    fillIn(*login, "5550100", "pw");
    // The toast's text does not matter here; the helper is used because it waits until the login
    // has been answered, so the request is in the log.
    tapAndAwaitToast(*login, 10);
    // substr(1) drops the plus sign: a label of +86 would have to arrive as 86-5550100.
    EXPECT_EQ(requestsTo("/wapi/login/token").back().queryValue("phoneNum"), shown.substr(1) + "-5550100");

    platform::finger::tap(button(*login, 13));
    advance(1);
    picker = std::dynamic_pointer_cast<QXChooseCountryViewController>(top(0));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->chooseNum(), 3) << "the picker opens on the last choice";
}

// Covers three refusals on one screen: a wrong password, a password full of URL characters, and
// the right password under the wrong user type.
TEST_F(LoginScreenTest, ARefusalShowsTheServersMessageAndKeepsTheScreen)
{
    launch();
    auto login = openLogin();
    fillIn(*login, "13800000001", "wrong");
    EXPECT_EQ(tapAndAwaitToast(*login, 10), "密码错误，请重新输入");
    EXPECT_EQ(top(0), login);
    // The two checks differ: the token must read as empty text, while userId must have no stored
    // object at all, so a refused login has not written the user's keys.
    EXPECT_EQ(defaults().stringForKey("accessToken"), "");
    EXPECT_FALSE(defaults().objectForKey("userId"));
    EXPECT_EQ(login->phoneField()->text(), "13800000001");
    EXPECT_EQ(login->passWordField()->text(), "wrong");
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
    EXPECT_TRUE(platform::ChatClient::shared().control().loginUsernames().empty());

    // A password is one value, whatever it holds.
    fillIn(*login, "13800000001", "p&type=2#+ 1");
    EXPECT_EQ(tapAndAwaitToast(*login, 10), "密码错误，请重新输入");
    const auto sent = requestsTo("/wapi/login/token").back();
    // The whole list is compared, so an extra or split parameter fails too. Sent unescaped, this
    // password would end at the ampersand and bring in a second type, and the hash sign would cut
    // off the rest of the query.
    EXPECT_EQ(sent.queryPairs, (platform::QueryPairs{{"phoneNum", "86-13800000001"}, {"passWord", "p&type=2#+ 1"}, {"type", "0"}}));

    // A person's phone is no coach's: the type is checked too.
    platform::finger::tap(button(*login, 101));
    // The same phone and password are accepted under type 0 in a later test, so the type alone
    // causes this refusal.
    fillIn(*login, "13800000001", "person123");
    EXPECT_EQ(tapAndAwaitToast(*login, 10), "用户类型不正确");
    EXPECT_EQ(defaults().stringForKey("accessToken"), "");
}

TEST_F(LoginScreenTest, NoConnectionShowsTheFixedMessage)
{
    launch();
    auto login = openLogin();
    // The server stops after the screen is open, so launching still finds a server and the login
    // request is the one that fails.
    server().server().stop();
    fillIn(*login, "13800000001", "person123");
    EXPECT_EQ(tapAndAwaitToast(*login, 10), "访问出错，或者没有网络!");
    EXPECT_EQ(top(0), login);
    EXPECT_EQ(defaults().stringForKey("accessToken"), "");
}

// Follows one coach's login through its effects: toast, pop, stored session, chat login, fetched
// user, and the way to the me tab.
TEST_F(LoginScreenTest, AnAcceptedLoginStoresTheSessionStartsChatAndPopsBack)
{
    launch();
    // Taken before the login screen opens, so the pop can be compared with the very screen that
    // was there.
    auto opener = top(0);
    auto login = openLogin();
    // Button 101 selects type 1, which is the typeNum expected in the defaults below.
    platform::finger::tap(button(*login, 101));
    fillIn(*login, "13800000002", "coach123");
    EXPECT_EQ(tapAndAwaitToast(*login, 10), "登录成功！");
    EXPECT_EQ(top(0), opener);
    auto toast = platform::Toast::visibleToast();
    ASSERT_TRUE(toast) << "the toast outlives the screen that popped";
    // The toast hangs on the window and not on the login view, otherwise it would vanish with the
    // popped screen.
    EXPECT_EQ(toast->window(), delegate->window().get());
    const std::string token = defaults().stringForKey("accessToken");
    EXPECT_EQ(sessionUser(token), "10002") << "a session the server opened for the coach";
    EXPECT_EQ(defaults().stringForKey("userId"), "10002");
    EXPECT_EQ(defaults().integerForKey("typeNum"), 1);
    EXPECT_EQ(requestsTo("/wapi/login/token").back().queryValue("phoneNum"), "86-13800000002");

    auto& chat = platform::ChatClient::shared();
    // Chat knows the user by the user id from the reply, not by the phone number that was typed.
    EXPECT_EQ(chat.control().loginUsernames(), std::vector<std::string>{"10002"});
    EXPECT_EQ(chat.control().loginPasswords(), std::vector<std::string>{"91650c4ccd01373154b517c559d05ff0"});
    EXPECT_TRUE(chat.isLoggedIn());
    // The user's details come from a further request sent after the login, so the test has to wait
    // for them instead of reading them at once.
    ASSERT_TRUE(runUntil([&] { return !defaults().dictionaryForKey("QX_userinfo").is_null(); }));
    EXPECT_EQ(platform::stringValue(defaults().dictionaryForKey("QX_userinfo")["name"]), "李教练");
    // Once with the new token; the home tab asked before, logged out, as it loaded.
    std::vector<std::string> tokens;
    for (const auto& request : requestsTo("/wapi/user/userInfo"))
        tokens.push_back(request.queryValue("accessToken"));
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), token), 1);

    // The typed password, the session token and the password handed to chat must not appear in a
    // log line.
    for (const auto& line : platform::Log::captured()) {
        EXPECT_EQ(line.find("coach123"), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find("91650c4ccd01373154b517c559d05ff0"), std::string::npos) << line;
    }

    // The gate now lets the user through to the me tab.
    platform::finger::tap(*tabs->tabBar()->viewWithTag(13));
    EXPECT_EQ(tabs->selectedIndex(), 3);
}

// Tells a pop of one screen apart from a pop to fhController. The stack is root, middle, login,
// and fhController holds root, so one step back ends on middle and a jump to fhController would
// end on root.
TEST_F(LoginScreenTest, AnAcceptedLoginPopsExactlyTheLoginScreen)
{
    launch();
    auto root = top(0);
    auto middle = std::make_shared<QXRegisteredViewController>();
    stack(0)->pushViewController(middle, false);
    auto login = std::make_shared<QXLoginViewController>();
    login->setFhController(root);
    stack(0)->pushViewController(login, false);
    advance(1);
    fillIn(*login, "13800000001", "person123");
    EXPECT_EQ(tapAndAwaitToast(*login, 10), "登录成功！");
    advance(1);
    EXPECT_EQ(top(0), middle) << "the screen below, whatever fhController holds";
}

// The login request is still open when its screen goes away. The reply must still store the
// session and log in to chat, and must not pop a further screen.
TEST_F(LoginScreenTest, ALoginAcceptedAfterTheUserWentBackStillCounts)
{
    launch();
    auto opener = top(0);
    auto login = openLogin();
    server().server().setRoute("GET", "/wapi/login/token", [](const sampleserver::SampleRequest&) {
        sampleserver::SampleReply reply = sampleserver::SampleReply::json(
            Json{{"errcode", 0}, {"data", {{"accessToken", "late"}, {"userInfo", {{"userId", "10001"}, {"type", 0}}}}}});
        // Holding the reply keeps the request in flight until releaseHeld(), which fixes the
        // order: second tap, pop, then answer.
        reply.holdUntilReleased = true;
        return reply;
    });
    fillIn(*login, "13800000001", "person123");
    platform::finger::tap(button(*login, 10));
    ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
    // A second tap while the first is on its way sends nothing more.
    login->onClick(button(*login, 10));
    stack(0)->popViewControllerAnimated(false);
    // Gives up the test's own reference, so the test no longer keeps the popped screen alive while
    // the reply comes in.
    login.reset();
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return defaults().stringForKey("accessToken") == "late"; }));
    advance(1);
    EXPECT_EQ(top(0), opener);
    // Still one request, although the button's handler ran twice before the reply.
    EXPECT_EQ(requestsTo("/wapi/login/token").size(), 1u);
    EXPECT_EQ(platform::ChatClient::shared().control().loginUsernames(), std::vector<std::string>{"10001"});
}

// Registration and password reset receive the login screen's opener as their fhController, not the
// login screen itself.
TEST_F(LoginScreenTest, LinksHandOnTheOpenerAndBackPops)
{
    launch();
    auto opener = top(0);
    auto login = openLogin();
    platform::finger::tap(button(*login, 11));
    advance(1);
    auto registration = std::dynamic_pointer_cast<QXRegisteredViewController>(top(0));
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->fhController(), opener);
    // Brings the login screen back on top, so the next link is tapped from the same place.
    stack(0)->popViewControllerAnimated(false);

    platform::finger::tap(button(*login, 12));
    advance(1);
    auto reset = std::dynamic_pointer_cast<QXForgotPassWordViewController>(top(0));
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->fhController(), opener);
    stack(0)->popViewControllerAnimated(false);

    platform::finger::tap(*login->fhBut());
    advance(1);
    EXPECT_EQ(top(0), opener);
}

TEST_F(LoginScreenTest, ATapOutsideTheFieldsClosesTheKeyboard)
{
    launch();
    auto login = openLogin();
    ASSERT_TRUE(platform::finger::type(*login->phoneField(), "138"));
    EXPECT_TRUE(login->phoneField()->editing());
    // A point in the window instead of a view. It lies above the bottom area, which starts at y
    // 562, so none of the buttons there takes the tap.
    platform::finger::tapAt(*delegate->window(), {187, 420});
    EXPECT_FALSE(login->phoneField()->editing());
    // Closing the keyboard ends editing but keeps the typed text.
    EXPECT_EQ(login->phoneField()->text(), "138");
}

} // namespace
