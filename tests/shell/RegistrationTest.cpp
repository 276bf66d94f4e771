/*
 * Drives the registration screen as a user would, by taps and typed text, and checks what it
 * shows, what it sends to the sample server and what it stores on success. The fixture walks from
 * the login gate to the screen, and the helpers then find buttons by tag, fill the form and wait
 * for the overlay to go. Tests that need a particular answer set a reply for the register path
 * before they tap; the others rely on the sample registration service, which shares its issued
 * codes with the fixture. Results are read back from the toasts, the recorded requests, the stored
 * login state and the navigation stack of tab 0. The last test leaves the screen out and calls the
 * sample service directly.
 */
#include "tests/shell/LoginTest.h"

#include "account/QXGeRenInfoViewController.h"
#include "account/QXRegisteredViewController.h"
#include "coach/QXJiaoLianInfoViewController.h"
#include "coach/QXQiYeInfoViewController.h"
#include "common/QXChooseCountryViewController.h"
#include "common/QXCityViewController.h"
#include "common/QXWebViewController.h"
#include "net/QXServer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLQuery.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ShareKit.h"
#include "platform/services/ShareKitControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tools/sampleserver/SampleCodes.h"
#include "tools/sampleserver/SampleRegistration.h"
#include "tests/support/BundleArt.h"

using platform::Json;
using platform::Rect;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

// The login payload the server answers an accepted registration with.
Json acceptedReply(int type)
{
    // The type is echoed from the argument, so a test can tell that the stored typeNum follows the
    // reply for that user type. The other values are fixed, and tests compare the stored login
    // state against this same payload.
    return Json{{"errcode", 0},
                {"message", "注册成功"},
                {"data",
                 {{"accessToken", "new-token"},
                  {"userInfo",
                   {{"name", "新人"}, {"headUrl", "http://127.0.0.1:9/h.png"}, {"nickname", "小新"}, {"sign", "练起来"},
                    {"phone", "13900000009"}, {"userId", "20009"}, {"type", type}}}}}};
}

// Registration reached the way a user reaches it: the me tab's login gate, then "注册".
class RegistrationTest : public LoginTest {
protected:
    // Ends with the registration screen on top of the login screen. A failed ASSERT in SetUp makes
    // GoogleTest skip the test body, which is why the tests can use screen and login without
    // checking them for null.
    void SetUp() override
    {
        LoginTest::SetUp();
        // The social kit is set up at launch, with these keys.
        for (const char* key : {"share_app_key", "qq_app_id", "qq_app_key", "weibo_app_key", "weibo_app_secret",
                                "oauth_redirect_uri", "wechat_app_id", "wechat_app_secret", "facebook_api_key",
                                "facebook_app_secret", "twitter_consumer_key", "twitter_consumer_secret"})
            platform::Settings::set(key, "set");
        // The codes come first because the registration service is built on them: it has to check
        // a submitted code against the ones issued here. The handle is kept so that a test can
        // read a code as if it had received the text message.
        codes = sampleserver::SampleCodes::install(server().server());
        sampleserver::SampleRegistration::install(server().server(), codes);
        // The settings and the server's routes are in place before the launch, so the app finds
        // both when it starts.
        launch();
        login = openLogin();
        ASSERT_TRUE(login);
        // Tags are local to a screen: 11 is the register button on the login screen, but the
        // agreement box on the registration screen.
        platform::finger::tap(button(*login, 11));
        advance(1);
        screen = std::dynamic_pointer_cast<QXRegisteredViewController>(top(0));
        ASSERT_TRUE(screen);
    }
    // Looks the tag up in whatever screen currently points to, so a test that opens another
    // registration screen must reassign screen before calling this. The tag must exist there, as
    // the result is dereferenced without a check.
    platform::Button& tagged(int tag)
    {
        return static_cast<platform::Button&>(*platform::finger::findViewWithTag(*screen->view(), tag));
    }
    // The members are in the order the tests list them in braces: phone, code, password, repeated
    // password, country, city, e-mail. The last three matter only to a venue and are left empty
    // elsewhere.
    struct Form {
        std::string phone, code, passWord, passWordAg, country, city, email;
    };
    // Sets every field as typed; the venue's country and city only ever come from the pickers,
    // so those two are set directly.
    void fill(const Form& form)
    {
        screen->smsCode()->phoneField()->setText(form.phone);
        screen->smsCode()->codeField()->setText(form.code);
        screen->passWordField()->setText(form.passWord);
        screen->passWordFieldAg()->setText(form.passWordAg);
        screen->gjTextField()->setText(form.country);
        screen->catyField()->setText(form.city);
        screen->emailField()->setText(form.email);
    }
    // Taps the button and waits until the overlay it raised has gone.
    void tapAndWait(int tag)
    {
        platform::finger::tap(tagged(tag));
        // Looks at every overlay raised so far in the test, not just the newest, and goes on once
        // none is showing. The ASSERT leaves only this helper when the wait times out; the calling
        // test carries on with its own checks.
        ASSERT_TRUE(runUntil([] {
            for (auto& hud : platform::ProgressHUD::history())
                if (hud->isShowing())
                    return false;
            return true;
        }));
        // Gives a screen opened by the answer time to settle before the caller looks at the top of
        // the stack.
        advance(1);
    }
    // Picks the venue country at this row of the country list; returns the entry chosen.
    Json chooseVenueCountry(int row)
    {
        platform::finger::tap(*screen->gjTextField());
        advance(1);
        auto picker = std::dynamic_pointer_cast<QXChooseCountryViewController>(top(0));
        if (!picker)
            return nullptr;
        auto table = picker->tableView();
        // Rows far down the list may have no cell yet, so the row is scrolled into view before its
        // cell is fetched and tapped.
        table->scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::Top, false);
        platform::finger::tap(*table->cellForRowAtIndexPath({0, row}));
        advance(1);
        // The tap closes the picker, but the shared pointer held here keeps it and its list alive
        // long enough to read the entry.
        return picker->dataArr()[row];
    }

    // Shared with the registration service installed in SetUp, so a code issued through one is
    // known to the other.
    std::shared_ptr<sampleserver::SampleCodes> codes;
    // Kept to check that registration took over its return screen, and to pop back to it after
    // registering.
    std::shared_ptr<QXLoginViewController> login;
    // The screen that tagged(), fill() and the pickers act on. Some tests point it at a newly
    // opened one.
    std::shared_ptr<QXRegisteredViewController> screen;
};

TEST_F(RegistrationTest, StartsAsAPersonWithTheFormBelowTheChooserAndConsentGiven)
{
    EXPECT_EQ(screen->textLabel()->text(), "个人注册");
    EXPECT_EQ(screen->typeNum(), 0);
    for (int tag : {100, 101, 102})
        EXPECT_EQ(tagged(tag).isSelected(), tag == 100) << tag;
    EXPECT_TRUE(screen->isAgreed());
    EXPECT_TRUE(screen->jg_infoView()->isHidden());
    EXPECT_FALSE(screen->dsf_dlView()->isHidden());
    // The 64 points of header are taken off the height as well: 667 - 64 = 603.
    EXPECT_EQ(screen->scrollView()->frame(), Rect(0, 64, 375, 667 - 64));
    EXPECT_EQ(screen->zhuce_infoView()->frame(), Rect(0, 70, 375, 300));
    // The social block starts at 667 - 169 = 498 and is 105 high, so it ends at 603, exactly the
    // height of the scroll view above.
    EXPECT_EQ(screen->dsf_dlView()->frame(), Rect(0, 667 - 169, 375, 105));
    EXPECT_EQ(screen->smsCode()->countriesLabel()->text(), "+86");
    EXPECT_EQ(screen->smsCode()->codeBut()->currentTitle(), "请输入验证码");
    EXPECT_TRUE(screen->passWordField()->isSecureTextEntry());
    EXPECT_TRUE(screen->passWordFieldAg()->isSecureTextEntry());
    EXPECT_EQ(tagged(10).currentTitle(), "注册");
    EXPECT_EQ(tagged(15).currentTitle(), "《Vellin者用户服务协议》");
    EXPECT_EQ(screen->fhController(), login->fhController()) << "handed on by the login screen";
}

TEST_F(RegistrationTest, ChecksTheFormInOrderAndSendsNothingUntilAllPass)
{
    const std::string sixteen = "abcdefghijklmnop";
    // Each row passes the checks before its own and fails the one it names, which pins the order:
    // agreement, matching passwords, password length, code, phone, then country, city and e-mail
    // for a venue. The first row breaks nearly everything and still reports only the agreement.
    struct Case {
        int type;
        bool agreed;
        Form form;
        std::string toast;
    } cases[] = {
        {0, false, {"", "", "1", "2", "", "", ""}, "请同意《Vellin者用户服务协议》"},
        // Two short passwords that differ are reported as different.
        {0, true, {"", "", "12345", "54321", "", "", ""}, "两次输入密码不一致！"},
        {0, true, {"139", "1234", "", "", "", "", ""}, "请输入6-16位有效密码"},
        {0, true, {"139", "1234", "12345", "12345", "", "", ""}, "请输入6-16位有效密码"},
        {0, true, {"139", "1234", sixteen + "q", sixteen + "q", "", "", ""}, "请输入6-16位有效密码"},
        {0, true, {"139", "123", sixteen, sixteen, "", "", ""}, "请输入有效验证码！"},
        // Lengths count characters, not bytes: six Chinese characters are a valid password.
        {1, true, {"139", "123", "密码密码密码", "密码密码密码", "", "", ""}, "请输入有效验证码！"},
        {1, true, {"", "1234", "123456", "123456", "", "", ""}, "请输入有效手机号码！"},
        {2, true, {"139", "1234", "123456", "123456", "", "深圳", "a@b.c"}, "请选择国家！"},
        {2, true, {"139", "1234", "123456", "123456", "中国", "", "a@b.c"}, "请选择城市！"},
        {2, true, {"139", "1234", "123456", "123456", "中国", "深圳", ""}, "请输入邮箱邮箱！"},
    };
    for (const auto& c : cases) {
        platform::finger::tap(tagged(100 + c.type));
        // A tap flips the box, so it is tapped only when its state differs from the one wanted.
        // Consent starts as given: the first row withdraws it, the second gives it back, and the
        // rest leave it alone.
        if (screen->isAgreed() != c.agreed)
            platform::finger::tap(tagged(11));
        fill(c.form);
        // Clears the toasts of the row before, so that the comparison below also proves that one
        // tap gives exactly one toast.
        platform::Toast::resetForTesting();
        platform::finger::tap(tagged(10));
        EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{c.toast}) << c.toast << " " << c.form.passWord;
        EXPECT_EQ(screen->passWordField()->text(), c.form.passWord) << "the form keeps what was typed";
    }
    // No overlay was raised in any row, so no attempt got as far as sending. The second that
    // follows gives a stray request time to reach the server before the count is read.
    EXPECT_TRUE(platform::ProgressHUD::history().empty());
    advance(1);
    EXPECT_TRUE(requestsTo("/wapi/register/register").empty());
}

TEST_F(RegistrationTest, TheAgreementBoxWithdrawsAndGivesConsentByTurns)
{
    // A refusal is enough here: its message shows that the request went out and was answered,
    // while the screen stays in place.
    server().server().setReply("GET", "/wapi/register/register",
                               SampleReply::json(Json{{"errcode", 5}, {"message", "验证码错误"}}));
    fill({"13900000009", "1234", "secret1", "secret1", "", "", ""});
    platform::finger::tap(tagged(11));
    EXPECT_FALSE(screen->isAgreed());
    // The button's selected state is the reverse of the consent: selected means not agreed.
    EXPECT_TRUE(tagged(11).isSelected());
    platform::finger::tap(tagged(10));
    EXPECT_EQ(platform::Toast::history().back(), "请同意《Vellin者用户服务协议》");

    platform::finger::tap(tagged(11));
    EXPECT_TRUE(screen->isAgreed());
    tapAndWait(10);
    EXPECT_EQ(requestsTo("/wapi/register/register").size(), 1u);
    EXPECT_EQ(platform::Toast::history().back(), "验证码错误");
}

// The box a user reads: a tick while the form counts the agreement given, an empty ring while not.
TEST_F(RegistrationTest, TheAgreementBoxShowsATickWhileAgreedAndAnEmptyRingWhileNot)
{
    fill({"13900000009", "1234", "secret1", "secret1", "", "", ""});
    // The tap at the end of each round flips the box into the state the next round expects. The
    // middle round also submits, to show that the picture and the form's own check agree.
    for (const bool agreed : {true, false, true}) {
        EXPECT_EQ(screen->isAgreed(), agreed);
        EXPECT_EQ(tickLookOf(pictureOf(tagged(11))), agreed ? ArtLook::Ticked : ArtLook::EmptyRing) << agreed;
        if (!agreed) {
            platform::finger::tap(tagged(10));
            EXPECT_EQ(platform::Toast::history().back(), "请同意《Vellin者用户服务协议》") << "the empty ring means not agreed";
        }
        platform::finger::tap(tagged(11));
    }
}

TEST_F(RegistrationTest, TheUserTypeSetsTitleBlocksAndPlaceholderAndKeepsWhatWasTyped)
{
    // Venue comes up twice, first after the default type and then after trainer, so the layout is
    // checked in both directions and not just on the first switch.
    const struct {
        int tag;
        const char* title;
        bool venue;
        const char* placeholder;
    } cases[] = {{102, "场馆注册", true, "输入运营者手机号码"},
                 {101, "教练注册", false, "输入手机号码"},
                 {102, "场馆注册", true, "输入运营者手机号码"},
                 {100, "个人注册", false, "输入手机号码"}};
    fill({"13900000009", "1234", "secret1", "secret1", "", "", "v@x.cn"});
    for (const auto& c : cases) {
        platform::finger::tap(tagged(c.tag));
        EXPECT_EQ(screen->typeNum(), c.tag - 100);
        EXPECT_EQ(screen->textLabel()->text(), c.title);
        for (int tag : {100, 101, 102})
            EXPECT_EQ(tagged(tag).isSelected(), tag == c.tag) << c.tag << " " << tag;
        EXPECT_EQ(screen->jg_infoView()->isHidden(), !c.venue) << c.tag;
        EXPECT_EQ(screen->dsf_dlView()->isHidden(), c.venue) << c.tag;
        // The venue block pushes the common fields down by 162 points, from 70 to 232.
        EXPECT_EQ(screen->zhuce_infoView()->frame().y(), c.venue ? 232 : 70) << c.tag;
        EXPECT_EQ(screen->smsCode()->phoneField()->placeholder(), c.placeholder);
        EXPECT_EQ(screen->smsCode()->phoneField()->text(), "13900000009");
        EXPECT_EQ(screen->emailField()->text(), "v@x.cn");
    }
}

TEST_F(RegistrationTest, EditingAFieldScrollsItIntoViewAndATapScrollsBack)
{
    // The fields are one row of 54 apart, so a person's offsets run 0, 54, 108, 162. Each venue
    // offset is the same field's value plus 174: the code field, for example, goes from 54 to 228.
    // The e-mail field belongs to the venue block and has an offset of its own.
    struct Case {
        int type;
        std::shared_ptr<platform::TextField> field;
        double offset;
    } cases[] = {
        {0, screen->smsCode()->phoneField(), 0},   {0, screen->smsCode()->codeField(), 54},
        {1, screen->passWordField(), 108},         {0, screen->passWordFieldAg(), 162},
        {2, screen->smsCode()->phoneField(), 174}, {2, screen->smsCode()->codeField(), 228},
        {2, screen->passWordField(), 282},         {2, screen->passWordFieldAg(), 336},
        {2, screen->emailField(), 120},
    };
    for (const auto& c : cases) {
        platform::finger::tap(tagged(100 + c.type));
        // Starts from an offset that no field uses. Otherwise the person's phone field, which
        // expects 0, would pass even if nothing had scrolled.
        screen->scrollView()->setContentOffset({0, 7});
        // The tap returns the view that received it, which shows that no other view covers the
        // field at this offset.
        ASSERT_EQ(platform::finger::tap(*c.field), c.field) << c.type << " " << c.field->placeholder();
        ASSERT_TRUE(c.field->isFirstResponder());
        EXPECT_EQ(screen->scrollView()->contentOffset().y, c.offset) << c.type << " " << c.field->placeholder();
        // A tap on the header, away from every field, puts the keyboard away.
        platform::finger::tap(*screen->textLabel());
        EXPECT_FALSE(c.field->isFirstResponder());
        EXPECT_EQ(screen->scrollView()->contentOffset().y, 0);
    }
}

TEST_F(RegistrationTest, OneTapMovesTheTypingToTheNextFieldWhileTheFormIsScrolledUp)
{
    struct Case {
        int type;
        std::shared_ptr<platform::TextField> from;
        std::string typedFirst;
        std::shared_ptr<platform::TextField> to;
        std::string typedNext;
    } cases[] = {
        {0, screen->smsCode()->codeField(), "123456", screen->passWordField(), "abc123"},
        {0, screen->passWordField(), "abc123", screen->passWordFieldAg(), "abc123"},
        {2, screen->smsCode()->codeField(), "654321", screen->passWordField(), "venue1"},
        {2, screen->passWordField(), "venue1", screen->passWordFieldAg(), "venue1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.from->placeholder() + " to " + c.to->placeholder());
        platform::finger::tap(tagged(100 + c.type));
        // The password fields take part in several rows, so both ends are emptied first; the typed
        // text could otherwise mix with that of an earlier row.
        c.from->setText("");
        c.to->setText("");
        ASSERT_TRUE(platform::finger::type(*c.from, c.typedFirst));
        // Without a scrolled form the tap below would not cover the case this test is for, where
        // the field moves while it is being tapped.
        ASSERT_GT(screen->scrollView()->contentOffset().y, 0) << "the form is up for the keyboard";
        // Ending the editing scrolls the form back down under the finger; the tap is still the field's.
        EXPECT_EQ(platform::finger::tap(*c.to), c.to);
        EXPECT_TRUE(c.to->isFirstResponder());
        // Types into whichever field has the keyboard, not into a named one, so the text can land
        // in c.to only if the single tap moved the editing there.
        EXPECT_TRUE(platform::finger::typeOnKeyboard(c.typedNext));
        EXPECT_EQ(c.to->text(), c.typedNext);
        EXPECT_EQ(c.from->text(), c.typedFirst);
        if (&c == &cases[0])
            shot("register_typing");
        // Puts the keyboard away, so that the next row starts from a form at rest.
        platform::finger::tap(*screen->textLabel());
    }
}

TEST_F(RegistrationTest, RegistersAPersonWithATextedCodeWhoCanThenLogIn)
{
    platform::finger::type(*screen->smsCode()->phoneField(), "13900000001");
    platform::finger::tap(*screen->smsCode()->codeBut());
    // The countdown on the code button begins once the request for a code has been answered, so
    // from here on the server has a code to read back.
    ASSERT_TRUE(runUntil([&] { return screen->smsCode()->isCounting(); }));
    // Codes are filed under the calling code and the phone joined by a dash, the same form that
    // the register query sends.
    const std::string code = codes->issuedCode("86-13900000001", 0);
    ASSERT_EQ(code.size(), 6u);
    fill({"13900000001", code, "k&f=密码1", "k&f=密码1", "", "", ""});
    platform::finger::tap(tagged(10));
    ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<QXGeRenInfoViewController>(top(0)) != nullptr; }));

    const auto sent = requestsTo("/wapi/register/register");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    // Each value escaped on its own: the password's "&" and "=" cannot add a parameter.
    EXPECT_EQ(sent[0].query, "phoneNum=86-13900000001&codeNum=" + code
                                 + "&passWord=k%26f%3D%E5%AF%86%E7%A0%811&type=0");
    EXPECT_EQ(platform::Toast::history().back(), "注册成功！");
    // The escaped password must not turn up in the log, which would happen if the full request
    // address were written there.
    EXPECT_FALSE(platform::Log::capturedContains("k%26f"));

    auto form = std::dynamic_pointer_cast<QXGeRenInfoViewController>(top(0));
    EXPECT_TRUE(form->isLog());
    // The onboarding form is pushed on top and nothing is removed: login, registration and form
    // lie in that order. The return to the login screen further down depends on this.
    const auto& below = stack(0)->viewControllers();
    ASSERT_GE(below.size(), 3u);
    EXPECT_EQ(below[below.size() - 2], screen);
    EXPECT_EQ(below[below.size() - 3], login);

    // Logged in with what the server answered.
    const std::string token = defaults().stringForKey("accessToken");
    EXPECT_FALSE(token.empty());
    // The phone is stored without the "86-" it was sent with.
    EXPECT_EQ(defaults().stringForKey("phone"), "13900000001");
    EXPECT_EQ(defaults().integerForKey("typeNum"), 0);
    const std::string userId = defaults().stringForKey("userId");
    ASSERT_FALSE(userId.empty());
    ASSERT_TRUE(runUntil([&] { return !platform::ChatClient::shared().control().loginUsernames().empty(); }));
    EXPECT_EQ(platform::ChatClient::shared().control().loginUsernames().back(), userId);
    // Matches on the new token, so a user info request made before the registration cannot satisfy
    // the wait.
    ASSERT_TRUE(runUntil([&] {
        for (const auto& request : requestsTo("/wapi/user/userInfo"))
            if (request.queryValue("accessToken") == token)
                return true;
        return false;
    }));

    // The same phone and password now log in, and the phone cannot be registered twice.
    stack(0)->popToViewControllerAnimated(login, false);
    fillIn(*login, "13900000001", "k&f=密码1");
    EXPECT_EQ(tapAndAwaitToast(*login, 10), "登录成功！");
    EXPECT_EQ(defaults().stringForKey("userId"), userId);
}

TEST_F(RegistrationTest, EachUserTypeSendsItsQueryAndOpensItsOnboardingForm)
{
    // The query is compared as a whole string, which fixes the order of the parameters as well as
    // their values. A person and a trainer send four parameters; a venue adds three.
    struct Case {
        int type;
        std::string query;
        std::function<bool(const std::shared_ptr<platform::ViewController>&)> isItsForm;
    } cases[] = {
        {0, "phoneNum=86-13900000009&codeNum=1234&passWord=secret1&type=0",
         [](const auto& top) {
             auto form = std::dynamic_pointer_cast<QXGeRenInfoViewController>(top);
             return form && form->isLog();
         }},
        {1, "phoneNum=86-13900000009&codeNum=1234&passWord=secret1&type=1",
         [](const auto& top) {
             auto form = std::dynamic_pointer_cast<QXJiaoLianInfoViewController>(top);
             return form && form->isLog();
         }},
        // The venue sends its country's id, and its city's name.
        {2, "phoneNum=86-13900000009&codeNum=1234&passWord=secret1&type=2&countries=3&city=%E5%9C%A3%20%E4%BF%9D%E7%BD%97"
            "&email=v%2Bx%40y.cn",
         [](const auto& top) {
             auto form = std::dynamic_pointer_cast<QXQiYeInfoViewController>(top);
             return form && form->isLog();
         }},
    };
    for (const auto& c : cases) {
        server().server().setReply("GET", "/wapi/register/register", SampleReply::json(acceptedReply(c.type)));
        platform::finger::tap(tagged(100 + c.type));
        fill({"13900000009", "1234", "secret1", "secret1", "", "", "v+x@y.cn"});
        // Must follow fill(), which blanks the country and the city. The city is handed over
        // through the callback directly, without opening the city list.
        if (c.type == 2) {
            ASSERT_FALSE(chooseVenueCountry(3).is_null());
            screen->getCityName(Json{{"cityNum", "圣 保罗"}, {"id", 77}});
        }
        tapAndWait(10);
        EXPECT_TRUE(c.isItsForm(top(0))) << c.type;
        EXPECT_EQ(requestsTo("/wapi/register/register").back().query, c.query);
        // The eight login-state keys, from the payload.
        const Json info = acceptedReply(c.type)["data"]["userInfo"];
        EXPECT_EQ(defaults().stringForKey("accessToken"), "new-token");
        for (const char* key : {"name", "headUrl", "nickname", "sign", "phone", "userId"})
            EXPECT_EQ(defaults().stringForKey(key), platform::stringValue(info[key])) << key;
        EXPECT_EQ(defaults().integerForKey("typeNum"), c.type);
        EXPECT_EQ(platform::Toast::history().back(), "注册成功！");
        // Ends the login state of this round, so the token check in the next one can pass only if
        // that registration wrote it.
        defaults().setString("accessToken", "");
        // Brings the same registration screen back to the top for the next type.
        stack(0)->popToViewControllerAnimated(screen, false);
    }
}

TEST_F(RegistrationTest, SwitchingBackFromVenueSendsTheShortQuery)
{
    server().server().setReply("GET", "/wapi/register/register", SampleReply::json(acceptedReply(1)));
    platform::finger::tap(tagged(102));
    fill({"13900000009", "1234", "secret1", "secret1", "", "", "v@y.cn"});
    // Country, city and e-mail are all set before the type changes, so the short query below shows
    // that the type alone decides what is sent, not whether the venue fields hold something.
    ASSERT_FALSE(chooseVenueCountry(2).is_null());
    screen->getCityName(Json{{"cityNum", "深圳"}});
    platform::finger::tap(tagged(101));
    tapAndWait(10);
    EXPECT_EQ(requestsTo("/wapi/register/register").back().query,
              "phoneNum=86-13900000009&codeNum=1234&passWord=secret1&type=1");
    EXPECT_TRUE(std::dynamic_pointer_cast<QXJiaoLianInfoViewController>(top(0)));
}

TEST_F(RegistrationTest, TheVenueCountryAndTheCallingCodeAreSeparateChoices)
{
    platform::finger::tap(tagged(102));
    // No city list before a country.
    platform::finger::tap(*screen->catyField());
    advance(1);
    EXPECT_EQ(top(0), screen);
    EXPECT_EQ(platform::Toast::history().back(), "请选择国家");
    EXPECT_FALSE(screen->catyField()->isFirstResponder());

    // Stands in for a city chosen earlier, to show that picking a country leaves the city text as
    // it is.
    screen->catyField()->setText("旧城");
    const Json country = chooseVenueCountry(3);
    ASSERT_FALSE(country.is_null());
    ASSERT_EQ(top(0), screen);
    EXPECT_EQ(screen->gjTextField()->text(), platform::stringValue(country["name"]));
    EXPECT_EQ(screen->CountryId(), platform::stringValue(country["id"]));
    EXPECT_EQ(screen->catyField()->text(), "旧城") << "the city stays";
    EXPECT_EQ(screen->smsCode()->countriesLabel()->text(), "+86");
    // The label shows the calling code with a plus sign, while the value kept for the query has
    // none, as in "86-13900000009".
    EXPECT_EQ(screen->smsCode()->CountryStr(), "86");

    platform::finger::tap(*screen->gjTextField());
    advance(1);
    auto again = std::dynamic_pointer_cast<QXChooseCountryViewController>(top(0));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->chooseNum(), 3) << "the chosen country is marked";
    stack(0)->popViewControllerAnimated(false);

    platform::finger::tap(*screen->catyField());
    advance(1);
    auto cities = std::dynamic_pointer_cast<QXCityViewController>(top(0));
    ASSERT_TRUE(cities);
    // The city list is opened for the id of the country picked above, not for its name.
    EXPECT_EQ(cities->idStr(), "3");
    stack(0)->popViewControllerAnimated(false);

    // The calling code, chosen from the phone row, leaves the venue's country alone.
    platform::finger::tap(tagged(13));
    advance(1);
    auto codePicker = std::dynamic_pointer_cast<QXChooseCountryViewController>(top(0));
    ASSERT_TRUE(codePicker);
    // The same picker class serves both choices. Here it marks entry 0 although the venue country
    // stands at 3, so the two marks are kept apart.
    EXPECT_EQ(codePicker->chooseNum(), 0);
    codePicker->tableView()->scrollToRowAtIndexPath({0, 5}, platform::TableViewScrollPosition::Top, false);
    platform::finger::tap(*codePicker->tableView()->cellForRowAtIndexPath({0, 5}));
    advance(1);
    const std::string number = platform::stringValue(codePicker->dataArr()[5]["number"]);
    EXPECT_EQ(screen->smsCode()->countriesLabel()->text(), number);
    EXPECT_EQ(screen->CountryId(), "3");
    EXPECT_EQ(screen->gjTextField()->text(), platform::stringValue(country["name"]));
}

TEST_F(RegistrationTest, ARefusalOrAFailedConnectionWritesNothingAndKeepsTheForm)
{
    // Only a reply with an error code of its own shows the server's message. An HTTP 500 page and
    // a JSON object without errcode both end in the general connection toast; a missing errcode is
    // not taken as success.
    struct Case {
        SampleReply reply;
        std::string toast;
    } cases[] = {
        {SampleReply::json(Json{{"errcode", 2}, {"message", "该手机号码已注册"}}), "该手机号码已注册"},
        {SampleReply::text("<html>oops</html>", 500, "text/html"), "访问出错，或者没有网络!"},
        {SampleReply::json(Json{{"message", "no code"}}), "访问出错，或者没有网络!"},
    };
    for (const auto& c : cases) {
        server().server().setReply("GET", "/wapi/register/register", c.reply);
        fill({"13900000009", "1234", "secret1", "secret1", "", "", ""});
        tapAndWait(10);
        EXPECT_EQ(platform::Toast::history().back(), c.toast);
        EXPECT_EQ(top(0), screen);
        // The test starts logged out, so an empty token shows that the refused attempt stored
        // nothing.
        EXPECT_EQ(defaults().stringForKey("accessToken"), "");
        EXPECT_EQ(screen->passWordField()->text(), "secret1");
    }
}

TEST_F(RegistrationTest, ASecondTapWhileRegisteringSendsNothing)
{
    SampleReply held = SampleReply::json(acceptedReply(0));
    // Holding the reply keeps the first registration in progress for as long as the test needs, so
    // the second tap falls within it whatever the timing.
    held.holdUntilReleased = true;
    server().server().setReply("GET", "/wapi/register/register", held);
    fill({"13900000009", "1234", "secret1", "secret1", "", "", ""});
    platform::finger::tap(tagged(10));
    // Waits until the server has the request, so that the second tap comes after it was sent.
    ASSERT_TRUE(runUntil([&] { return requestsTo("/wapi/register/register").size() == 1; }));
    // The overlay aside, the screen itself ignores the second tap.
    screen->onClick(tagged(10));
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<QXGeRenInfoViewController>(top(0)) != nullptr; }));
    // Leaves time for a second request or a second form to show up before both are ruled out.
    advance(1);
    EXPECT_EQ(requestsTo("/wapi/register/register").size(), 1u);
    EXPECT_EQ(stack(0)->viewControllers().back(), top(0));
    EXPECT_EQ(stack(0)->viewControllers()[stack(0)->viewControllers().size() - 2], screen) << "one form opened";
}

TEST_F(RegistrationTest, TheAgreementLinkOpensTheAgreementPageAndLoginGoesBack)
{
    platform::finger::tap(tagged(15));
    advance(1);
    auto page = std::dynamic_pointer_cast<QXWebViewController>(top(0));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titStr(), "Vellin者用户服务协议");
    EXPECT_EQ(page->url(), QXServer::url("/wapi/homepage/agreement"));
    stack(0)->popViewControllerAnimated(false);

    // "登录" and the back button both go back to the screen that opened registration.
    for (int tag : {12, 1}) {
        // The new screen is pushed on whatever is on top, here another registration screen, so
        // going back has to lead to the actual opener and not to a login screen.
        const auto opener = top(0);
        auto again = std::make_shared<QXRegisteredViewController>();
        stack(0)->pushViewController(again, false);
        // Reassigned so that tagged() searches the new screen and not the one beneath it.
        screen = again;
        platform::finger::tap(tag == 1 ? *screen->fhBut() : tagged(tag));
        advance(1);
        EXPECT_EQ(top(0), opener) << tag;
    }
}

TEST_F(RegistrationTest, ASocialLoginReturnsToTheScreenThatWantedALoginOrToTheRoot)
{
    auto kit = platform::ShareKit::shared().control();
    const platform::ShareUser user{"张三", "http://127.0.0.1:9/a.png", "uid-1", "tk"};

    // Opened through a login screen that a screen asked for.
    auto wanting = std::make_shared<QXLogViewController>();
    stack(0)->pushViewController(wanting, false);
    auto viaLogin = std::make_shared<QXLoginViewController>();
    // The wanted screen is passed from login to registration, so a successful social login has to
    // leave both of them and land on it.
    viaLogin->setFhController(wanting);
    stack(0)->pushViewController(viaLogin, false);
    platform::finger::tap(button(*viaLogin, 11));
    advance(1);
    screen = std::dynamic_pointer_cast<QXRegisteredViewController>(top(0));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->fhController(), wanting);
    // The kit's answer has to be ready before the tap that asks for it. It is set again for the
    // second login below.
    kit.setNextUserInfo(platform::ShareResponseState::Success, user);
    platform::finger::tap(tagged(20));
    ASSERT_TRUE(runUntil([&] { return top(0) == wanting; }));
    EXPECT_EQ(sessionUser(defaults().stringForKey("accessToken")), "10004");
    EXPECT_EQ(requestsTo("/wapi/user/third_partyLogin").back().queryValue("type"), "0");

    // Opened with no screen to return to.
    defaults().setString("accessToken", "");
    screen = std::make_shared<QXRegisteredViewController>();
    stack(0)->pushViewController(screen, false);
    // The social login sends the chosen user type too: the default sent 0 above, and trainer sends
    // 1 here.
    platform::finger::tap(tagged(101));
    kit.setNextUserInfo(platform::ShareResponseState::Success, user);
    platform::finger::tap(tagged(20));
    // With no screen handed on, the login falls back to the first controller of the stack.
    ASSERT_TRUE(runUntil([&] { return top(0) == stack(0)->viewControllers().front(); }));
    EXPECT_EQ(requestsTo("/wapi/user/third_partyLogin").back().queryValue("type"), "1");
}

// The sample server's side: a code proves the phone once, and a taken phone is refused.
TEST_F(RegistrationTest, TheSampleServerRegistersOnlyWithAFreshCodeAndAFreePhone)
{
    // Built on the same codes as the fixture's service, so codes issued through the helper below
    // are valid here. The handle allows the handler to be called without the network.
    auto registration = sampleserver::SampleRegistration::install(server().server(), codes);
    // Fills in both the raw query and its parsed pairs, as a request that comes through the server
    // would have them, and returns the reply body as JSON.
    const auto ask = [&](const std::string& query) {
        SampleRequest request;
        request.method = "GET";
        request.path = "/wapi/register/register";
        request.query = query;
        request.queryPairs = platform::parseQuery(query, true);
        return Json::parse(registration->registerAccount(request).body);
    };
    const auto issue = [&](const std::string& phone) {
        SampleRequest request;
        request.method = "GET";
        request.query = "type=0&phoneNum=" + phone;
        request.queryPairs = platform::parseQuery(request.query, true);
        codes->sendCode(request);
        return codes->issuedCode(phone, 0);
    };

    std::string code = issue("86-13900000002");
    // Seven characters, one of them a letter, can never equal an issued six-digit code by chance.
    EXPECT_NE(ask("phoneNum=86-13900000002&codeNum=000000x&passWord=pw1234&type=0")["errcode"], 0) << "wrong code";
    EXPECT_NE(ask("phoneNum=86-13900000002&codeNum=" + code + "&passWord=pw1234&type=2")["errcode"], 0)
        << "a venue without its country, city and e-mail";
    // The refused attempts did not spend the code.
    const Json accepted = ask("phoneNum=86-13900000002&codeNum=" + code + "&passWord=pw1234&type=0");
    ASSERT_EQ(accepted["errcode"], 0);
    EXPECT_FALSE(platform::stringValue(accepted["data"]["accessToken"]).empty());
    EXPECT_EQ(accepted["data"]["userInfo"]["phone"], "13900000002");
    EXPECT_EQ(accepted["data"]["userInfo"]["type"], 0);
    // By now the code is spent and the phone is taken as well. The next step therefore asks for a
    // fresh code, so that the refusal there can come only from the taken phone.
    EXPECT_NE(ask("phoneNum=86-13900000002&codeNum=" + code + "&passWord=pw1234&type=0")["errcode"], 0) << "used up";

    code = issue("86-13900000002");
    EXPECT_NE(ask("phoneNum=86-13900000002&codeNum=" + code + "&passWord=pw1234&type=0")["errcode"], 0) << "taken";
    code = issue("86-13800000001");
    EXPECT_NE(ask("phoneNum=86-13800000001&codeNum=" + code + "&passWord=pw1234&type=0")["errcode"], 0)
        << "a sample account's phone is taken too";
}

} // namespace
