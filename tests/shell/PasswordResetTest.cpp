/*
 * Drives the password reset screen, reached by a tap on the login screen, through its local
 * checks, its request to the sample server and its ways on to registration or back to login. The
 * fixture installs the server's handlers before launch, then keeps both screens for the tests.
 * Form tests fill the fields, tap buttons by tag, wait for the overlays to go and compare toasts,
 * recorded requests and the top of the stack. A derived fixture shrinks the screen through a hook
 * that runs before launch, and the last test calls the server's handlers directly, without any
 * screen.
 */
#include "tests/shell/LoginTest.h"

#include "account/QXForgotPassWordViewController.h"
#include "account/QXRegisteredViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLQuery.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "tools/sampleserver/SampleCodes.h"
#include "tools/sampleserver/SampleRegistration.h"

using platform::Json;
using platform::Rect;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

// Password reset reached from the login screen's "忘记密码".
class PasswordResetTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        codes = sampleserver::SampleCodes::install(server().server());
        // Takes the codes installed just above, so the reset handler judges codes against the same
        // store that issues them.
        registration = sampleserver::SampleRegistration::install(server().server(), codes);
        beforeLaunch();
        launch();
        login = openLogin();
        // A fatal failure in SetUp keeps the test body from running, so tests may use login and
        // screen without checking them.
        ASSERT_TRUE(login);
        // Tags are only unique within a screen: 12 opens the reset here, while on the reset screen
        // 12 is the login button.
        platform::finger::tap(button(*login, 12));
        // Lets the push finish before the top of the stack is read.
        advance(1);
        screen = std::dynamic_pointer_cast<QXForgotPassWordViewController>(top(0));
        ASSERT_TRUE(screen);
    }
    // Runs after the server is ready and before launch(), for settings that the app's first
    // screens must already see.
    virtual void beforeLaunch() {}
    // Neither the lookup nor the cast is checked, so the tag must belong to a button on the reset
    // screen.
    platform::Button& tagged(int tag)
    {
        return static_cast<platform::Button&>(*platform::finger::findViewWithTag(*screen->view(), tag));
    }
    void fill(const std::string& phone, const std::string& code, const std::string& passWord, const std::string& again)
    {
        screen->smsCode()->phoneField()->setText(phone);
        screen->smsCode()->codeField()->setText(code);
        screen->passWordField()->setText(passWord);
        screen->passWordFieldAg()->setText(again);
    }
    // Taps the button and waits until the overlay it raised has gone.
    void tapAndWait(int tag)
    {
        platform::finger::tap(tagged(tag));
        ASSERT_TRUE(runUntil([] {
            for (auto& hud : platform::ProgressHUD::history())
                if (hud->isShowing())
                    return false;
            return true;
        }));
        // Allows time for a screen change that might follow the answer, so a check that the screen
        // stayed open means something.
        advance(1);
    }

    std::shared_ptr<sampleserver::SampleCodes> codes;
    std::shared_ptr<sampleserver::SampleRegistration> registration;
    // Kept so that tests can check that the way back leads to this very screen and not to a new
    // one.
    std::shared_ptr<QXLoginViewController> login;
    std::shared_ptr<QXForgotPassWordViewController> screen;
};

TEST_F(PasswordResetTest, ShowsThePhoneCodeAndPasswordRowsWithTheResetButton)
{
    EXPECT_EQ(screen->textLabel()->text(), "忘记密码");
    EXPECT_EQ(screen->scrollView()->frame(), Rect(0, 64, 375, 667 - 64));
    EXPECT_EQ(screen->smsCode()->type(), QXSmsCodeTypeLoginPasswordReset);
    EXPECT_EQ(screen->passWordField()->placeholder(), "输入新密码");
    EXPECT_EQ(screen->passWordFieldAg()->placeholder(), "确认新密码");
    EXPECT_TRUE(screen->passWordField()->isSecureTextEntry());
    EXPECT_TRUE(screen->passWordFieldAg()->isSecureTextEntry());
    const struct {
        int tag;
        const char* title;
        Rect frame;
    } buttons[] = {{10, "密码重置", Rect(20, 276, 335, 45)}, {11, "注册", Rect(20, 336, 40, 25)}, {12, "登录", Rect(315, 336, 40, 25)}};
    for (const auto& b : buttons) {
        EXPECT_EQ(tagged(b.tag).currentTitle(), b.title);
        EXPECT_EQ(tagged(b.tag).frame(), b.frame) << b.tag;
    }
}

// Order of the checks: passwords equal, password length, code, then phone. Four empty fields are
// equal, so the first toast is about length, not difference.
TEST_F(PasswordResetTest, ChecksPasswordsThenCodeThenPhoneAndSendsNothingUntilAllPass)
{
    // The longest password allowed: it passes on to the code check, while the same text plus "q"
    // makes 17 and is refused.
    const std::string sixteen = "abcdefghijklmnop";
    struct Case {
        std::string phone, code, passWord, again, toast;
    } cases[] = {
        {"", "", "", "", "请输入6-16位有效密码"},
        // Different and both too short: the difference is reported.
        {"", "", "12345", "54321", "两次输入密码不一致！"},
        {"139", "1234", "12345", "12345", "请输入6-16位有效密码"},
        {"139", "1234", sixteen + "q", sixteen + "q", "请输入6-16位有效密码"},
        {"139", "123", sixteen, sixteen, "请输入有效验证码！"},
        {"139", "123", "密码密码密码", "密码密码密码", "请输入有效验证码！"},
        {"", "1234", "123456", "123456", "请输入有效手机号码！"},
    };
    for (const auto& c : cases) {
        fill(c.phone, c.code, c.passWord, c.again);
        platform::Toast::resetForTesting();
        platform::finger::tap(tagged(10));
        // The case with six Chinese characters gets past the length check, so length is counted in
        // characters; in UTF-8 bytes it would be 18, over the limit.
        EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{c.toast}) << c.toast << " " << c.passWord;
        EXPECT_EQ(screen->passWordField()->text(), c.passWord) << "the form keeps what was typed";
    }
    EXPECT_TRUE(platform::ProgressHUD::history().empty());
    advance(1);
    EXPECT_TRUE(requestsTo("/wapi/user/retrievePassWord").empty());
}

TEST_F(PasswordResetTest, ResetsWithATextedCodeStaysOpenAndTheNewPasswordLogsIn)
{
    platform::finger::type(*screen->smsCode()->phoneField(), "13800000001");
    platform::finger::tap(*screen->smsCode()->codeBut());
    // The running countdown is the sign that the code request went through.
    ASSERT_TRUE(runUntil([&] { return screen->smsCode()->isCounting(); }));
    // No token is sent, as nobody is logged in yet; type=1 asks for a reset code.
    EXPECT_EQ(requestsTo("/wapi/user/sendCode").back().query, "type=1&phoneNum=86-13800000001");
    const std::string code = codes->issuedCode("86-13800000001", 1);
    ASSERT_FALSE(code.empty());

    fill("13800000001", code, "n&w=pass1", "n&w=pass1");
    // Puts the keyboard on a field, since fill() does not, so that the check after the submit can
    // show that editing was ended.
    ASSERT_EQ(platform::finger::tap(*screen->passWordField()), screen->passWordField());
    ASSERT_TRUE(screen->passWordField()->isFirstResponder());
    tapAndWait(10);
    EXPECT_FALSE(screen->passWordField()->isFirstResponder());
    // The number goes without its calling code here; each value escaped on its own.
    const auto sent = requestsTo("/wapi/user/retrievePassWord");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].query, "phoneNum=13800000001&codeNum=" + code + "&passWord=n%26w%3Dpass1");
    // Looks only at the last toast, because the earlier code request may have shown one of its
    // own.
    EXPECT_EQ(platform::Toast::history().back(), "修改成功！");
    EXPECT_EQ(top(0), screen) << "the screen stays open";
    EXPECT_FALSE(platform::Log::capturedContains("n%26w"));

    platform::finger::tap(tagged(12));
    advance(1);
    ASSERT_EQ(top(0), login);
    fillIn(*login, "13800000001", "person123");
    // Asks only that the login did not succeed, leaving the wording of the refusal open.
    EXPECT_NE(tapAndAwaitToast(*login, 10), "登录成功！") << "the old password is gone";
    fillIn(*login, "13800000001", "n&w=pass1");
    EXPECT_EQ(tapAndAwaitToast(*login, 10), "登录成功！");
}

// A refusal shows the server's message, an HTTP 500 the general connection toast. The second case
// submits from the same form, so a refusal must leave the screen ready for another try.
TEST_F(PasswordResetTest, ARefusalOrAFailedConnectionShowsItsMessageAndKeepsTheForm)
{
    struct Case {
        SampleReply reply;
        std::string toast;
    } cases[] = {
        {SampleReply::json(Json{{"errcode", 3}, {"message", "验证码错误"}}), "验证码错误"},
        {SampleReply::text("<html>oops</html>", 500, "text/html"), "访问出错，或者没有网络!"},
    };
    for (const auto& c : cases) {
        server().server().setReply("GET", "/wapi/user/retrievePassWord", c.reply);
        fill("13800000001", "1234", "newpass1", "newpass1");
        tapAndWait(10);
        EXPECT_EQ(platform::Toast::history().back(), c.toast);
        EXPECT_EQ(top(0), screen);
        EXPECT_EQ(screen->passWordField()->text(), "newpass1");
    }
}

TEST_F(PasswordResetTest, ASecondTapWhileResettingSendsNothing)
{
    // The message is "ok", yet the toast expected at the end is "修改成功！", so the success text comes
    // from the screen and not from the reply.
    SampleReply held = SampleReply::json(Json{{"errcode", 0}, {"message", "ok"}});
    held.holdUntilReleased = true;
    server().server().setReply("GET", "/wapi/user/retrievePassWord", held);
    fill("13800000001", "1234", "newpass1", "newpass1");
    platform::finger::tap(tagged(10));
    ASSERT_TRUE(runUntil([&] { return requestsTo("/wapi/user/retrievePassWord").size() == 1; }));
    // Bypasses the overlay, which could catch a tap, to reach the screen's own guard.
    screen->onClick(tagged(10));
    server().server().releaseHeld();
    // Spelled out here because tapAndWait() would tap the button again.
    ASSERT_TRUE(runUntil([] {
        for (auto& hud : platform::ProgressHUD::history())
            if (hud->isShowing())
                return false;
        return true;
    }));
    advance(1);
    EXPECT_EQ(requestsTo("/wapi/user/retrievePassWord").size(), 1u);
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"修改成功！"});
}

// A phone short enough for the form to scroll its password rows up above the keyboard.
class ShortScreenPasswordResetTest : public PasswordResetTest {
protected:
    // Has to be set before launch so that the screens are laid out for this size from the start.
    void beforeLaunch() override { platform::Screen::main().setSize({320, 480}); }
};

TEST_F(ShortScreenPasswordResetTest, OneTapMovesTheTypingToTheNextFieldWhileTheFormIsScrolledUp)
{
    ASSERT_TRUE(platform::finger::type(*screen->passWordField(), "newpass1"));
    ASSERT_EQ(screen->scrollView()->contentOffset().y, 100) << "the form is up for the keyboard";
    // Ending the editing scrolls the form back down under the finger; the tap is still the field's.
    EXPECT_EQ(platform::finger::tap(*screen->passWordFieldAg()), screen->passWordFieldAg());
    EXPECT_TRUE(screen->passWordFieldAg()->isFirstResponder());
    // Types into whichever field has the focus, so the two texts below show that the second field
    // took the keys and the first kept its own.
    EXPECT_TRUE(platform::finger::typeOnKeyboard("newpass1"));
    EXPECT_EQ(screen->passWordFieldAg()->text(), "newpass1");
    EXPECT_EQ(screen->passWordField()->text(), "newpass1");
    // The second password row lies lower, so the form goes up by 150 instead of the 100 used for
    // the first.
    EXPECT_EQ(screen->scrollView()->contentOffset().y, 150);
    shot("password_reset_short_screen");
}

TEST_F(PasswordResetTest, RegistrationTakesOnTheScreenToReturnToAndBackPops)
{
    auto wanting = std::make_shared<QXLogViewController>();
    // This screen is never pushed; it is only handed along, so the test can see the registration
    // screen receive the same object.
    screen->setFhController(wanting);
    platform::finger::tap(tagged(11));
    advance(1);
    auto registration = std::dynamic_pointer_cast<QXRegisteredViewController>(top(0));
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->fhController(), wanting);
    stack(0)->popViewControllerAnimated(false);
    ASSERT_EQ(top(0), screen);
    platform::finger::tap(*screen->fhBut());
    advance(1);
    // Back goes to the screen underneath, not to the one set with setFhController().
    EXPECT_EQ(top(0), login);
}

// The sample server's side: the account must exist and the code must be one issued for a reset.
TEST_F(PasswordResetTest, TheSampleServerResetsOnlyAKnownPhoneWithAResetCode)
{
    // Builds the request by hand and calls the handler without the network, so the parsed query
    // pairs have to be filled in here too.
    const auto ask = [&](const std::string& query) {
        SampleRequest request;
        request.method = "GET";
        request.path = "/wapi/user/retrievePassWord";
        request.query = query;
        request.queryPairs = platform::parseQuery(query, true);
        return Json::parse(registration->retrievePassWord(request).body);
    };
    // Ignores the reply and reads the code from the store. The number needs its calling code here,
    // whereas ask() sends it without one.
    const auto issue = [&](const std::string& phone, int type) {
        SampleRequest request;
        request.method = "GET";
        request.query = "type=" + std::to_string(type) + "&phoneNum=" + phone;
        request.queryPairs = platform::parseQuery(request.query, true);
        codes->sendCode(request);
        return codes->issuedCode(phone, type);
    };
    // The account exists, so only the code's type, 0 instead of 1, can cause the refusal.
    const std::string registrationCode = issue("86-13800000002", 0);
    EXPECT_NE(ask("phoneNum=13800000002&codeNum=" + registrationCode + "&passWord=fresh123")["errcode"], 0)
        << "a code issued for another purpose";
    // The reverse: a proper reset code, but for a number that has no account.
    const std::string unknownCode = issue("86-13900000005", 1);
    EXPECT_NE(ask("phoneNum=13900000005&codeNum=" + unknownCode + "&passWord=fresh123")["errcode"], 0)
        << "no such account";
    const std::string code = issue("86-13800000002", 1);
    EXPECT_EQ(ask("phoneNum=13800000002&codeNum=" + code + "&passWord=fresh123")["errcode"], 0);
    // The first use succeeded, so repeating the same code with another password must fail.
    EXPECT_NE(ask("phoneNum=13800000002&codeNum=" + code + "&passWord=other123")["errcode"], 0) << "used up";
}

} // namespace
