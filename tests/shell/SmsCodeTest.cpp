/*
 * Checks how a text-message code is asked for: the request each purpose sends, the sixty-second
 * count on the button, the refusals, the chosen country and what becomes of a late reply. A small
 * carrier screen holds the phone and code rows and passes their taps to QXSmsCode, which sends the
 * request and changes the button when the answer comes. The sample server's code service answers
 * unless a test puts a fixed reply in its place. Time in the app is moved by advance(), while the
 * server may run on a clock of its own that has to be moved as well. The last test questions the
 * code service directly, without a screen.
 */
#include "tests/shell/LaunchedAppTest.h"
#include "tests/support/SampleClock.h"

#include "account/QXSmsCode.h"
#include "app/QXLogViewController.h"
#include "common/QXChooseCountryViewController.h"
#include "common/QXData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLQuery.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "tools/sampleserver/SampleCodes.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

// A screen carrying the code rows the way the registration and password-reset screens do: its
// onClick routes tags 13 and 14 to QXSmsCode.
class CarrierScreen : public QXLogViewController {
public:
    // The type decides the purpose sent to the server, so one screen class can stand for
    // registration, password reset and phone change.
    explicit CarrierScreen(QXSmsCodeType type) : sms(QXSmsCode::initWithType(type)) {}
    void viewDidLoad() override
    {
        QXLogViewController::viewDidLoad();
        // The rows' buttons keep this callback and the screen keeps the rows. A strong pointer
        // here would close a cycle and the screen would never be freed, which the test of a late
        // reply depends on.
        std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
        auto click = [weakSelf](platform::Control& sender) {
            // The weak pointer is to the base class, so it is cast back after locking. Once the
            // screen is gone the lock gives null and the tap is dropped.
            if (auto self = std::dynamic_pointer_cast<CarrierScreen>(weakSelf.lock()))
                self->onClick(static_cast<platform::Button&>(sender));
        };
        // Both rows share one callback, so onClick has to tell them apart by the sender's tag.
        sms->addPhoneRow(*view(), 100, click, {});
        sms->addCodeRow(*view(), 154, click, {});
    }
    // Tests also call this directly to get past a button that takes no touches, which leaves
    // QXSmsCode's own check as the one being tested.
    void onClick(platform::Button& sender) override
    {
        if (sender.tag() == QXSmsCode::kCountryButtonTag)
            sms->chooseCountry(*this);
        if (sender.tag() == QXSmsCode::kCodeButtonTag)
            sms->requestCode(*this);
    }
    // The screen is the lasting owner, so when it goes this goes too, unless something else still
    // holds on to it.
    std::shared_ptr<QXSmsCode> sms;
};

// Launches the app with the sample server's code service installed and offers a screen for each
// purpose on the first tab.
class SmsCodeTest : public LaunchedAppTest {
protected:
    // The start flag and the code service are in place before launch(), so the app finds both when
    // it starts.
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        codes = sampleserver::SampleCodes::install(server().server());
        launch();
    }
    // Pushed without animation, so its fields can be used at once. Tests that open several screens
    // pop each one before the next.
    std::shared_ptr<CarrierScreen> open(QXSmsCodeType type)
    {
        auto screen = std::make_shared<CarrierScreen>(type);
        stack(0)->pushViewController(screen, false);
        return screen;
    }
    // Builds a new list from the server's log on each call, so a test can call it repeatedly to
    // see whether anything more was sent.
    std::vector<SampleRequest> codeRequests()
    {
        std::vector<SampleRequest> found;
        for (auto& request : server().server().requests()) {
            if (request.path == "/wapi/user/sendCode")
                found.push_back(request);
        }
        return found;
    }
    // Taps the code button and waits for the server's answer.
    void requestCode(QXSmsCode& sms)
    {
        // The wait ends when the request is finished, whether it was accepted, refused or failed;
        // the caller checks which. It would also end at once if the tap had started no request.
        platform::finger::tap(*sms.codeBut());
        ASSERT_TRUE(runUntil([&] { return !sms.isRequesting(); }));
    }
    // Ready for a tap means both not selected and open to touches; during the count neither holds.
    static bool idle(const platform::Button& button)
    {
        return !button.isSelected() && button.isUserInteractionEnabled();
    }

    // Kept so that tests can look up the code issued for a number and a purpose, which the reply
    // itself does not reveal.
    std::shared_ptr<sampleserver::SampleCodes> codes;
};

TEST_F(SmsCodeTest, EachScreenAsksWithItsPurposeAndTheCallingCodeJoinedToTheNumber)
{
    // A real login on the sample server, because the code service checks that the token was given
    // out by one.
    const std::string token = server().logIn(SampleUser::Person);
    struct Case {
        QXSmsCodeType type;
        // Empty for registration and password reset, where the expected query has no accessToken
        // part at all.
        std::string token;
        // The exact query, so the order of its parts counts too. The "&" in "tok&1" must arrive as
        // %26, or the server would read it as the start of another part.
        std::string query;
        bool issued;
    } cases[] = {
        {QXSmsCodeTypeRegistration, "", "type=0&phoneNum=86-13800000000", true},
        {QXSmsCodeTypeLoginPasswordReset, "", "type=1&phoneNum=86-13800000000", true},
        // Only the phone change is made by a logged-in user, whose token goes along (escaped);
        // the server texts no code for a token no login gave.
        {QXSmsCodeTypePhoneChange, "tok&1", "type=3&phoneNum=86-13800000000&accessToken=tok%261", false},
        {QXSmsCodeTypePhoneChange, token, "type=3&phoneNum=86-13800000000&accessToken=" + token, true},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the single request found below belongs to this screen.
        server().server().clearLog();
        logIn(c.token);
        auto screen = open(c.type);
        platform::finger::type(*screen->sms->phoneField(), "13800000000");
        requestCode(*screen->sms);
        ASSERT_EQ(codeRequests().size(), 1u) << c.query;
        EXPECT_EQ(codeRequests()[0].method, "GET");
        EXPECT_EQ(codeRequests()[0].query, c.query);
        // The screen's type doubles as the purpose the server files the code under. The lookup is
        // empty when no code was issued.
        EXPECT_EQ(!codes->issuedCode("86-13800000000", c.type).empty(), c.issued) << c.query;
        stack(0)->popViewControllerAnimated(false);
    }
}

TEST_F(SmsCodeTest, CountsDownFromSixtyAndOnlyThenTakesTapsAgain)
{
    // The server counts the minute between codes on a clock that keeps up with the app's.
    SampleClock serverClock;
    auto screen = open(QXSmsCodeTypeLoginPasswordReset);
    auto& button = *screen->sms->codeBut();
    EXPECT_EQ(button.currentTitle(), "请输入验证码");
    platform::finger::type(*screen->sms->phoneField(), "13800000000");
    requestCode(*screen->sms);

    // The first title says "重新发送" and the ones that follow say "重新获取", so the two wordings are
    // checked separately.
    EXPECT_EQ(button.currentTitle(), "重新发送(60s)");
    EXPECT_TRUE(button.isSelected());
    EXPECT_FALSE(button.isUserInteractionEnabled());
    EXPECT_EQ(button.currentTitleColor(), QXData::readStr("888888"));

    advance(1);
    EXPECT_EQ(button.currentTitle(), "重新获取(59s)");
    // Taps during the count reach nothing and send nothing.
    platform::finger::tap(button);
    // The tap before this one is stopped by the button. This call goes straight to the handler and
    // shows that QXSmsCode refuses too.
    screen->onClick(button);
    // 1 + 58 = 59 seconds have passed, so one is left and the button must still be busy.
    advance(58);
    EXPECT_EQ(button.currentTitle(), "重新获取(1s)");
    EXPECT_FALSE(idle(button));
    EXPECT_EQ(codeRequests().size(), 1u);
    // The code field stays editable meanwhile.
    EXPECT_TRUE(platform::finger::type(*screen->sms->codeField(), "1234"));

    // The sixtieth second ends the count. The title is now "获取验证码", not the one shown before the
    // first request.
    advance(1);
    EXPECT_EQ(button.currentTitle(), "获取验证码");
    EXPECT_TRUE(idle(button));
    // A timer left running would change the title again within these seconds.
    advance(5);
    EXPECT_EQ(button.currentTitle(), "获取验证码") << "the count stopped";

    // The app has moved on by 1 + 58 + 1 + 5 = 65 seconds, and the server's clock is moved by the
    // same amount. Without this the server would still be inside its minute between codes.
    serverClock.advance(65);
    requestCode(*screen->sms);
    EXPECT_EQ(codeRequests().size(), 2u);
    EXPECT_EQ(button.currentTitle(), "重新发送(60s)");
}

// The phone's clock corrected a day back in the middle of the count: the count runs on.
TEST_F(SmsCodeTest, TheCountRunsOnWhenTheClockIsSetBackADay)
{
    auto screen = open(QXSmsCodeTypeLoginPasswordReset);
    auto& button = *screen->sms->codeBut();
    platform::finger::type(*screen->sms->phoneField(), "13800000000");
    requestCode(*screen->sms);
    advance(10);
    EXPECT_EQ(button.currentTitle(), "重新获取(50s)");

    // 86400 seconds make a day. A count worked out from the difference between two dates would
    // jump here.
    setDate(platform::RunLoop::main().now() - 86400);
    advance(1);
    EXPECT_EQ(button.currentTitle(), "重新获取(49s)");
    // 10 + 1 + 49 = 60 seconds of running time, whatever the date says, so the count must end
    // exactly now.
    advance(49);
    EXPECT_EQ(button.currentTitle(), "获取验证码");
    EXPECT_TRUE(idle(button));
}

TEST_F(SmsCodeTest, ASecondTapWhileTheRequestIsOutDoesNothingAndOneCountRuns)
{
    auto screen = open(QXSmsCodeTypeRegistration);
    SampleReply held = SampleReply::json(Json{{"errcode", 0}, {"message", "ok"}});
    // The server keeps the reply back until releaseHeld(), which leaves the request open for as
    // long as the test needs.
    held.holdUntilReleased = true;
    server().server().setReply("GET", "/wapi/user/sendCode", held);
    platform::finger::type(*screen->sms->phoneField(), "13800000000");
    auto& button = *screen->sms->codeBut();

    platform::finger::tap(button);
    // Waits until the server has the request, so the extra taps below surely fall between the
    // request and its answer.
    ASSERT_TRUE(runUntil([&] { return codeRequests().size() == 1; }));
    ASSERT_TRUE(screen->sms->isRequesting());
    EXPECT_FALSE(platform::ProgressHUD::visibleHUDs().empty());
    // The button does not look busy, but QXSmsCode ignores it (the overlay aside).
    EXPECT_TRUE(idle(button));
    // One attempt goes straight to the handler and the other through the screen, where the overlay
    // is in the way.
    screen->onClick(button);
    platform::finger::tap(button);

    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return !screen->sms->isRequesting(); }));
    EXPECT_EQ(codeRequests().size(), 1u);
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
    // A second count running beside the first would take off two each second and be finished long
    // before this. After 59 seconds exactly one must be left.
    advance(59);
    EXPECT_EQ(button.currentTitle(), "重新获取(1s)");
    advance(1);
    EXPECT_EQ(button.currentTitle(), "获取验证码");
    EXPECT_TRUE(idle(button));
}

TEST_F(SmsCodeTest, AnEmptyNumberIsRefusedWithoutARequest)
{
    auto screen = open(QXSmsCodeTypeLoginPasswordReset);
    platform::finger::tap(*screen->sms->codeBut());
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"请输入手机号码！"});
    EXPECT_FALSE(screen->sms->isRequesting());
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
    // Leaves time for a request sent by mistake to reach the server before the log is read.
    advance(1);
    EXPECT_TRUE(codeRequests().empty());
}

TEST_F(SmsCodeTest, ARefusalOrAFailedConnectionShowsTheMessageAndLeavesTheButtonIdle)
{
    // Three ways to fail: a refusal with its own message, a body that is not JSON, and JSON
    // without an errcode. The last two carry nothing to rely on, so both give the general
    // connection text, even though the third has a message.
    struct Case {
        std::string what;
        SampleReply reply;
        std::string toast;
    } cases[] = {
        {"refused", SampleReply::json(Json{{"errcode", 2}, {"message", "该手机号已注册"}}), "该手机号已注册"},
        {"not JSON", SampleReply::text("<html>502</html>", 502, "text/html"), "访问出错，或者没有网络!"},
        {"no errcode", SampleReply::json(Json{{"message", "?"}}), "访问出错，或者没有网络!"},
    };
    for (auto& c : cases) {
        // Cleared so that the toast read below comes from this reply and not from the previous
        // one.
        platform::Toast::resetForTesting();
        server().server().setReply("GET", "/wapi/user/sendCode", c.reply);
        // The registration screen shows the message too.
        for (QXSmsCodeType type : {QXSmsCodeTypeRegistration, QXSmsCodeTypePhoneChange}) {
            auto screen = open(type);
            platform::finger::type(*screen->sms->phoneField(), "13800000000");
            requestCode(*screen->sms);
            EXPECT_EQ(platform::Toast::visibleText(), c.toast) << c.what;
            // The title is still the one from before the first request, so no count was started.
            EXPECT_EQ(screen->sms->codeBut()->currentTitle(), "请输入验证码") << c.what;
            EXPECT_TRUE(idle(*screen->sms->codeBut())) << c.what;
            EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty()) << c.what;
            // Popped inside the inner loop, so the next type starts on a new screen with an
            // untouched button.
            stack(0)->popViewControllerAnimated(false);
        }
    }
    // With the server gone, the connection failure reads the same.
    platform::Settings::set("server_url", "http://127.0.0.1:1");
    auto screen = open(QXSmsCodeTypeLoginPasswordReset);
    platform::finger::type(*screen->sms->phoneField(), "13800000000");
    requestCode(*screen->sms);
    EXPECT_EQ(platform::Toast::visibleText(), "访问出错，或者没有网络!");
    EXPECT_TRUE(idle(*screen->sms->codeBut()));
    // And the user can try again.
    platform::Settings::set("server_url", server().baseUrl());
    // The fixed failure replies above took the place of the code service at this path, so it is
    // installed again before the retry.
    codes = sampleserver::SampleCodes::install(server().server());
    requestCode(*screen->sms);
    EXPECT_EQ(screen->sms->codeBut()->currentTitle(), "重新发送(60s)");
}

TEST_F(SmsCodeTest, TheCodeAServerSendsBackIsNeitherShownNorKeptNorLogged)
{
    // A server that puts the code in its answer. The digits are distinctive, so finding them
    // anywhere later can only come from this reply.
    server().server().setReply("GET", "/wapi/user/sendCode",
                               SampleReply::json(Json{{"errcode", 0},
                                                      {"message", "发送成功"},
                                                      {"data", {{"codeNum", "918273"}, {"phoneNum", "86-13800000000"}}}}));
    auto screen = open(QXSmsCodeTypeRegistration);
    platform::finger::type(*screen->sms->phoneField(), "13800000000");
    requestCode(*screen->sms);
    // Confirms that the reply was accepted and handled; otherwise the searches below would find
    // nothing for the wrong reason.
    ASSERT_EQ(screen->sms->codeBut()->currentTitle(), "重新发送(60s)");

    EXPECT_FALSE(platform::Log::capturedContains("918273"));
    // Searches the whole window and not just the screen, so toasts and overlays placed over it are
    // covered too.
    EXPECT_FALSE(platform::finger::findViewWithText(*delegate->window(), "918273"));
    EXPECT_EQ(screen->sms->codeField()->text(), "");
    // Forces pending defaults out to disk, so the file read next holds what the app has stored.
    defaults().synchronize();
    const auto stored = platform::FileManager::readFile(platform::Paths::preferencesFile());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find("918273"), std::string::npos);
}

TEST_F(SmsCodeTest, TheChosenCountryChangesTheLabelAndTheCallingCodeSent)
{
    auto screen = open(QXSmsCodeTypeRegistration);
    EXPECT_EQ(screen->sms->countriesLabel()->text(), "+86");

    platform::finger::tap(*platform::finger::findViewWithTag(*screen->view(), QXSmsCode::kCountryButtonTag));
    auto picker = std::dynamic_pointer_cast<QXChooseCountryViewController>(top(0));
    ASSERT_TRUE(picker);
    // Until a country is chosen the picker is given 0, although the label already reads "+86".
    EXPECT_EQ(picker->chooseNum(), 0);
    stack(0)->popViewControllerAnimated(false);

    // The picker hands back the entry whole; the id may be text.
    screen->sms->getCountry(Json{{"name", "美国"}, {"number", "+1"}, {"id", "5"}});
    EXPECT_EQ(screen->sms->countriesLabel()->text(), "+1");
    // The plus sign stays on the label but is dropped from the value used in requests, where "1"
    // is joined to the number by a hyphen.
    EXPECT_EQ(screen->sms->CountryStr(), "1");
    // The id came as the text "5" and is kept as a number.
    EXPECT_EQ(screen->sms->CountryNum(), 5);
    platform::finger::type(*screen->sms->phoneField(), "2025550100");
    requestCode(*screen->sms);
    ASSERT_EQ(codeRequests().size(), 1u);
    EXPECT_EQ(codeRequests()[0].queryValue("phoneNum"), "1-2025550100");

    // The next opening marks the chosen row.
    advance(60);
    platform::finger::tap(*platform::finger::findViewWithTag(*screen->view(), QXSmsCode::kCountryButtonTag));
    picker = std::dynamic_pointer_cast<QXChooseCountryViewController>(top(0));
    ASSERT_TRUE(picker);
    // The id chosen earlier is passed to the new picker, which shows that the choice outlasts the
    // picker that made it.
    EXPECT_EQ(picker->chooseNum(), 5);
}

TEST_F(SmsCodeTest, AReplyForAScreenThatIsGoneIsDropped)
{
    auto screen = open(QXSmsCodeTypeLoginPasswordReset);
    SampleReply held = SampleReply::json(Json{{"errcode", 0}, {"message", "ok"}});
    held.holdUntilReleased = true;
    server().server().setReply("GET", "/wapi/user/sendCode", held);
    platform::finger::type(*screen->sms->phoneField(), "13800000000");
    platform::finger::tap(*screen->sms->codeBut());
    // The request must be at the server before the screen goes, so that its reply is truly
    // outstanding.
    ASSERT_TRUE(runUntil([&] { return codeRequests().size() == 1; }));
    // Weak pointers watch both objects without keeping them alive; a strong one here would defeat
    // the test.
    std::weak_ptr<QXSmsCode> sms = screen->sms;
    std::weak_ptr<CarrierScreen> gone = screen;
    // The stack and the test each hold the screen, so it is freed only after both the pop and the
    // reset.
    stack(0)->popViewControllerAnimated(false);
    screen.reset();
    // The pending request does not keep QXSmsCode alive: its reply has nothing to count down on.
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(sms.expired());

    // The reply lands while another screen asks for a code; neither leaves a message.
    server().server().setReply("GET", "/wapi/user/sendCode", SampleReply::json(Json{{"errcode", 0}, {"message", "ok"}}));
    // The reply for later requests was replaced first, so the next screen is answered without
    // being held while the old reply goes out.
    server().server().releaseHeld();
    auto next = open(QXSmsCodeTypeLoginPasswordReset);
    platform::finger::type(*next->sms->phoneField(), "13900000000");
    requestCode(*next->sms);
    EXPECT_EQ(next->sms->codeBut()->currentTitle(), "重新发送(60s)");
    // The old reply has no screen left to report to, and a successful request shows no toast, so
    // the history must stay empty.
    EXPECT_TRUE(platform::Toast::history().empty());
}

TEST_F(SmsCodeTest, TheSampleServerIssuesSixDigitCodesThatProveAPhoneOnce)
{
    // Builds a request by hand and passes it straight to the code service. The query is given both
    // raw and parsed, as the service would find it on a request from the network.
    const auto ask = [&](const std::string& query) {
        sampleserver::SampleRequest request;
        request.method = "GET";
        request.path = "/wapi/user/sendCode";
        request.query = query;
        request.queryPairs = platform::parseQuery(query, true);
        return Json::parse(codes->sendCode(request).body);
    };
    EXPECT_EQ(ask("type=3&phoneNum=86-13800000000")["errcode"], 1001) << "a phone change needs the token";
    EXPECT_NE(ask("type=1&phoneNum=13800000000")["errcode"], 0) << "the calling code is part of the number";
    // No purpose has the number 7, so the request is refused although the phone number is well
    // formed.
    EXPECT_NE(ask("type=7&phoneNum=86-13800000000")["errcode"], 0);

    EXPECT_EQ(ask("type=3&phoneNum=86-13800000000&accessToken=t")["errcode"], 1001) << "nor a token no login gave";
    const Json sent = ask("type=3&phoneNum=86-13800000000&accessToken=" + server().logIn(SampleUser::Person));
    EXPECT_EQ(sent["errcode"], 0);
    // 3 is the purpose number of the phone change, the same as the type in the query.
    const std::string code = codes->issuedCode("86-13800000000", 3);
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(sent.dump().find(code), std::string::npos) << "the reply never carries the code";

    // The wrong attempts come before the right one, which also shows that a failed check does not
    // use the code up.
    EXPECT_FALSE(codes->check("13800000000", 1, code)) << "another purpose";
    EXPECT_FALSE(codes->check("13900000000", 3, code)) << "another phone";
    // Picks a wrong code that surely differs from the issued one: if that happens to be "000000",
    // it tries "000001" instead.
    EXPECT_FALSE(codes->check("13800000000", 3, code == "000000" ? "000001" : "000000"));
    EXPECT_TRUE(codes->check("13800000000", 3, code)) << "the number without its calling code";
    EXPECT_FALSE(codes->check("13800000000", 3, code)) << "used up";

    ask("type=0&phoneNum=86-13800000000");
    // Here the number is given with its calling code, and that matches as well as the short form
    // above.
    EXPECT_TRUE(codes->check("86-13800000000", 0, codes->issuedCode("86-13800000000", 0)));
}

} // namespace
