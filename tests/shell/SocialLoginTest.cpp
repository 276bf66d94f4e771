/*
 * Drives third-party login from the login screen's platform buttons through the share kit to the
 * server and on to the chat client, checking what each stage received. The kit and the server are
 * steered from the test: a test sets the next kit answer or server reply, taps a button by its
 * tag, waits for the toast, then reads back the recorded requests and stored defaults. Settings
 * have to be in place before launch(), and an open login screen is needed before any tap.
 */
#include "tests/shell/LoginTest.h"

#include "platform/foundation/Log.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ShareKit.h"
#include "platform/services/ShareKitControl.h"
#include "platform/services/SharePlatformType.h"
#include "tools/placeholders/Art.h"

#include <map>

using platform::Json;
using platform::ShareResponseState;
using platform::ShareUser;

namespace {

class SocialLoginTest : public LoginTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the values written below are the last ones in place when
        // a test calls launch().
        LoginTest::SetUp();
        for (const char* key : {"share_app_key", "qq_app_id", "qq_app_key", "weibo_app_key", "weibo_app_secret",
                                "oauth_redirect_uri", "wechat_app_id", "wechat_app_secret", "facebook_api_key",
                                "facebook_app_secret", "twitter_consumer_key", "twitter_consumer_secret"})
            platform::Settings::set(key, "set");
    }
    platform::ShareKitControl kit() { return platform::ShareKit::shared().control(); }
};

TEST_F(SocialLoginTest, EachPlatformLogsInThroughTheKitAndTheServer)
{
    launch();
    // The screen under the login is kept, so that each pass can prove that a successful login
    // returns to it.
    auto opener = top(0);
    const struct {
        // Three separate numberings meet here: the button's tag, the code the kit records and the
        // word the server gets. Tapping 20, for example, must ask the kit for 998 and send "qq".
        int tag;
        int kitCode;
        const char* platformType;
    } cases[] = {{20, 998, "qq"}, {21, 1, "weibo"}, {22, 997, "weixin"}, {23, 10, "facebook"}, {24, 11, "twitter"}};
    for (const auto& c : cases) {
        auto login = openLogin();
        ASSERT_TRUE(login) << c.tag;
        // The nickname must not be able to add a parameter of its own.
        const ShareUser user{"张 三&openId=1", "http://img.example/a b.png", "uid-" + std::to_string(c.tag), "tk-secret"};
        // The answer has to be set before the tap that uses it. Its uid carries the tag, such as
        // "uid-20", so an answer left from the previous platform would fail the openId comparison.
        kit().setNextUserInfo(ShareResponseState::Success, user);
        EXPECT_EQ(tapAndAwaitToast(*login, c.tag), "登录成功！") << c.tag;
        advance(1);
        EXPECT_EQ(top(0), opener) << c.tag;
        EXPECT_EQ(kit().userInfoRequests().back(), c.kitCode);

        // Earlier passes leave their requests in the list, so only the last one belongs to this
        // tap.
        const auto sent = requestsTo("/wapi/user/third_partyLogin").back();
        const platform::QueryPairs expected{{"type", "0"},           {"userName", user.nickname}, {"headUrl", user.icon},
                                            {"openId", user.uid},    {"token", "tk-secret"},     {"PlatformType", c.platformType}};
        // Comparing the whole set of pairs also catches a parameter too many: the "&openId=1" in
        // the nickname has to come back inside userName.
        EXPECT_EQ(sent.queryPairs, expected) << c.tag;
        EXPECT_EQ(sessionUser(defaults().stringForKey("accessToken")), "10004") << "a session the server opened";
        EXPECT_EQ(defaults().stringForKey("userId"), "10004");
        defaults().setString("accessToken", ""); // log out for the next platform
    }
    // One chat login per pass, under the server's user id and not the kit's uid; a repeated chat
    // login would make the list longer than five.
    EXPECT_EQ(platform::ChatClient::shared().control().loginUsernames(), std::vector<std::string>(5, "10004"));
    for (const auto& line : platform::Log::captured())
        EXPECT_EQ(line.find("tk-secret"), std::string::npos) << line;
}

// A person taps the button whose picture shows a platform's mark and expects that platform's
// login: the words the art draws for each button's picture name the platform its tap asks for.
TEST_F(SocialLoginTest, EachButtonLogsInThroughThePlatformItsPictureShows)
{
    // Keyed by the code the kit records, because that is what a tap is judged by, not by the
    // button's tag.
    const std::map<int, std::string> markOf = {{platform::SharePlatformTypeQQ, "QQ"},
                                               {platform::SharePlatformTypeSinaWeibo, "微博"},
                                               {platform::SharePlatformTypeWechat, "微信"},
                                               {platform::SharePlatformTypeFacebook, "f"},
                                               {platform::SharePlatformTypeTwitter, "t"}};
    // The platform buttons a person sees, by the picture each shows.
    auto shown = [](QXLoginViewController& login) {
        // Two buttons with the same picture share one entry, so a duplicated picture makes the
        // size check below fail.
        std::map<std::string, std::shared_ptr<platform::Button>> buttons;
        for (const auto& button :
             platform::finger::findViewsOfType<platform::Button>(*login.view(), platform::finger::Search::VisibleOnly)) {
            const auto picture = button->backgroundImageForState(platform::ControlStateNormal);
            if (picture && picture->name().starts_with("dsf_but_"))
                buttons[picture->name()] = button;
        }
        return buttons;
    };
    launch();
    auto login = openLogin();
    ASSERT_TRUE(login);
    // Names are kept instead of buttons, because each pass after the first works on a newly opened
    // login screen with its own buttons.
    std::vector<std::string> pictures;
    for (const auto& [picture, button] : shown(*login))
        pictures.push_back(picture);
    ASSERT_EQ(pictures.size(), markOf.size()) << "a button for every platform";
    for (const auto& picture : pictures) {
        if (!login)
            login = openLogin();
        ASSERT_TRUE(login) << picture;
        // A picture absent from this screen yields a null button here, which the next assertion
        // stops on.
        const auto button = shown(*login)[picture];
        ASSERT_TRUE(button) << picture;
        const art::Picture* drawn = art::find(picture);
        ASSERT_TRUE(drawn) << picture;
        // The count taken before the tap proves that the last recorded request came from this tap
        // and not from an earlier pass.
        const size_t asked = kit().userInfoRequests().size();
        EXPECT_EQ(tapAndAwaitToast(*login, button->tag()), "登录成功！") << picture;
        ASSERT_EQ(kit().userInfoRequests().size(), asked + 1) << picture;
        const auto platformAsked = markOf.find(kit().userInfoRequests().back());
        ASSERT_NE(platformAsked, markOf.end()) << picture;
        EXPECT_EQ(drawn->label, platformAsked->second) << picture << " shows " << drawn->label;
        defaults().setString("accessToken", ""); // log out for the next platform
        login = nullptr;
    }
}

TEST_F(SocialLoginTest, ACoachSendsTypeOne)
{
    launch();
    auto login = openLogin();
    // The role is chosen before the platform is tapped; without this tap the same login sends type
    // "0".
    platform::finger::tap(button(*login, 101));
    EXPECT_EQ(tapAndAwaitToast(*login, 22), "登录成功！");
    EXPECT_EQ(requestsTo("/wapi/user/third_partyLogin").back().queryValue("type"), "1");
}

TEST_F(SocialLoginTest, AKitFailureOrCancelSendsNothing)
{
    launch();
    auto login = openLogin();
    // Both outcomes give the same toast and leave the same login screen on top, so one screen
    // serves both rounds.
    for (auto state : {ShareResponseState::Fail, ShareResponseState::Cancel}) {
        kit().setNextUserInfo(state);
        EXPECT_EQ(tapAndAwaitToast(*login, 20), "登录失败！");
        EXPECT_EQ(top(0), login);
    }
    // This has to come before the last tap below, which succeeds and does send a request.
    EXPECT_TRUE(requestsTo("/wapi/user/third_partyLogin").empty());
    EXPECT_EQ(defaults().stringForKey("accessToken"), "");

    // The screen is free again for the next try.
    EXPECT_EQ(tapAndAwaitToast(*login, 20), "登录成功！");
}

TEST_F(SocialLoginTest, AServerRefusalShowsItsMessageAndStoresNothing)
{
    launch();
    auto login = openLogin();
    // The kit step still succeeds here, so the refusal comes from the server, and its own message
    // is the toast instead of the general failure text.
    server().server().setReply("GET", "/wapi/user/third_partyLogin",
                               sampleserver::SampleReply::json(Json{{"errcode", 4}, {"message", "授权已过期"}}));
    EXPECT_EQ(tapAndAwaitToast(*login, 21), "授权已过期");
    EXPECT_EQ(top(0), login);
    EXPECT_EQ(defaults().stringForKey("accessToken"), "");
    EXPECT_TRUE(platform::ChatClient::shared().control().loginUsernames().empty());
}

TEST_F(SocialLoginTest, VenuesCannotReachThePlatformButtons)
{
    launch();
    auto login = openLogin();
    platform::finger::tap(button(*login, 102));
    for (int tag = 20; tag <= 24; ++tag)
        platform::finger::tap(button(*login, tag));
    // Time moves on before the checks, so that a request started with a delay would be counted
    // too.
    advance(1);
    EXPECT_TRUE(kit().userInfoRequests().empty());
    EXPECT_TRUE(platform::finger::findViewsWithText(*login->view(), "第三方授权登录", platform::finger::Search::VisibleOnly).empty());
}

} // namespace
