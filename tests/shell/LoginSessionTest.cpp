/*
 * Tests the step after the server has accepted a login, without a login screen: QXLoginSession
 * turns the reply into stored keys, logs in to chat and fetches the user. The fixture registers
 * chat, installs the sample accounts and records the loginStateChange notifications. Chat failures
 * are queued with failNextLogin() before the login they should hit, and the tests then drain the
 * main loop to deliver the result and advance the clock by kChatRetryPause to let a retry run. The
 * app's own login and the chat login are separate, so a chat failure must leave the stored token
 * alone.
 */
#include "account/QXLoginSession.h"
#include "tests/support/AppTest.h"
#include "tools/sampleserver/SampleAccounts.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"

#include <optional>

using platform::Json;

namespace {

// The order in which loginState() returns its pairs. typeNum is the odd one: its value comes from
// the payload key type.
const char* const kStateKeys[] = {"accessToken", "name", "headUrl", "nickname", "sign", "phone", "userId", "typeNum"};

// Holds what the tests share: a registered chat client, the sample accounts and a record of login
// state changes.
class LoginSessionTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        chat().registerSDKWithAppKeyApnsCertName("qx#app", "qvo_2");
        sampleserver::installSampleAccounts(server().server());
        // The observer keeps the flag carried by the notification, so a list of one true means
        // exactly one notice, and that notice reported a login.
        platform::NotificationCenter::defaultCenter().addObserver(this, "loginStateChange", [this](const platform::Notification& note) {
            loginStateChanges.push_back(platform::boolObject(note));
        });
    }
    platform::ChatClient& chat() { return platform::ChatClient::shared(); }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }
    // Both arguments are Json, so a test can pass nullptr to get an explicit null, which is a
    // different case from leaving the key out.
    static Json payload(Json accessToken, Json userInfo) { return Json{{"accessToken", accessToken}, {"userInfo", userInfo}}; }
    // The app logged in as the user, the chat login left to the test.
    void loggedInAs(const std::string& userId)
    {
        defaults().setString("accessToken", "tok");
        defaults().setString("userId", userId);
    }

    // In order of arrival; it stays empty as long as chat reports no change.
    std::vector<bool> loginStateChanges;
};

// Every key has a value even when the reply lacks it, so readers of the defaults find empty text
// instead of a hole.
TEST_F(LoginSessionTest, TheEightKeysComeInOrderWithMissingAndNullAsEmptyText)
{
    const Json full = payload("T1", Json{{"name", "张三"}, {"headUrl", "http://h/1.png"}, {"nickname", "小龙"}, {"sign", "练"},
                                         {"phone", "138"}, {"userId", "10001"}, {"type", 1}});
    // Mixes the two kinds of gap: name is an explicit null, headUrl and others are missing. The
    // type is the text 2 here and the number 1 in the full payload.
    const Json sparse = payload(nullptr, Json{{"name", nullptr}, {"userId", "7"}, {"type", "2"}});
    const struct {
        const char* name;
        Json payload;
        std::vector<Json> values;
    } cases[] = {
        {"full", full, {"T1", "张三", "http://h/1.png", "小龙", "练", "138", "10001", 1}},
        {"null and missing", sparse, {"", "", "", "", "", "", "7", "2"}},
        {"no user at all", Json{{"accessToken", "T3"}}, {"T3", "", "", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        const auto state = QXLoginSession::loginState(c.payload);
        ASSERT_EQ(state.size(), 8u) << c.name;
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(state[i].first, kStateKeys[i]) << c.name;
            EXPECT_EQ(state[i].second, c.values[i]) << c.name << " " << kStateKeys[i];
        }
    }

    // Stores the payload with the gaps, since that is where a key could be skipped instead of
    // written.
    QXLoginSession::storeLoginState(sparse);
    defaults().resetForTesting(); // read back from the file: the state was synchronised
    EXPECT_EQ(defaults().objectForKey("name"), Json(""));
    EXPECT_EQ(defaults().stringForKey("userId"), "7");
    // The type was stored from the text 2, and reading it as an integer still gives 2.
    EXPECT_EQ(defaults().integerForKey("typeNum"), 2);
}

// Guards against a mix of two users in the defaults after a change of account.
TEST_F(LoginSessionTest, ASecondUserReplacesEveryKeyOfTheFirst)
{
    // The first user fills all eight keys, so a value left over from this login would be seen
    // below.
    QXLoginSession::storeLoginState(payload("T1", Json{{"name", "张三"}, {"headUrl", "h"}, {"nickname", "n"}, {"sign", "s"},
                                                        {"phone", "138"}, {"userId", "10001"}, {"type", 2}}));
    defaults().setString("accessToken", ""); // logout keeps the rest
    QXLoginSession::storeLoginState(payload("T2", Json{{"name", "李四"}, {"userId", "10002"}, {"type", 0}}));
    // The second payload names just four of the eight keys. The others must turn to empty text:
    // headUrl, for example, goes from h to nothing.
    for (const char* key : kStateKeys) {
        const Json expected = std::string(key) == "accessToken" ? Json("T2")
            : std::string(key) == "name"                        ? Json("李四")
            : std::string(key) == "userId"                      ? Json("10002")
            : std::string(key) == "typeNum"                     ? Json(0)
                                                                : Json("");
        EXPECT_EQ(defaults().objectForKey(key), expected) << key;
    }
}

// Runs the whole acceptance in one call and checks the order of its parts: the token is stored
// before the user is requested, because that request reads it.
TEST_F(LoginSessionTest, AnAcceptedLoginWritesFirstThenLogsInToChatAndFetchesTheUser)
{
    const auto& person = sampleserver::sampleAccounts().front();
    const std::string token = server().logIn(SampleUser::Person);
    // Getting a token already made a request. Clearing the log lets the test demand exactly one
    // request afterwards.
    server().server().clearLog();
    QXLoginSession::acceptLogin(payload(token, person.userInfo), "登录成功！");
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"登录成功！"});
    EXPECT_EQ(defaults().stringForKey("accessToken"), token);
    // Read before the loop runs, so the chat login has to start inside acceptLogin() and does not
    // wait for the user request.
    EXPECT_EQ(chat().control().loginUsernames(), std::vector<std::string>{"10001"});
    EXPECT_EQ(chat().control().loginPasswords(), std::vector<std::string>{"d8d326785ee26fba3a0ffb1eb03617b5"});

    ASSERT_TRUE(runUntil([&] { return !defaults().dictionaryForKey("QX_userinfo").is_null(); }));
    // The stored user came through the server, so the account's own data is passed through
    // withBaseUrl() before it is compared.
    EXPECT_EQ(defaults().dictionaryForKey("QX_userinfo"), server().server().withBaseUrl(person.userInfo));
    const auto requests = server().server().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/wapi/user/userInfo");
    EXPECT_EQ(requests[0].queryValue("accessToken"), token) << "the new token was written before";

    EXPECT_TRUE(chat().isLoggedIn());
    EXPECT_TRUE(chat().isAutoLoginEnabled());
    // The import has to come before the load, and both are for the user who just logged in.
    EXPECT_EQ(chat().control().databaseLoads(), (std::vector<std::string>{"import 10001", "load 10001"}));
    EXPECT_EQ(loginStateChanges, std::vector<bool>{true});

    // The chat password lives nowhere but in the request to the chat service.
    defaults().synchronize();
    // Goes through the files under the app's home after the defaults were written out, so a stored
    // copy would be found on disk as well.
    for (const auto& path : platform::FileManager::subpaths(home())) {
        const auto bytes = platform::FileManager::readFile(home() + "/" + path);
        if (bytes) {
            EXPECT_EQ(bytes->find("d8d326785ee26fba3a0ffb1eb03617b5"), std::string::npos) << path;
        }
    }
    EXPECT_FALSE(platform::Log::capturedContains("d8d326785ee26fba3a0ffb1eb03617b5"));
}

// Codes 1003 and 1036 tell the user that there is no network; 1002 and 2 stay silent. None of them
// is retried or touches the app's token.
TEST_F(LoginSessionTest, ChatFailuresShowNoNetworkOrNothingAndLeaveTheAppLoggedIn)
{
    const struct {
        int code;
        std::vector<std::string> toasts;
    } cases[] = {{1003, {"没有网络！"}}, {1036, {"没有网络！"}}, {1002, {}}, {2, {}}};
    for (const auto& c : cases) {
        // The toast history is shared by the rounds and has to be emptied, or a silent case would
        // see the toast of the one before.
        platform::Toast::resetForTesting();
        loggedInAs("10001");
        chat().control().failNextLogin(c.code);
        QXLoginSession::loginWithUsernamePassword("10001", "10001");
        platform::RunLoop::main().drain();
        // Two pauses are more than a retry needs, so one that was wrongly planned would have run
        // by now.
        advance(QXLoginSession::kChatRetryPause * 2);
        EXPECT_EQ(platform::Toast::history(), c.toasts) << c.code;
        EXPECT_FALSE(chat().isLoggedIn()) << c.code;
        EXPECT_EQ(defaults().stringForKey("accessToken"), "tok") << c.code;
    }
    // Four cases give four logins, one for each round; a retry would add a fifth.
    EXPECT_EQ(chat().control().loginUsernames(), std::vector<std::string>(std::size(cases), "10001"))
        << "only a time-out is tried again";
    EXPECT_TRUE(loginStateChanges.empty());
    EXPECT_FALSE(chat().isAutoLoginEnabled());
}

// The first attempt uses the given name, later ones the stored user id, and the attempts stop at
// the bound even though chat keeps timing out.
TEST_F(LoginSessionTest, TimeOutsAreRetriedWithTheStoredUserUpToTheBound)
{
    loggedInAs("10001");
    // There are one first attempt and kChatRetryLimit retries, so three failures above the limit
    // leave two unused. The attempts therefore end because of the bound and not because one
    // succeeded.
    for (int i = 0; i < QXLoginSession::kChatRetryLimit + 3; ++i)
        chat().control().failNextLogin(1004);
    // A name that differs from the stored id shows which attempts came from the argument and which
    // from the defaults.
    QXLoginSession::loginWithUsernamePassword("typed", "typed");
    // The clock moves one pause at a time, because the next retry is planned after the previous
    // attempt has failed.
    for (int i = 0; i < QXLoginSession::kChatRetryLimit + 3; ++i)
        advance(QXLoginSession::kChatRetryPause);

    std::vector<std::string> expected{"typed"};
    expected.insert(expected.end(), QXLoginSession::kChatRetryLimit, "10001");
    EXPECT_EQ(chat().control().loginUsernames(), expected);
    // The same chat password as in the accepted login of user 10001, so a retry derives it from
    // the stored id and not from the argument typed.
    EXPECT_EQ(chat().control().loginPasswords().back(), "d8d326785ee26fba3a0ffb1eb03617b5");
    EXPECT_FALSE(chat().isLoggedIn());
    EXPECT_TRUE(platform::Toast::history().empty());
    EXPECT_EQ(defaults().stringForKey("accessToken"), "tok") << "the app login stands";
}

// One failure is queued, so the second attempt goes through and must end like a login that worked
// at once.
TEST_F(LoginSessionTest, ARetryThatGetsThroughCompletesTheChatLogin)
{
    loggedInAs("10001");
    chat().control().failNextLogin(1004);
    QXLoginSession::loginWithUsernamePassword("10001", "10001");
    // Draining delivers the failure but leaves the clock where it is, so the retry is planned and
    // has not run yet.
    platform::RunLoop::main().drain();
    EXPECT_EQ(chat().control().loginUsernames(), std::vector<std::string>{"10001"}) << "the retry waits its pause";
    advance(QXLoginSession::kChatRetryPause);
    EXPECT_TRUE(chat().isLoggedIn());
    EXPECT_EQ(loginStateChanges, std::vector<bool>{true});
}

// The userId stays in the defaults after the logout, so the emptied token alone has to stop the
// waiting retry.
TEST_F(LoginSessionTest, NoRetryAfterTheUserLoggedOut)
{
    loggedInAs("10001");
    chat().control().failNextLogin(1004);
    QXLoginSession::loginWithUsernamePassword("10001", "10001");
    platform::RunLoop::main().drain();
    defaults().setString("accessToken", "");
    advance(QXLoginSession::kChatRetryPause * 2);
    EXPECT_EQ(chat().control().loginUsernames(), std::vector<std::string>{"10001"});
    EXPECT_FALSE(chat().isLoggedIn());
}

} // namespace
