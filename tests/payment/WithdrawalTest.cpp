/*
 * Drives the two withdrawal steps and the bank card form by taps and typing against the sample
 * server, then checks the screens, the toasts and the requests that were sent. The fixture logs
 * the coach in, and its helpers push a step on the navigation stack and hand it back. Step two
 * loads the card when it appears, so what the server knows at that moment decides which layout a
 * test sees. Tests swap single routes for canned replies, and installing the sample wallet again
 * restores the usual ones.
 */
#include "tests/payment/WalletScreenTest.h"

#include "payment/QXAddBankCardViewController.h"
#include "payment/QXDraWal2ViewController.h"
#include "payment/QXMeDraWalViewController.h"
#include "payment/QXMyWalletViewController.h"
#include "platform/kits/ProgressHUD.h"

using platform::Json;
using sampleserver::SampleReply;

namespace {

constexpr const char* kCardInfo = "/wapi/pay/BankCardInfo";
constexpr const char* kWithdrawal = "/wapi/pay/withdrawal";
constexpr const char* kResetCard = "/wapi/pay/ResetBankCard";
constexpr const char* kCardNumber = "6222020000001234";

// The coach (88.80 yuan of money) withdraws; the card is bound through the server when a test
// wants one.
class WithdrawalTest : public WalletScreenTest {
protected:
    void SetUp() override
    {
        WalletScreenTest::SetUp();
        logInAs(SampleUser::Coach);
    }
    // Posts straight to the server, so no screen learns of the new card: a step two that is
    // already open needs backCard() or a tap on its retry button to show it. The ASSERT leaves
    // only this helper when it fails; the test itself goes on.
    void bindCard()
    {
        const Json reply = server().post(kResetCard,
                                         SampleServerHarness::queryText({{"accessToken", coachToken}, {"realName", "李教练"}, {"bankName", "工商银行"},
                                                                         {"branchName", "广州天河支行"}, {"bankCardNumber", kCardNumber}}),
                                         "application/x-www-form-urlencoded");
        ASSERT_EQ(reply["errcode"], 0);
    }
    // The money is in cents: 8880 is shown as 88.80.
    std::shared_ptr<QXMeDraWalViewController> stepOne(long long cents)
    {
        auto step = std::make_shared<QXMeDraWalViewController>();
        step->setMo(cents);
        return push(step);
    }
    // The amount is the text step one would pass on, in yuan; "10" goes out as amount=10.
    std::shared_ptr<QXDraWal2ViewController> stepTwo(const std::string& amount)
    {
        auto step = std::make_shared<QXDraWal2ViewController>();
        step->setJe(amount);
        return push(step);
    }
    // Looked up by its tag on each call, so a test reads the layout that is there now and not one
    // from before a reload. Callers dereference the result, so the tagged view must exist by then.
    std::shared_ptr<platform::View> layout(QXDraWal2ViewController& step) { return step.view()->viewWithTag(QXDraWal2ViewController::kLayoutTag); }
    bool shows(platform::View& root, const std::string& text)
    {
        return platform::finger::findViewWithText(root, text, platform::finger::Search::VisibleOnly) != nullptr;
    }
    // Expects the form to be in front after the tap on the row with this text. ASSERT macros need
    // a void function, so a failure here returns null and callers assert on the form before they
    // use it.
    std::shared_ptr<QXAddBankCardViewController> openForm(QXDraWal2ViewController& step, const std::string& row)
    {
        tap(*step.view(), row);
        settle();
        auto form = std::dynamic_pointer_cast<QXAddBankCardViewController>(front());
        EXPECT_TRUE(form) << row;
        return form;
    }
    // Types into fields 1 to 3 and leaves field 0, the name, as it is. An empty text is skipped
    // and does not clear its field, so whatever stood there stays.
    void fillForm(QXAddBankCardViewController& form, const std::string& bank, const std::string& branch, const std::string& number)
    {
        for (const auto& [index, text] : {std::pair{1, bank}, std::pair{2, branch}, std::pair{3, number}}) {
            if (!text.empty())
                ASSERT_TRUE(platform::finger::type(*form.field(index), text)) << index;
        }
    }
};

TEST_F(WithdrawalTest, AnAmountPassesStepOneAsTypedWhenItIsAPlainDecimalWithinTheMoney)
{
    // The money is 1000 cents, so 10.00 just passes and 10.01 is one cent too much. The form of
    // the text counts too: 1e1 would equal 10 and 9.999 is below the limit, yet both are refused.
    const struct {
        const char* typed;
        bool passes;
    } cases[] = {{"10", true}, {"10.00", true}, {"0.5", true}, {"10.01", false}, {"0", false}, {"5元", false},
                 {"", false},  {"abc", false},   {"1e1", false}, {"-1", false},  {"9.999", false}};
    for (const auto& c : cases) {
        auto step = stepOne(1000);
        // Nothing can be typed for the empty case, so it passes here whatever type() returns.
        ASSERT_TRUE(platform::finger::type(*step->numField(), c.typed) || std::string(c.typed).empty());
        // Clears the toast of the case before, so that an accepted amount can be told by an empty
        // last toast.
        platform::Toast::resetForTesting();
        tap(*step->view(), "下一步");
        settle();
        auto next = std::dynamic_pointer_cast<QXDraWal2ViewController>(front());
        EXPECT_EQ(next != nullptr, c.passes) << c.typed;
        EXPECT_EQ(lastToast(), c.passes ? "" : "请输入有效金额！") << c.typed;
        if (next) {
            // The text travels unchanged: "0.5" does not become "0.50". An accepted amount leaves
            // two screens to pop, a refused one only step one.
            EXPECT_EQ(next->je(), c.typed);
            stack(0)->popViewControllerAnimated(false);
        }
        stack(0)->popViewControllerAnimated(false);
    }
}

TEST_F(WithdrawalTest, StepOneShowsTheMoneyWithTwoPlaces)
{
    auto step = stepOne(8880);
    EXPECT_EQ(step->textLabel()->text(), "提现");
    EXPECT_EQ(step->moneyLabel()->text(), "88.80");
    EXPECT_TRUE(shows(*step->view(), "可提现金额"));
    EXPECT_EQ(step->numField()->placeholder(), "金额");
    ASSERT_TRUE(platform::finger::type(*step->numField(), "12"));
    // Focus is checked before the tap as well, or the check after it would also pass for a field
    // that never had it.
    EXPECT_TRUE(step->numField()->isFirstResponder());
    platform::finger::tapAt(*step->view(), platform::Point{187, 500});
    EXPECT_FALSE(step->numField()->isFirstResponder()) << "a tap anywhere ends the typing";
    shot("withdrawal-amount");
}

TEST_F(WithdrawalTest, WithoutACardStepTwoOffersToAddOneAndTheFormSendsAnEmptyNameAsItIs)
{
    // Names a bank but has no card number. The canned reply must be gone before the form is sent,
    // or the reload after saving would get the empty number again.
    server().server().setReply("GET", kCardInfo, success(Json{{"bankCardNumber", ""}, {"bankName", "工商银行"}, {"realName", ""}}));
    auto step = stepTwo("10");
    EXPECT_TRUE(shows(*layout(*step), "您还未绑定银行卡，请添加银行卡"));
    EXPECT_TRUE(shows(*layout(*step), "添加储蓄卡"));
    EXPECT_EQ(step->bankCard(), "") << "a bank without a card number is no card";
    shot("withdrawal-no-card");

    auto form = openForm(*step, "添加储蓄卡");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->textLabel()->text(), "添加银行卡");
    // Both fields start empty although the reply named a bank.
    EXPECT_EQ(form->field(0)->text(), "");
    EXPECT_EQ(form->field(1)->text(), "");
    // The server's own card routes again.
    sampleserver::installSampleWallet(server().server(), codes);
    // Field 0 is not typed into, which is why realName goes out empty below.
    fillForm(*form, "工商银行", "广州天河支行", kCardNumber);
    shot("bank-card-form");
    tap(*form->view(), "添加");
    settle();
    const auto sent = sentTo(kResetCard);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formPairs, (platform::QueryPairs{{"accessToken", coachToken}, {"realName", ""}, {"bankName", "工商银行"},
                                                       {"branchName", "广州天河支行"}, {"bankCardNumber", kCardNumber}}));
    EXPECT_EQ(front(), step) << "the form closes";
    EXPECT_TRUE(toasted("添加成功！"));
    EXPECT_TRUE(shows(*layout(*step), "**** 1234")) << "the card loaded again";
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
}

TEST_F(WithdrawalTest, ACardShowsItsBankAndItsLastFourDigitsOnly)
{
    // The card has to be bound before step two is pushed, as the step loads it on appearing.
    bindCard();
    auto step = stepTwo("10");
    EXPECT_TRUE(shows(*layout(*step), "您的银行卡"));
    EXPECT_TRUE(shows(*layout(*step), "工商银行"));
    EXPECT_TRUE(shows(*layout(*step), "**** 1234"));
    // Searches the step's whole view, not just the tagged layout.
    EXPECT_FALSE(platform::finger::findViewWithText(*step->view(), kCardNumber));
    EXPECT_EQ(step->userName(), "李教练");
    EXPECT_EQ(step->bankBranchName(), "广州天河支行");
    shot("withdrawal-card");
    // Covers what was logged up to here, with the card already bound and loaded; the number must
    // not turn up in a log line either.
    for (const std::string& line : platform::Log::captured())
        EXPECT_EQ(line.find(kCardNumber), std::string::npos) << line;

    auto form = openForm(*step, "更换银行卡");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->textLabel()->text(), "更换银行卡");
    EXPECT_EQ(form->field(0)->text(), "李教练");
    EXPECT_EQ(form->field(1)->text(), "工商银行");
    EXPECT_EQ(form->field(2)->text(), "广州天河支行");
    EXPECT_EQ(form->field(3)->text(), "") << "the number is never filled in";
}

TEST_F(WithdrawalTest, CardRepliesWithoutANumberOrNoJsonLeaveNoCardOrTheRetryButton)
{
    server().server().setReply("GET", kCardInfo, success(Json::object()));
    auto step = stepTwo("10");
    EXPECT_TRUE(shows(*layout(*step), "添加储蓄卡"));

    // A reply that is no JSON counts as a failed load, unlike the empty object above, which means
    // no card.
    server().server().setReply("GET", kCardInfo, SampleReply::text("<html>busy</html>", 502, "text/html"));
    // Fails twice on purpose: the second failure must not put another retry button beside the
    // first, hence the count of exactly one below.
    step->backCard();
    settle();
    step->backCard();
    settle();
    EXPECT_EQ(platform::finger::findViewsWithTag(*step->view(), QXDraWal2ViewController::kRetryTag).size(), 1u);
    EXPECT_EQ(lastToast(), "访问出错，或者没有网络!");
    shot("withdrawal-retry");

    sampleserver::installSampleWallet(server().server(), codes);
    // Bound before the retry tap, so that the load it starts finds a card.
    bindCard();
    tap(*step->view(), "点击屏幕加载银行信息");
    settle();
    EXPECT_FALSE(step->view()->viewWithTag(QXDraWal2ViewController::kRetryTag));
    EXPECT_TRUE(shows(*layout(*step), "**** 1234"));
}

TEST_F(WithdrawalTest, ASubmittedWithdrawalShowsItsResultAndARefusalItsMessage)
{
    auto step = stepTwo("10");
    tap(*layout(*step), "提交");
    settle();
    EXPECT_TRUE(toasted("请先绑定银行卡")) << "the no-card layout submits all the same; the server refuses";
    EXPECT_TRUE(shows(*layout(*step), "添加储蓄卡"));

    bindCard();
    // The card was bound behind the open step's back, so it is loaded again by hand.
    step->backCard();
    settle();
    tap(*layout(*step), "提交");
    settle();
    // The refused attempt was sent too, so the accepted one is at index 1.
    ASSERT_EQ(sentTo(kWithdrawal).size(), 2u);
    EXPECT_EQ(sentTo(kWithdrawal)[1].query, "accessToken=" + coachToken + "&amount=10");
    EXPECT_TRUE(shows(*layout(*step), "申请提现：10元"));
    EXPECT_TRUE(shows(*layout(*step), "您的申请已经提交，我们核实身份后会在1~3个工作日打款到您的银行账号，敬请查收。"));
    // 8880 cents less the 1000 of the accepted withdrawal; the refused one took nothing.
    EXPECT_EQ(sampleserver::sampleMoneyCents("10002"), 7880);
    // Lets the toast run out before the picture is taken.
    advance(platform::Toast::duration);
    shot("withdrawal-result");
}

TEST_F(WithdrawalTest, ReturningGoesToTheWalletWhenItIsOnTheStackElseToTheRoot)
{
    bindCard();
    // The first pass has the wallet below the two steps, the second does not. Each withdraws 1
    // yuan, well within the coach's 88.80.
    for (bool withWallet : {true, false}) {
        std::shared_ptr<QXMyWalletViewController> wallet;
        if (withWallet)
            wallet = push(std::make_shared<QXMyWalletViewController>());
        push(std::make_shared<QXMeDraWalViewController>());
        auto step = stepTwo("1");
        tap(*layout(*step), "提交");
        settle();
        tap(*layout(*step), "返回");
        settle();
        if (withWallet)
            EXPECT_EQ(front(), wallet);
        else
            EXPECT_EQ(front(), stack(0)->viewControllers().front()) << "the root; the wallet left earlier is gone from the stack";
        // Empties the stack down to the root, so the wallet of the first pass cannot be found in
        // the second.
        stack(0)->popToRootViewControllerAnimated(false);
    }
}

TEST_F(WithdrawalTest, TheFormNeedsTheBankTheBranchAndTheNumber)
{
    auto step = stepTwo("10");
    auto form = openForm(*step, "添加储蓄卡");
    ASSERT_TRUE(form);
    const struct {
        const char* bank;
        const char* branch;
        // Each case lacks just one of the three texts.
        const char* number;
    } cases[] = {{"", "支行", kCardNumber}, {"工商银行", "", kCardNumber}, {"工商银行", "支行", ""}};
    for (const auto& c : cases) {
        // fillForm() skips empty texts, so without this the text of the case before would fill the
        // gap under test.
        for (int i = 1; i <= 3; ++i)
            form->field(i)->setText("");
        fillForm(*form, c.bank, c.branch, c.number);
        platform::Toast::resetForTesting();
        tap(*form->view(), "添加");
        settle();
        EXPECT_EQ(lastToast(), "请完善信息再点击添加！");
    }
    // The form turned all three down by itself, without asking the server.
    EXPECT_TRUE(sentTo(kResetCard).empty());
    // Bank and branch are still there from the last case, which lacked only the number; the short
    // number completes the form and gets it sent.
    fillForm(*form, "", "", "622202");
    tap(*form->view(), "添加");
    settle();
    EXPECT_EQ(lastToast(), "银行卡号格式不正确") << "the server's refusal";
    EXPECT_EQ(front(), form) << "the form stays with its input";
    EXPECT_EQ(form->field(3)->text(), "622202");
}

TEST_F(WithdrawalTest, LeavingTheFormWhileItSavesTellsNobody)
{
    auto step = stepTwo("10");
    auto form = openForm(*step, "添加储蓄卡");
    ASSERT_TRUE(form);
    // The server keeps this answer back until releaseHeld(), which leaves time to close the form
    // while the save is under way.
    server().server().setReply("POST", kResetCard, heldReply(successBody(Json())));
    fillForm(*form, "工商银行", "支行", kCardNumber);
    // Starts the count afresh: the wait below then sees the save alone, and the card loads counted
    // at the end are those made after this point.
    server().server().clearLog();
    tap(*form->view(), "添加");
    // The save must have reached the server before the form is popped, or there would be no late
    // answer to test.
    ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
    stack(0)->popViewControllerAnimated(false);
    // Whatever toast shows up from here on can only stem from the late answer.
    platform::Toast::resetForTesting();
    server().server().releaseHeld(1);
    settle();
    EXPECT_TRUE(platform::Toast::history().empty());
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
    // Popping the form makes step two appear and load once; a second load would mean the finished
    // save had still reached it.
    EXPECT_EQ(sentTo(kCardInfo).size(), 1u) << "step 2 loads for its appearance only: the delegate was not told";
    EXPECT_EQ(front(), step);
}

} // namespace
