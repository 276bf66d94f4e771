/*
 * Drives the screens for changing and retrieving the pay password with taps and typed keys, then
 * checks the toasts, the screen in front and the requests in the sample server's log. SetUp pushes
 * the menu first, and the retrieval screen and the change pop-up are reached by tapping its rows.
 * Requests are sent and answered asynchronously, so the tests call settle before they look at a
 * result. The log keeps growing through a test, which is why some steps clear it before they
 * count.
 */
#include "tests/payment/WalletScreenTest.h"

#include "payment/QXBackPasswordViewController.h"
#include "payment/QXMeRealNameViewController.h"
#include "payment/QXSetPasswordViewController.h"
#include "platform/kits/ProgressHUD.h"

using platform::Json;
using sampleserver::SampleReply;

namespace {

constexpr const char* kSendCode = "/wapi/user/sendCode";
constexpr const char* kReset = "/wapi/pay/resetPayPassword";
constexpr const char* kPersonPhone = "86-13800000001";

class PayPasswordMenuTest : public WalletScreenTest {
protected:
    void SetUp() override
    {
        WalletScreenTest::SetUp();
        menu = push(std::make_shared<QXMeRealNameViewController>());
    }
    std::shared_ptr<QXBackPasswordViewController> openRetrieval()
    {
        tap(*menu->view(), "找回支付密码");
        settle();
        auto screen = std::dynamic_pointer_cast<QXBackPasswordViewController>(front());
        EXPECT_TRUE(screen);
        return screen;
    }
    // Gives the user a pay password through the set pop-up: the text goes in twice, once as the
    // new password and once as its confirmation. The log is cleared before the request goes out,
    // so the set request itself is still in it afterwards.
    void setPassWord(const std::string& passWord)
    {
        server().server().clearLog();
        auto popUp = QXPayPasswordView::initWithSetPassword();
        popUp->show();
        keys(passWord);
        keys(passWord);
        settle();
    }
    std::string title(const QXBackPasswordViewController& screen) { return screen.codeBut()->currentTitle(); }
    // On this screen phoneField takes the new password, not a phone number; a reset sends its text
    // as newPwd.
    void fill(QXBackPasswordViewController& screen, const std::string& passWord, const std::string& code)
    {
        platform::finger::type(*screen.phoneField(), passWord);
        platform::finger::type(*screen.codeField(), code);
    }

    std::shared_ptr<QXMeRealNameViewController> menu;
};

TEST_F(PayPasswordMenuTest, TheMenuChangesThePasswordInThePopUp)
{
    EXPECT_EQ(menu->textLabel()->text(), "支付密码");
    EXPECT_EQ(QXMeRealNameViewController::share(), menu);
    setPassWord("12345");

    const struct {
        const char* old;
        bool changed;
    } cases[] = {{"54321", false}, {"12345", true}};
    // The refused change leaves "12345" in force, and the second row relies on that.
    for (const auto& c : cases) {
        platform::Toast::resetForTesting();
        tap(*menu->view(), "修改支付密码");
        ASSERT_TRUE(popUp());
        EXPECT_EQ(popUp()->starte(), QXPayPasswordView::UpdateOld);
        keys(c.old);
        keys("67890");
        keys("67890");
        settle();
        // The pop-up closes after a wrong old password as well, so only the toast tells the two
        // outcomes apart.
        EXPECT_FALSE(popUp());
        EXPECT_EQ(toasted("修改成功！"), c.changed) << c.old;
        EXPECT_EQ(toasted("旧支付密码错误"), !c.changed) << c.old;
    }
}

TEST_F(PayPasswordMenuTest, TheCodeButtonCountsDownSixtyTicks)
{
    auto screen = openRetrieval();
    EXPECT_EQ(screen->textLabel()->text(), "找回支付密码");
    EXPECT_EQ(title(*screen), "请输入验证码");
    tap(*screen->view(), "请输入验证码");
    // The second tap lands before settle has let the first request finish.
    tap(*screen->view(), "请输入验证码");
    settle();
    ASSERT_EQ(sentTo(kSendCode).size(), 1u) << "one request for two taps";
    // The query carries no phone number, yet the code is found under the person's phone: the
    // server takes the number from the account behind the token.
    EXPECT_EQ(sentTo(kSendCode)[0].query, "type=2&accessToken=" + personToken);
    EXPECT_FALSE(codes->issuedCode(kPersonPhone, sampleserver::SampleCodes::kPayPassword).empty());
    EXPECT_EQ(title(*screen), "重新发送(60s)");
    EXPECT_FALSE(screen->codeBut()->isUserInteractionEnabled());

    // The title set by the reply says 重新发送 with 60, while the ticks say 重新获取 and run from 59 down
    // to 1. That makes 59 ticks here, and the sixtieth, below, frees the button.
    for (int left = 59; left >= 1; --left) {
        advance(1);
        ASSERT_EQ(title(*screen), "重新获取(" + std::to_string(left) + "s)");
        ASSERT_TRUE(screen->codeBut()->isSelected());
    }
    advance(1);
    // The button ends with a title of its own, not the 请输入验证码 it opened with, so a later tap by
    // title needs the new text.
    EXPECT_EQ(title(*screen), "获取验证码");
    EXPECT_FALSE(screen->codeBut()->isSelected());
    EXPECT_TRUE(screen->codeBut()->isUserInteractionEnabled());
}

TEST_F(PayPasswordMenuTest, ACountDownStopsWithItsScreen)
{
    std::weak_ptr<QXBackPasswordViewController> gone;
    std::weak_ptr<QXSmsCode> countDown;
    {
        // The inner block drops this strong pointer before the pop. Held any longer, it would keep
        // the screen alive and the weak pointers could not expire.
        auto screen = openRetrieval();
        tap(*screen->view(), "请输入验证码");
        settle();
        ASSERT_EQ(title(*screen), "重新发送(60s)");
        gone = screen;
        countDown = screen->smsCode();
    }
    stack(0)->popViewControllerAnimated(false);
    advance(1);
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(countDown.expired()) << "the running count-down does not keep its rows";
    // Runs past the rest of the sixty ticks, so a timer that outlived its screen would fire within
    // the test.
    advance(60);
}

TEST_F(PayPasswordMenuTest, TheNewPasswordHasFiveCharactersAndTheCodeFour)
{
    auto screen = openRetrieval();
    // Four and six characters fall on either side of the five a password must have. The password
    // is checked before the code, so the row with both fields empty gets the password message. A
    // code of three is refused, while other tests here get codes of four and six through.
    const struct {
        const char* passWord;
        const char* code;
        const char* message;
    } cases[] = {{"1234", "123456", "请输入有效密码"},
                 {"123456", "123456", "请输入有效密码"},
                 {"12345", "123", "请输入有效验证码！"},
                 {"", "", "请输入有效密码"}};
    for (const auto& c : cases) {
        screen->phoneField()->setText("");
        screen->codeField()->setText("");
        fill(*screen, c.passWord, c.code);
        platform::Toast::resetForTesting();
        tap(*screen->view(), "确认更换");
        EXPECT_EQ(platform::Toast::visibleText(), c.message) << c.passWord << " " << c.code;
    }
    // Gives a request sent by mistake time to reach the log before the log is found empty.
    settle();
    EXPECT_TRUE(sentTo(kReset).empty());
}

TEST_F(PayPasswordMenuTest, AResetWithTheTextedCodeSetsTheNewPasswordAndGoesBack)
{
    setPassWord("12345");
    auto screen = openRetrieval();
    // A code typed before any was asked for still goes out; the server decides.
    fill(*screen, "a&b c", "000000");
    tap(*screen->view(), "确认更换");
    settle();
    ASSERT_EQ(sentTo(kReset).size(), 1u);
    // "a&b c" is five characters long and goes out as a%26b%20c. Unescaped, the & would end newPwd
    // after "a".
    EXPECT_EQ(sentTo(kReset)[0].query, "accessToken=" + personToken + "&codeNum=000000&newPwd=a%26b%20c");
    EXPECT_TRUE(toasted("验证码错误！"));
    EXPECT_EQ(front(), screen);

    tap(*screen->view(), "请输入验证码");
    settle();
    const std::string code = codes->issuedCode(kPersonPhone, sampleserver::SampleCodes::kPayPassword);
    // Only the code is typed again: the refused reset left the password in its field, and the
    // second try sends it from there.
    screen->codeField()->setText("");
    platform::finger::type(*screen->codeField(), code);
    tap(*screen->view(), "确认更换");
    settle();
    EXPECT_TRUE(toasted("支付密码已重置"));
    EXPECT_EQ(front(), menu);

    // The new password is the one that counts now.
    platform::Toast::resetForTesting();
    tap(*menu->view(), "修改支付密码");
    // The three entries are the old password, the new one and its confirmation, so success here
    // proves that the reset value replaced "12345".
    keys("a&b c");
    keys("11111");
    keys("11111");
    settle();
    EXPECT_TRUE(toasted("修改成功！"));
}

TEST_F(PayPasswordMenuTest, AResetReplyForAScreenTheUserLeftShowsNothing)
{
    auto screen = openRetrieval();
    SampleReply held = success(Json());
    held.holdUntilReleased = true;
    server().server().setReply("GET", kReset, held);
    fill(*screen, "12345", "1234");
    tap(*screen->view(), "确认更换");
    // The request has to be at the server before the screen is popped; otherwise no reply would be
    // under way when the user leaves.
    ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
    stack(0)->popViewControllerAnimated(false);
    server().server().releaseHeld(1);
    settle();
    EXPECT_TRUE(platform::Toast::history().empty());
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
    EXPECT_EQ(front(), menu);
}

TEST_F(PayPasswordMenuTest, TheSixDigitFormDoesNothing)
{
    auto form = push(std::make_shared<QXSetPasswordViewController>());
    EXPECT_EQ(form->textLabel()->text(), "找回支付密码");
    EXPECT_EQ(platform::finger::textOf(*form->view()->viewWithTag(QXSetPasswordViewController::kNewFieldTag)), "请输入6位支付密码");
    EXPECT_EQ(platform::finger::textOf(*form->view()->viewWithTag(QXSetPasswordViewController::kConfirmFieldTag)), "请再次输入6位支付密码");
    // With the log emptied here, the check below covers requests to any path, not just the reset.
    server().server().clearLog();
    tap(*form->view(), "完成");
    settle();
    EXPECT_EQ(front(), form);
    EXPECT_TRUE(server().server().requests().empty());
    tapTag(*form->view(), 1);
    EXPECT_EQ(front(), menu);
}

} // namespace
