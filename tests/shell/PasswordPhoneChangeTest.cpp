/*
 * Drives the password change and phone change screens of the launched app against a local sample
 * server, checking what they send, which toast they show and whether they close. A shared fixture
 * launches the app, logs a sample person in and pushes a plain screen; each derived fixture pushes
 * the screen under test on top, so success shows as the stack's top going back to that lower
 * screen. Tests act through simulated taps and typing, wait for a condition, then read the
 * server's recorded requests and the toast and overlay histories. A canned reply replaces the
 * server's answer where a test needs a refusal, a failure or a delay.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "account/QXUpdatePasswordViewController.h"
#include "account/QXUpdatePhoneViewController.h"
#include "app/QXLogViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Screen.h"
#include "tools/sampleserver/SampleCodes.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

class PasswordPhoneChangeTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // Written before launch() so that the starting app already finds it. The key ends in the
        // app's version string, so a flag stored for another version would not count.
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        // The handle is kept because it lets a test read the code that a real phone would receive
        // by text.
        codes = sampleserver::SampleCodes::install(server().server());
        launch();
        logInAs(SampleUser::Person);
        // The screen the change returns to.
        below = std::make_shared<QXLogViewController>();
        // Must come before the derived fixtures push their screen: one pop from the screen under
        // test then lands exactly here.
        stack(0)->pushViewController(below, false);
    }
    // Matches the whole path and returns copies in the server's recorded order. A stored result
    // does not grow as more requests arrive, so waiting loops call this again each time.
    std::vector<SampleRequest> requestsTo(const std::string& path)
    {
        std::vector<SampleRequest> found;
        for (auto& request : server().server().requests()) {
            if (request.path == path)
                found.push_back(request);
        }
        return found;
    }
    // Null when the tag is absent or belongs to something other than a button, so layout tests
    // assert the result before using it.
    std::shared_ptr<platform::Button> button(platform::ViewController& screen, int tag)
    {
        return std::dynamic_pointer_cast<platform::Button>(platform::finger::findViewWithTag(*screen.view(), tag));
    }
    // Taps the button and waits until the overlay it raised has gone.
    void tapAndWait(platform::ViewController& screen, int tag)
    {
        platform::finger::tap(*button(screen, tag));
        // Looks at each overlay ever raised, not just the latest. An empty history passes at once,
        // so this only waits if the tap raises its overlay before returning; a tap refused by the
        // local checks falls straight through. A timeout ends this helper but not the calling
        // test, whose later checks still run.
        ASSERT_TRUE(runUntil([] {
            for (auto& hud : platform::ProgressHUD::history()) {
                if (hud->isShowing())
                    return false;
            }
            return true;
        }));
    }

    std::shared_ptr<sampleserver::SampleCodes> codes;
    // Compared by pointer with top(0), so another screen of the same class would not pass as a
    // return.
    std::shared_ptr<QXLogViewController> below;
};

// Password change.

class PasswordChangeTest : public PasswordPhoneChangeTest {
protected:
    void SetUp() override
    {
        PasswordPhoneChangeTest::SetUp();
        screen = std::make_shared<QXUpdatePasswordViewController>();
        stack(0)->pushViewController(screen, false);
    }
    std::shared_ptr<platform::TextField> field(int tag)
    {
        return std::dynamic_pointer_cast<platform::TextField>(platform::finger::findViewWithTag(*screen->view(), tag));
    }
    // Clears each field before typing because tests refill the same screen. Going from the new
    // password "new1" to an empty one types nothing, so without the clearing "new1" would still be
    // there.
    void fill(const std::string& oldPassword, const std::string& newPassword, const std::string& confirmation)
    {
        const std::pair<int, std::string> values[] = {{QXUpdatePasswordViewController::kOldPasswordTag, oldPassword},
                                                      {QXUpdatePasswordViewController::kNewPasswordTag, newPassword},
                                                      {QXUpdatePasswordViewController::kConfirmationTag, confirmation}};
        for (const auto& [tag, text] : values) {
            field(tag)->setText("");
            if (!text.empty())
                platform::finger::type(*field(tag), text);
        }
    }
    std::shared_ptr<QXUpdatePasswordViewController> screen;
};

TEST_F(PasswordChangeTest, ShowsThreeSecretFieldsAndTheSubmitButtonInTheHeader)
{
    EXPECT_EQ(platform::finger::textOf(*screen->textLabel()), "修改密码");
    auto submit = button(*screen, QXUpdatePasswordViewController::kSubmitTag);
    ASSERT_TRUE(submit);
    EXPECT_EQ(submit->superview(), screen->navView());
    EXPECT_EQ(submit->currentTitle(), "修改");
    const char* placeholders[] = {"原密码", "新密码", "确认新密码"};
    for (int i = 0; i < 3; ++i) {
        auto box = platform::finger::findViewWithTag(*screen->view(), 100 + i);
        ASSERT_TRUE(box);
        // The rows start at 90, 140 and 190; at 40 high and 50 apart they leave gaps of 10. The
        // width is 355, a margin of 10 on both sides of a 375 wide screen.
        EXPECT_EQ(box->frame(), platform::Rect(10, 90 + 50 * i, 375 - 20, 40));
        ASSERT_TRUE(field(120 + i));
        EXPECT_EQ(field(120 + i)->superview(), box);
        EXPECT_EQ(field(120 + i)->placeholder(), placeholders[i]);
        EXPECT_TRUE(field(120 + i)->isSecureTextEntry());
    }
}

// An empty old or new password gives the "fill in" toast, but an empty confirmation counts as a
// mismatch: "new1" against "" gives the same toast as "new1" against "new2".
TEST_F(PasswordChangeTest, RefusesMissingOrDifferentPasswordsBeforeAskingTheServer)
{
    struct Case {
        std::string oldPassword, newPassword, confirmation, toast;
    } cases[] = {
        {"", "new1", "new1", "请填写密码内容！"},
        {"old", "", "", "请填写密码内容！"},
        {"old", "new1", "", "两次新密码内容不一致！"},
        {"old", "new1", "new2", "两次新密码内容不一致！"},
    };
    for (const auto& c : cases) {
        // Empties the history so that the comparison below proves this tap showed exactly one
        // toast.
        platform::Toast::resetForTesting();
        fill(c.oldPassword, c.newPassword, c.confirmation);
        platform::finger::tap(*button(*screen, QXUpdatePasswordViewController::kSubmitTag));
        EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{c.toast}) << c.oldPassword << "/" << c.newPassword;
        EXPECT_EQ(field(QXUpdatePasswordViewController::kNewPasswordTag)->text(), c.newPassword) << "the fields keep their text";
    }
    EXPECT_TRUE(platform::ProgressHUD::history().empty());
    // Gives a stray request time to reach the server before its absence is checked.
    advance(1);
    EXPECT_TRUE(requestsTo("/wapi/me/changePassword").empty());
}

TEST_F(PasswordChangeTest, SendsTokenAndBothPasswordsEscapedAndPopsOnSuccess)
{
    // What goes out, whatever token the device holds: the server here takes any.
    server().server().setReply("GET", "/wapi/me/changePassword", SampleReply::json(Json{{"errcode", 0}, {"message", "修改成功！"}}));
    // The token holds an ampersand too, so the query below shows that it is escaped like the
    // passwords.
    logIn("t&k");
    // No length rule here; "&", "=" and spaces cannot break the query, and nothing secret is logged.
    fill("old pw", "a&b=密", "a&b=密");
    platform::finger::tap(*button(*screen, QXUpdatePasswordViewController::kSubmitTag));
    // Checked straight after the tap, before any waiting: submitting ends the editing without
    // waiting for the answer.
    EXPECT_FALSE(field(QXUpdatePasswordViewController::kOldPasswordTag)->isFirstResponder());
    ASSERT_TRUE(runUntil([&] { return top(0) == below; }));

    const auto sent = requestsTo("/wapi/me/changePassword");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    // Escaping byte by byte in UTF-8: the space becomes %20, "&" %26, "=" %3D, and "密" its three
    // bytes %E5%AF%86.
    EXPECT_EQ(sent[0].query, "accessToken=t%26k&oldPassword=old%20pw&newPassword=a%26b%3D%E5%AF%86");
    EXPECT_EQ(sent[0].queryValue("newPassword"), "a&b=密");
    EXPECT_EQ(platform::Toast::visibleText(), "修改成功！");
    // Searches for the escaped forms, since those are what a logged request URL would contain.
    EXPECT_FALSE(platform::Log::capturedContains("old%20pw"));
    EXPECT_FALSE(platform::Log::capturedContains("t%26k"));

    logIn("tok");
    auto again = std::make_shared<QXUpdatePasswordViewController>();
    stack(0)->pushViewController(again, false);
    // fill() and field() look inside the member, so it has to point at the newly pushed screen
    // before they are used.
    screen = again;
    fill("o", "1", "1");
    tapAndWait(*screen, QXUpdatePasswordViewController::kSubmitTag);
    // Takes the last request because the first round's is still recorded. A one-character password
    // arriving here shows that the screen sets no minimum length.
    EXPECT_EQ(requestsTo("/wapi/me/changePassword").back().queryValue("newPassword"), "1");
}

// Sets no canned reply, so the sample server itself checks the old password and changes the
// account.
TEST_F(PasswordChangeTest, TheServerTakesTheNewPasswordAndKeepsThisDeviceLoggedIn)
{
    // Opens a second session for the same person before the change, to see what the change does to
    // it.
    const std::string elsewhere = server().logIn(SampleUser::Person);
    fill("person123", "新&密码1", "新&密码1");
    platform::finger::tap(*button(*screen, QXUpdatePasswordViewController::kSubmitTag));
    ASSERT_TRUE(runUntil([&] { return top(0) == below; }));
    EXPECT_EQ(platform::Toast::visibleText(), "修改成功！");
    // Reads the token from the defaults after the change, so the check holds whether the device
    // kept its token or stored a new one.
    EXPECT_EQ(sessionUser(defaults().stringForKey("accessToken")), "10001");
    EXPECT_EQ(sessionUser(elsewhere), "") << "the person's other device is logged out";
    EXPECT_FALSE(server().logIn("86-13800000001", "新&密码1", 0).empty());

    // The old password no longer proves anything.
    auto again = std::make_shared<QXUpdatePasswordViewController>();
    stack(0)->pushViewController(again, false);
    screen = again;
    fill("person123", "x1", "x1");
    // Waits for the overlay rather than for a pop, because a refused change leaves the screen
    // where it is.
    tapAndWait(*screen, QXUpdatePasswordViewController::kSubmitTag);
    EXPECT_EQ(platform::Toast::visibleText(), "原密码错误！");
    EXPECT_EQ(top(0), screen);
}

// The first case shows the server's own message for a non-zero errcode; the second, an HTTP 500
// with an HTML body, falls back to the general connection toast. Both run on one screen, so the
// second also needs the screen to accept a submit again after a refusal.
TEST_F(PasswordChangeTest, ARefusalOrAFailedConnectionKeepsTheScreenAndItsFields)
{
    struct Case {
        SampleReply reply;
        std::string toast;
    } cases[] = {
        {SampleReply::json(Json{{"errcode", 3}, {"message", "原密码错误"}}), "原密码错误"},
        {SampleReply::text("<html>oops</html>", 500, "text/html"), "访问出错，或者没有网络!"},
    };
    for (const auto& c : cases) {
        server().server().setReply("GET", "/wapi/me/changePassword", c.reply);
        fill("old", "new1", "new1");
        tapAndWait(*screen, QXUpdatePasswordViewController::kSubmitTag);
        EXPECT_EQ(platform::Toast::visibleText(), c.toast);
        EXPECT_EQ(top(0), screen);
        EXPECT_EQ(field(QXUpdatePasswordViewController::kOldPasswordTag)->text(), "old");
    }
}

TEST_F(PasswordChangeTest, ASecondSubmitWhileTheFirstIsOutSendsNothing)
{
    SampleReply held = SampleReply::json(Json{{"errcode", 0}, {"message", "修改成功！"}});
    // The first request stays unanswered until releaseHeld(), which keeps the screen busy for as
    // long as the test needs.
    held.holdUntilReleased = true;
    server().server().setReply("GET", "/wapi/me/changePassword", held);
    fill("old", "new1", "new1");
    auto submit = button(*screen, QXUpdatePasswordViewController::kSubmitTag);
    platform::finger::tap(*submit);
    // Waits until the server has the first request, so the second submit surely falls while that
    // one is out.
    ASSERT_TRUE(runUntil([&] { return requestsTo("/wapi/me/changePassword").size() == 1; }));
    // The overlay aside, the screen itself ignores the second tap.
    screen->onClick(*submit);
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return top(0) == below; }));
    // Counted after the pop, when a second request would have had its chance to go out; the single
    // toast shows that success was handled once.
    EXPECT_EQ(requestsTo("/wapi/me/changePassword").size(), 1u);
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"修改成功！"});
}

// Phone change.

class PhoneChangeTest : public PasswordPhoneChangeTest {
protected:
    void SetUp() override
    {
        PasswordPhoneChangeTest::SetUp();
        // Stored with its calling code; a later test checks that a successful change leaves this
        // value alone.
        defaults().setString("phone", "86-13800000000");
        screen = std::make_shared<QXUpdatePhoneViewController>();
        stack(0)->pushViewController(screen, false);
    }
    QXSmsCode& sms() { return *screen->smsCode(); }
    // Sets the text directly, with no simulated typing, so tests that need a focused field use
    // finger::type instead.
    void fill(const std::string& phone, const std::string& code)
    {
        sms().phoneField()->setText(phone);
        sms().codeField()->setText(code);
    }
    std::shared_ptr<QXUpdatePhoneViewController> screen;
};

TEST_F(PhoneChangeTest, PlacesThePhoneAndCodeRowsAndTheConfirmButtonInItsForm)
{
    EXPECT_EQ(platform::finger::textOf(*screen->textLabel()), "更换手机号码");
    // The form begins below the 64 high header and fills the remaining 603.
    EXPECT_EQ(screen->scrollView()->frame(), platform::Rect(0, 64, 375, 667 - 64));
    EXPECT_EQ(sms().phoneField()->superview()->frame(), platform::Rect(20, 36, 375 - 40, 44));
    // Half of the width left after 50 for margins and gap: 162.5. The 2.0 matters, as whole-number
    // division would give 162.
    EXPECT_EQ(sms().codeBut()->frame(), platform::Rect(20, 90, (375 - 50) / 2.0, 44));
    EXPECT_TRUE(sms().codeBut()->isDescendantOfView(*screen->scrollView()));
    auto confirm = button(*screen, QXUpdatePhoneViewController::kConfirmTag);
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->frame(), platform::Rect(20, 176, 375 - 40, 45));
    EXPECT_EQ(confirm->currentTitle(), "确认更换");
    EXPECT_EQ(sms().type(), QXSmsCodeTypePhoneChange);
}

// The code is checked before the number: with both wrong, "" and "123", the toast is about the
// code. Three characters are refused and four pass, which lets the third case reach the check of
// the number.
TEST_F(PhoneChangeTest, RefusesAShortCodeFirstThenAnEmptyNumber)
{
    struct Case {
        std::string phone, code, toast;
    } cases[] = {
        {"", "123", "请输入有效验证码！"},
        {"13900000000", "", "请输入有效验证码！"},
        {"", "1234", "请输入有效手机号码！"},
    };
    for (const auto& c : cases) {
        platform::Toast::resetForTesting();
        fill(c.phone, c.code);
        platform::finger::tap(*button(*screen, QXUpdatePhoneViewController::kConfirmTag));
        EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{c.toast}) << c.phone << "/" << c.code;
    }
    advance(1);
    EXPECT_TRUE(requestsTo("/wapi/me/replacePhone").empty());
}

TEST_F(PhoneChangeTest, ATextedCodeMovesTheAccountAndTheScreenCloses)
{
    platform::finger::type(*sms().phoneField(), "13900000000");
    ASSERT_TRUE(sms().phoneField()->isFirstResponder());
    tapAndWait(*screen, QXSmsCode::kCodeButtonTag);
    EXPECT_FALSE(sms().phoneField()->isFirstResponder()) << "the keyboard goes before the code request";
    ASSERT_EQ(requestsTo("/wapi/user/sendCode").size(), 1u);
    // Here the number carries its calling code, and type=3 asks for a phone change code. The token
    // is sent because the change belongs to a logged in account.
    EXPECT_EQ(requestsTo("/wapi/user/sendCode")[0].query, "type=3&phoneNum=86-13900000000&accessToken=" + personToken);
    // Looked up by the same full number and type as in the request; a code is filed under both.
    const std::string code = codes->issuedCode("86-13900000000", QXSmsCodeTypePhoneChange);
    ASSERT_FALSE(code.empty());

    platform::finger::type(*sms().codeField(), code);
    platform::finger::tap(*button(*screen, QXUpdatePhoneViewController::kConfirmTag));
    ASSERT_TRUE(runUntil([&] { return top(0) == below; }));
    const auto sent = requestsTo("/wapi/me/replacePhone");
    ASSERT_EQ(sent.size(), 1u);
    // The number goes without its calling code this time.
    EXPECT_EQ(sent[0].query, "accessToken=" + personToken + "&phoneNum=13900000000&codeNum=" + code);
    EXPECT_EQ(platform::Toast::visibleText(), "更换成功！");
    // Logging in with the new number and the unchanged password proves that the account moved,
    // beyond what the toast claims.
    EXPECT_FALSE(server().logIn("86-13900000000", "person123", 0).empty()) << "the account moved to the new phone";
    EXPECT_EQ(defaults().stringForKey("phone"), "86-13800000000") << "the device keeps its copy until the next login";
    EXPECT_FALSE(platform::Log::capturedContains(code));
}

TEST_F(PhoneChangeTest, AWrongCodeOrAFailedConnectionKeepsTheScreen)
{
    // Four characters, so the screen's own check lets the code through and the refusal comes from
    // the server.
    fill("13900000000", "0000");
    tapAndWait(*screen, QXUpdatePhoneViewController::kConfirmTag);
    EXPECT_EQ(platform::Toast::visibleText(), "验证码错误！");
    EXPECT_EQ(top(0), screen);
    EXPECT_EQ(sms().codeField()->text(), "0000");

    // Points the app at a port where no server is expected, so the connection itself fails. The
    // fields still hold the first round's text and need no refilling.
    platform::Settings::set("server_url", "http://127.0.0.1:1");
    tapAndWait(*screen, QXUpdatePhoneViewController::kConfirmTag);
    EXPECT_EQ(platform::Toast::visibleText(), "访问出错，或者没有网络!");
    EXPECT_EQ(top(0), screen);
}

TEST_F(PhoneChangeTest, ASecondConfirmWhileTheFirstIsOutSendsNothing)
{
    SampleReply held = SampleReply::json(Json{{"errcode", 0}, {"message", "更换成功！"}});
    held.holdUntilReleased = true;
    server().server().setReply("GET", "/wapi/me/replacePhone", held);
    // Only has to pass the screen's local checks, since the canned reply ignores the values.
    fill("13900000000", "1234");
    auto confirm = button(*screen, QXUpdatePhoneViewController::kConfirmTag);
    platform::finger::tap(*confirm);
    ASSERT_TRUE(runUntil([&] { return requestsTo("/wapi/me/replacePhone").size() == 1; }));
    // Calls the handler directly because the overlay could catch a tap; this tests the screen's
    // own guard.
    screen->onClick(*confirm);
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return top(0) == below; }));
    EXPECT_EQ(requestsTo("/wapi/me/replacePhone").size(), 1u);
}

TEST_F(PhoneChangeTest, OnAShortScreenEditingAFieldBringsTheFormBackToTheTop)
{
    for (double height : {480.0, 667.0}) {
        // Set before the screen is built, so that its layout uses this height.
        platform::Screen::main().setSize(platform::Size{320, height});
        auto shortScreen = std::make_shared<QXUpdatePhoneViewController>();
        stack(0)->pushViewController(shortScreen, false);
        // Starts away from the top, so a return to zero can be told from no movement at all.
        shortScreen->scrollView()->setContentOffset(platform::Point{0, 40});
        platform::finger::type(*shortScreen->smsCode()->codeField(), "1");
        // At 480 high the offset goes from 40 to 0; at 667 it stays at 40.
        EXPECT_EQ(shortScreen->scrollView()->contentOffset().y, height <= 500 ? 0 : 40) << height;
        // Takes the screen off again so that the next height starts from the same stack.
        stack(0)->popViewControllerAnimated(false);
    }
}

} // namespace
