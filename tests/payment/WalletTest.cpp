/*
 * Drives the wallet page through its three loads (the money that can be withdrawn, the coupon
 * balance, and whether a pay password is set) and through the rows that lead on from it. A test
 * sets the replies first, because open() pushes the page and settles, so the loads are over when
 * it returns. After that it reads the labels, the front screen, the toasts and the request log.
 * Tests that loop over cases pop back to the root at the end of a round, so the next page starts
 * from the same stack.
 */
#include "tests/payment/WalletScreenTest.h"

#include "payment/QXAppTopUpViewController.h"
#include "payment/QXMeBillsViewController.h"
#include "payment/QXMeDraWalViewController.h"
#include "payment/QXMeRealNameViewController.h"
#include "payment/QXMyWalletViewController.h"
#include "platform/ui/Label.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

// The reply's data is the bare amount in yuan; it decides whether withdrawal opens.
constexpr const char* kUserMoney = "/wapi/pay/UserMoney";
// The reply's data is an object, and its coin fills moneyLabel().
constexpr const char* kBalance = "/wapi/apple/app_Balance";
// The reply's data is true once a pay password is set.
constexpr const char* kCheck = "/wapi/pay/IsSetPayPassWord";

class WalletTest : public WalletScreenTest {
protected:
    // Makes a new page on each call and keeps it in wallet, which state() and withdraw() read, so
    // it has to run before them.
    std::shared_ptr<QXMyWalletViewController> open() { return wallet = push(std::make_shared<QXMyWalletViewController>()); }
    std::string state() { return platform::finger::textOf(*wallet->view()->viewWithTag(QXMyWalletViewController::kStateLabelTag)); }
    // The withdraw action has no control on the page; a control given its tag sends it.
    void withdraw()
    {
        platform::Button button;
        button.setTag(QXMyWalletViewController::kWithdrawTag);
        wallet->onClick(button);
    }

    std::shared_ptr<QXMyWalletViewController> wallet;
};

// No reply is set here: the amounts and the missing password are what the sample wallet gives by
// default.
TEST_F(WalletTest, ThePageLoadsTheBalancesAndThePasswordStateOnEveryAppearance)
{
    open();
    EXPECT_EQ(wallet->textLabel()->text(), "我的钱包");
    EXPECT_EQ(QXMyWalletViewController::share(), wallet);
    EXPECT_EQ(wallet->moneyLabel()->text(), "￥100.00");
    EXPECT_EQ(state(), "未设置");
    EXPECT_EQ(wallet->passwordSetate(), QXMyWalletViewController::NotSet);
    // An ASSERT, because the next line reads entry 0.
    ASSERT_EQ(sentTo(kUserMoney).size(), 1u);
    // The query is compared whole, so an extra parameter would fail it too.
    EXPECT_EQ(sentTo(kUserMoney)[0].query, "accessToken=" + personToken);
    EXPECT_EQ(sentTo(kBalance).size(), 1u);
    EXPECT_EQ(sentTo(kCheck).size(), 1u);

    tap(*wallet->view(), "账单流水");
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<QXMeBillsViewController>(front()));
    stack(0)->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(sentTo(kBalance).size(), 2u) << "back on the page, it loads again";
    tap(*wallet->view(), "充值Vellin券");
    EXPECT_TRUE(std::dynamic_pointer_cast<QXAppTopUpViewController>(front()));
}

TEST_F(WalletTest, TheCouponBalanceShowsWithTwoDecimals)
{
    const struct {
        // The coin may come as a number or as text. The third decimal is rounded, "12.345" giving
        // ￥12.35, and text that is no number counts as zero.
        Json coin;
        const char* shown;
    } cases[] = {{12, "￥12.00"}, {70.5, "￥70.50"}, {"12.345", "￥12.35"}, {0, "￥0.00"}, {"abc", "￥0.00"}};
    for (const auto& c : cases) {
        server().server().setReply("GET", kBalance, success(Json{{"coin", c.coin}}));
        open();
        EXPECT_EQ(wallet->moneyLabel()->text(), c.shown) << c.coin.dump();
        stack(0)->popViewControllerAnimated(false);
    }
}

TEST_F(WalletTest, WithdrawalOpensFromOneYuan)
{
    const struct {
        // One yuan is the limit and still passes, as 100 cents; 0.99 does not. 88.8 has to arrive
        // as exactly 8880 cents.
        Json money;
        long long mo; // cents handed to withdrawal; 0: no withdrawal
    } cases[] = {{1, 100}, {"1.00", 100}, {88.8, 8880}, {0.99, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money.dump());
        server().server().setReply("GET", kUserMoney, success(c.money));
        open();
        // Cleared after the page has loaded, so the toast read below can only come from the
        // withdrawal.
        platform::Toast::resetForTesting();
        withdraw();
        // Null when the wallet page stayed in front, which is the refused case.
        auto step = std::dynamic_pointer_cast<QXMeDraWalViewController>(front());
        EXPECT_EQ(bool(step), c.mo > 0);
        if (step)
            EXPECT_EQ(step->mo(), c.mo);
        else
            EXPECT_EQ(platform::Toast::visibleText(), "您的余额不足一元，无法体现！");
        stack(0)->popToRootViewControllerAnimated(false);
    }
}

TEST_F(WalletTest, ARowTapBeforeTheStateIsKnownAsksOnceAndThenActs)
{
    for (const bool hasPassWord : {true, false}) {
        SCOPED_TRACE(hasPassWord);
        // The counts below are for one round, so the log starts empty in each.
        server().server().clearLog();
        // The page's own check fails, so the state stays unknown.
        server().server().setReply("GET", kCheck, refusal(9, "服务繁忙"));
        open();
        ASSERT_EQ(wallet->passwordSetate(), QXMyWalletViewController::Unknown);
        EXPECT_TRUE(toasted("服务繁忙"));

        SampleReply answer = success(hasPassWord);
        // Held back so that the second tap lands while the first tap's question is still
        // unanswered.
        answer.holdUntilReleased = true;
        server().server().setReply("GET", kCheck, answer);
        tapTag(*wallet->view(), QXMyWalletViewController::kPayPasswordTag);
        tapTag(*wallet->view(), QXMyWalletViewController::kPayPasswordTag);
        // Three requests from the page's own loads and one from the row make four.
        ASSERT_TRUE(server().server().waitForRequestCount(4, 5));
        server().server().releaseHeld(1);
        settle();
        EXPECT_EQ(sentTo(kCheck).size(), 2u) << "the page's check and one for the row";
        EXPECT_EQ(state(), hasPassWord ? "已设置" : "未设置");
        if (hasPassWord) {
            EXPECT_TRUE(std::dynamic_pointer_cast<QXMeRealNameViewController>(front()));
        } else {
            ASSERT_TRUE(popUp());
            EXPECT_EQ(popUp()->starte(), QXPayPasswordView::SetNew);
            // popUp() searches the whole window, so a pop-up left open would be found in later
            // checks.
            popUp()->remView();
        }
        stack(0)->popToRootViewControllerAnimated(false);
    }
}

TEST_F(WalletTest, RepliesForAPageTheUserLeftChangeNothing)
{
    for (const char* path : {kUserMoney, kBalance, kCheck}) {
        // Each value would show if it were applied: 55 would change the money label, and true
        // would turn the state to 已设置.
        SampleReply answer = success(path == std::string(kBalance) ? Json{{"coin", 55}} : Json(true));
        answer.holdUntilReleased = true;
        server().server().setReply("GET", path, answer);
    }
    // Not through open(): its push() settles, while here the replies must still be held when the
    // page is left.
    wallet = std::make_shared<QXMyWalletViewController>();
    stack(0)->pushViewController(wallet, false);
    ASSERT_TRUE(server().server().waitForRequestCount(3, 5));
    tap(*wallet->view(), "充值Vellin券");
    // The three replies arrive with the top-up page already in front.
    server().server().releaseHeld(3);
    settle();
    EXPECT_EQ(wallet->moneyLabel()->text(), "0");
    EXPECT_EQ(state(), "未设置");
    EXPECT_EQ(wallet->passwordSetate(), QXMyWalletViewController::Unknown);
    EXPECT_TRUE(platform::Toast::history().empty());
}

TEST_F(WalletTest, AFirstPasswordSetFromTheRowTurnsItIntoTheMenu)
{
    open();
    tapTag(*wallet->view(), QXMyWalletViewController::kPayPasswordTag);
    ASSERT_TRUE(popUp());
    // Five digits complete an entry without a button: the first call gives the new password, the
    // second repeats it.
    ASSERT_TRUE(keys("12345"));
    ASSERT_TRUE(keys("12345"));
    settle();
    EXPECT_FALSE(popUp());
    EXPECT_TRUE(toasted("设置成功"));
    EXPECT_EQ(state(), "已设置");
    EXPECT_EQ(wallet->passwordSetate(), QXMyWalletViewController::Set);
    // The same row that opened the pop-up now opens the menu, because the state has become Set.
    tapTag(*wallet->view(), QXMyWalletViewController::kPayPasswordTag);
    EXPECT_TRUE(std::dynamic_pointer_cast<QXMeRealNameViewController>(front()));

    // Counted just before setSuccess(false), so a check sent by that call would show as one more.
    const size_t checks = sentTo(kCheck).size();
    wallet->setSuccess(false);
    settle();
    EXPECT_EQ(sentTo(kCheck).size(), checks) << "no password was set";
}

TEST_F(WalletTest, ARefusedLoadShowsItsMessageAndKeepsTheValue)
{
    server().server().setReply("GET", kBalance, refusal(5, "登录已失效，请重新登录"));
    server().server().setReply("GET", kUserMoney, refusal(5, "登录已失效，请重新登录"));
    open();
    // A loaded zero would read ￥0.00; the plain "0" is the text from before a load, so the refusal
    // wrote nothing.
    EXPECT_EQ(wallet->moneyLabel()->text(), "0");
    EXPECT_EQ(wallet->money(), 0);
    EXPECT_TRUE(toasted("登录已失效，请重新登录"));
}

} // namespace
