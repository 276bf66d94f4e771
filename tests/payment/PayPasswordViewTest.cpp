/*
 * Tests the five-character pay-password pop-up on its own, with a recording delegate where a
 * screen would be. A test opens it in input, set or update mode, types through the keyboard and
 * checks the step, the texts, the lit dots, the delegate calls and the requests sent. Input mode
 * hands the text to the delegate and sends nothing, while set and update mode send one request
 * once both new entries agree. After such a request the tests wait with awaitReply, or by hand
 * when the reply is held back, before they judge the outcome.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "payment/QXPayPasswordView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/Responder.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleWallet.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

constexpr const char* kPath = "/wapi/pay/UpdateOrResetPayPassWord";

// Keeps the calls in order instead of just the last one, so comparing with a one-element list
// proves both the value and that the call came once.
struct Recorder : QXPayPasswordViewDelegate {
    void setSuccess(bool success) override { successes.push_back(success); }
    void getPassWord(const std::string& passWord) override { passWords.push_back(passWord); }
    std::vector<bool> successes;
    std::vector<std::string> passWords;
};

class PayPasswordViewTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // Stored before launch, so that the flag is already there when the app starts.
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        launch();
        sampleserver::installSampleAccounts(server().server());
        sampleserver::installSampleWallet(server().server());
        // Comes last because logging in needs the running app and the sample accounts installed
        // above.
        logInAs(SampleUser::Person);
    }

    // The pop-up gets the recorder that is current at this moment, so a test that wants a fresh
    // one has to replace it before calling open.
    std::shared_ptr<QXPayPasswordView> open(std::shared_ptr<QXPayPasswordView> popUp)
    {
        popUp->setDelegate(recorder);
        popUp->show();
        return popUp;
    }
    // The field is hidden behind the dots: the keyboard types into it, no finger reaches it.
    bool keys(const std::string& text) { return platform::finger::typeOnKeyboard(text); }
    // Deletes in whichever text field has the focus. With no focus, or a focused view of another
    // kind, the cast gives null and the result is false with nothing deleted.
    bool deleteKey()
    {
        auto* field = dynamic_cast<platform::TextField*>(platform::Responder::firstResponder());
        return field && platform::finger::deleteBackward(*field);
    }
    std::shared_ptr<platform::View> panel(QXPayPasswordView& popUp) { return popUp.viewWithTag(QXPayPasswordView::kPanelTag); }
    // Title and hint are found by position, as the panel's first and second subviews. A view
    // inserted before them would make both helpers read the wrong text.
    std::string title(QXPayPasswordView& popUp) { return platform::finger::textOf(*panel(popUp)->subviews()[0]); }
    std::string hint(QXPayPasswordView& popUp) { return platform::finger::textOf(*panel(popUp)->subviews()[1]); }
    // Counts the dots by their background colour, adding one for each match. The five dots have
    // consecutive tags, and a change of the lit colour in the pop-up has to be repeated here or
    // the count stays 0.
    int litDots(QXPayPasswordView& popUp)
    {
        int lit = 0;
        for (int i = 0; i < 5; ++i)
            lit += popUp.viewWithTag(QXPayPasswordView::kFirstDotTag + i)->backgroundColor() == platform::Color::rgb255(67, 67, 67);
        return lit;
    }
    bool isShown(const QXPayPasswordView& popUp) { return popUp.superview() == delegate->window(); }
    void tapCancel(QXPayPasswordView& popUp) { platform::finger::tap(*popUp.viewWithTag(QXPayPasswordView::kCancelTag)); }
    // The log also holds requests to other paths, such as those of the log-in, so only the
    // pop-up's own path is kept.
    std::vector<SampleRequest> sent()
    {
        std::vector<SampleRequest> found;
        for (auto& request : server().server().requests())
            if (request.path == kPath)
                found.push_back(request);
        return found;
    }
    // Runs until the pop-up's request has had its answer.
    void awaitReply()
    {
        // The progress HUD stands for the running request, so it must already be up when this is
        // called or the wait ends at once. A failed ASSERT leaves only this helper; the calling
        // test goes on.
        ASSERT_TRUE(runUntil([] { return platform::ProgressHUD::visibleHUDs().empty(); }));
        advance(1);
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(PayPasswordViewTest, TheDotsStandInSixEqualGapsAndFollowTheLength)
{
    auto popUp = open(QXPayPasswordView::initWithInputPassword());
    ASSERT_TRUE(isShown(*popUp));
    EXPECT_EQ(popUp->frame(), platform::Rect(0, 0, 375, 667));
    // The top edge is (667 - 192 - 216) / 2 = 129.5, which centres the panel in the space above a
    // strip 216 high. The width of 351 leaves 12 on either side of 375.
    EXPECT_EQ(panel(*popUp)->frame(), platform::Rect(12, (667 - 192 - 216) / 2.0, 351, 192));
    const auto box = popUp->viewWithTag(QXPayPasswordView::kFirstDotTag)->superview();
    // The space left of the first dot is the measure: the space right of the fifth dot and the one
    // between the first two must equal it.
    const double gap = popUp->viewWithTag(QXPayPasswordView::kFirstDotTag)->frame().x();
    EXPECT_DOUBLE_EQ(box->frame().width() - popUp->viewWithTag(QXPayPasswordView::kFirstDotTag + 4)->frame().maxX(), gap);
    EXPECT_DOUBLE_EQ(popUp->viewWithTag(QXPayPasswordView::kFirstDotTag + 1)->frame().x() -
                         popUp->viewWithTag(QXPayPasswordView::kFirstDotTag)->frame().maxX(),
                     gap);
    auto& cancel = *popUp->viewWithTag(QXPayPasswordView::kCancelTag);
    // An exact match, so rounding an upper corner too would fail.
    EXPECT_EQ(cancel.layer().maskedCorners, unsigned(platform::Layer::MinXMaxY | platform::Layer::MaxXMaxY));

    // Nothing typed ever shows: the fields are secure and off the screen.
    EXPECT_TRUE(popUp->oldField()->isSecureTextEntry());
    EXPECT_LT(popUp->oldField()->frame().maxX(), 0);
    // Four characters are one short of the end. A fifth would hand the password over and close the
    // pop-up, leaving no dots to delete.
    ASSERT_TRUE(keys("1234"));
    EXPECT_EQ(litDots(*popUp), 4);
    deleteKey();
    EXPECT_EQ(litDots(*popUp), 3);
    deleteKey();
    deleteKey();
    EXPECT_EQ(litDots(*popUp), 1);
    deleteKey();
    EXPECT_EQ(litDots(*popUp), 0);
    EXPECT_TRUE(recorder->passWords.empty());
}

TEST_F(PayPasswordViewTest, InputModeHandsTheFiveCharactersOverAndCloses)
{
    auto popUp = open(QXPayPasswordView::initWithInputPassword());
    EXPECT_EQ(title(*popUp), "请输入支付密码");
    EXPECT_EQ(popUp->starte(), QXPayPasswordView::Input);
    // The characters &, = and # have a meaning in a query, but the delegate must get them
    // unescaped.
    keys("a&=#5");
    EXPECT_EQ(recorder->passWords, std::vector<std::string>{"a&=#5"});
    EXPECT_FALSE(isShown(*popUp));
    EXPECT_EQ(platform::Responder::firstResponder(), nullptr) << "the keyboard goes with the pop-up";
    // Gives a stray request a second to turn up in the log.
    advance(1);
    EXPECT_TRUE(sent().empty());
}

// Five characters are five UTF-16 units, however they arrive.
TEST_F(PayPasswordViewTest, TheFifthUnitEndsTheStepAndNoneGoesPastIt)
{
    // The number of dots is compared only in rows that hand nothing over, because the others close
    // the pop-up.
    struct Case {
        std::string typed;
        std::string pasted;
        int dots;
        std::vector<std::string> handedOver;
    };
    // An entry that would pass five units is refused whole, not cut: "123456" leaves 0 dots, and
    // "1234" with "56" stays at 4. The emoji takes two units, so after "1234" it would make 6 and
    // is refused, while after "123" it makes exactly 5 and ends the step. The Chinese character
    // takes one, giving 2 + 1 = 3.
    const std::vector<Case> cases{
        {"", "12345", 5, {"12345"}},
        {"", "123456", 0, {}},
        {"1234", "56", 4, {}},
        {"1234", "😀", 4, {}},
        {"123", "😀", 5, {"123😀"}},
        {"12", "三", 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + " + " + c.pasted);
        recorder = std::make_shared<Recorder>();
        auto popUp = open(QXPayPasswordView::initWithInputPassword());
        keys(c.typed);
        platform::finger::pasteOnKeyboard(c.pasted);
        EXPECT_EQ(recorder->passWords, c.handedOver);
        if (c.handedOver.empty()) {
            EXPECT_EQ(litDots(*popUp), c.dots);
            // An unfinished pop-up does not close by itself; left open, it would still be there
            // when the next case starts.
            popUp->remView();
        }
    }
}

TEST_F(PayPasswordViewTest, SetModeSendsTheNewPasswordOnceBothEntriesAgree)
{
    auto popUp = open(QXPayPasswordView::initWithSetPassword());
    EXPECT_EQ(title(*popUp), "请设置支付密码！");
    EXPECT_EQ(hint(*popUp), "为保证安全，请勿与银行卡密码相同！");
    keys("a&=#5");
    EXPECT_EQ(popUp->starte(), QXPayPasswordView::SetConfirm);
    EXPECT_EQ(title(*popUp), "请确认支付密码");
    EXPECT_EQ(hint(*popUp), "");
    EXPECT_EQ(litDots(*popUp), 0);
    // The focus moves to the confirmation field by itself, which is why the next keys call needs
    // no tap.
    EXPECT_TRUE(popUp->new2Field()->isFirstResponder());

    keys("a&=#5");
    EXPECT_FALSE(popUp->new2Field()->isEnabled()) << "no more input while the request runs";
    awaitReply();
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    // The whole list is compared, so this also proves that set mode sends no oldPwd.
    EXPECT_EQ(requests[0].queryPairs, (platform::QueryPairs{{"accessToken", personToken}, {"newPwd", "a&=#5"}}));
    // This is "a&=#5" as it looks escaped in a query: %26 for &, %3D for = and %23 for #. The
    // password must not get into the log with the request's address.
    EXPECT_FALSE(platform::Log::capturedContains("a%26%3D%235"));
    EXPECT_EQ(recorder->successes, std::vector<bool>{true});
    EXPECT_FALSE(isShown(*popUp));
}

TEST_F(PayPasswordViewTest, SetModeStartsOverWhenTheEntriesDiffer)
{
    auto popUp = open(QXPayPasswordView::initWithSetPassword());
    keys("11111");
    keys("11112");
    // A mismatch drops both entries and returns to the first step, since nobody can tell which of
    // the two was the slip.
    EXPECT_EQ(popUp->starte(), QXPayPasswordView::SetNew);
    EXPECT_EQ(title(*popUp), "请设置支付密码！");
    EXPECT_EQ(hint(*popUp), "两次输入不一致，请重新输入！");
    EXPECT_EQ(litDots(*popUp), 0);
    EXPECT_EQ(popUp->new1Field()->text(), "");
    EXPECT_EQ(popUp->new2Field()->text(), "");
    EXPECT_TRUE(popUp->new1Field()->isFirstResponder());

    keys("22222");
    keys("22222");
    awaitReply();
    // One request in all: the mismatched pair was never sent.
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].queryValue("newPwd"), "22222");
    EXPECT_EQ(recorder->successes, std::vector<bool>{true});
}

TEST_F(PayPasswordViewTest, ARefusedSetStaysOpenAtTheFirstStep)
{
    // One refusal comes from the server with its own message, the other is a 502 page that is no
    // JSON. The first message is shown as it stands, and the second reply gets the general network
    // text.
    const std::vector<SampleReply> replies{
        SampleReply::json(Json{{"errcode", 12}, {"message", "您已设置过支付密码"}}),
        SampleReply::text("<html>502</html>", 502, "text/html"),
    };
    for (const SampleReply& reply : replies) {
        server().server().setReply("GET", kPath, reply);
        auto popUp = open(QXPayPasswordView::initWithSetPassword());
        keys("12345");
        keys("12345");
        awaitReply();
        EXPECT_TRUE(isShown(*popUp));
        EXPECT_EQ(popUp->starte(), QXPayPasswordView::SetNew);
        EXPECT_EQ(title(*popUp), "请设置支付密码！");
        EXPECT_EQ(litDots(*popUp), 0);
        EXPECT_EQ(popUp->new1Field()->text(), "");
        // The confirmation field was disabled while the request ran. It has to be enabled again,
        // or the second attempt would get stuck at that step.
        EXPECT_TRUE(popUp->new2Field()->isEnabled());
        EXPECT_TRUE(popUp->new1Field()->isFirstResponder());
        popUp->remView();
    }
    EXPECT_EQ(platform::Toast::history(), (std::vector<std::string>{"您已设置过支付密码", "访问出错，或者没有网络!"}));
    // A refused set is not reported to the delegate, because the pop-up stays open for another
    // try. Update mode differs: it reports false and closes.
    EXPECT_TRUE(recorder->successes.empty());
}

TEST_F(PayPasswordViewTest, UpdateModeKeepsTheOldPasswordThroughAMismatchAndReportsTheAnswer)
{
    auto popUp = open(QXPayPasswordView::initWithUpdatePassword());
    EXPECT_EQ(title(*popUp), "请输入旧支付密码");
    keys("old11");
    EXPECT_EQ(title(*popUp), "请输入新的支付密码");
    keys("new22");
    EXPECT_EQ(title(*popUp), "请再次输入新支付密码");
    keys("new23");
    // The mismatch goes back to the new password, not to the old one. The old field keeps "old11",
    // which the request below sends without its being typed again.
    EXPECT_EQ(popUp->starte(), QXPayPasswordView::UpdateNew);
    EXPECT_EQ(title(*popUp), "请输入新的支付密码");
    EXPECT_EQ(hint(*popUp), "两次输入不一致，请重新输入！");
    EXPECT_EQ(popUp->oldField()->text(), "old11");
    EXPECT_TRUE(sent().empty());

    // The person has no pay password yet, so the server refuses the change.
    keys("new22");
    keys("new22");
    awaitReply();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].queryValue("oldPwd"), "old11");
    EXPECT_EQ(sent()[0].queryValue("newPwd"), "new22");
    EXPECT_EQ(recorder->successes, std::vector<bool>{false});
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"旧支付密码错误"});
    EXPECT_FALSE(isShown(*popUp));
}

TEST_F(PayPasswordViewTest, CancelAtAnyStepClosesWithoutACall)
{
    // The factory is stored instead of a pop-up, so each case opens a new one.
    struct Case {
        std::function<std::shared_ptr<QXPayPasswordView>()> make;
        std::string typed;
    };
    // The typed text decides the step at which the cancel comes. In update mode "1234512" fills
    // the old password with five characters and leaves two in the new one; in set mode "12345"
    // stops at an empty confirmation.
    const std::vector<Case> cases{
        {QXPayPasswordView::initWithSetPassword, ""},
        {QXPayPasswordView::initWithSetPassword, "12345"},
        {QXPayPasswordView::initWithUpdatePassword, "1234512"},
        {QXPayPasswordView::initWithInputPassword, "1234"},
    };
    for (const Case& c : cases) {
        auto popUp = open(c.make());
        keys(c.typed);
        tapCancel(*popUp);
        EXPECT_FALSE(isShown(*popUp));
        EXPECT_EQ(platform::Responder::firstResponder(), nullptr);
    }
    advance(1);
    EXPECT_TRUE(recorder->successes.empty());
    EXPECT_TRUE(recorder->passWords.empty());
    EXPECT_TRUE(sent().empty());
}

TEST_F(PayPasswordViewTest, AReplyAfterCancelReachesNoOne)
{
    // The lambda is called on the spot, because the hold flag has to be set on the reply after it
    // is built.
    server().server().setReply("GET", kPath, [] {
        SampleReply reply = SampleReply::json(Json{{"errcode", 0}, {"message", "设置成功"}});
        reply.holdUntilReleased = true;
        return reply;
    }());
    auto popUp = open(QXPayPasswordView::initWithSetPassword());
    keys("12345");
    keys("12345");
    // Cancelling has to wait until the request is logged; earlier there might be no reply to come
    // in late.
    ASSERT_TRUE(runUntil([this] { return sent().size() == 1; }));
    // The overlay lets "取消" through while the request runs.
    tapCancel(*popUp);
    EXPECT_FALSE(isShown(*popUp));
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([] { return platform::ProgressHUD::visibleHUDs().empty(); }));
    advance(1);
    // The held reply was a success and the fixture still owns the recorder, so the silence comes
    // from the cancelled pop-up and not from a delegate that is gone.
    EXPECT_TRUE(recorder->successes.empty());
    EXPECT_TRUE(platform::Toast::history().empty());
}

} // namespace
