/*
 * Logs users in and out of the sample server and checks how long a session lasts, what ends it and
 * when wrong passwords lock a login. A login or registration gives a token, and userOf sends it
 * back to learn whom it stands for, which is how most tests tell a live session from an ended one.
 * Sessions, passwords and the count of wrong tries belong to the server and carry over from one
 * request to the next, so the order of requests within a test matters. Installing the accounts
 * again and then naming the session file plays the part of a restart.
 */
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCodes.h"
#include "tools/sampleserver/SampleRegistration.h"
#include "tools/sampleserver/SampleServer.h"

#include "tests/support/SampleClock.h"
#include "tests/support/SampleServerHarness.h"
#include "tests/support/TemporaryHome.h"

#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <set>
#include <string>
#include <vector>

using platform::Json;

namespace {

// The sample server's sessions and login passwords, asked over HTTP as any client would, on a
// clock of the test's own.
class SampleSessionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The returned object is kept because no reply is read for the texted code; the tests take
        // it from here, and registration is given the same one.
        codes = sampleserver::SampleCodes::install(server);
        sampleserver::installSampleAccounts(server);
        sampleserver::SampleRegistration::install(server, codes);
    }

    static int errcode(const Json& reply) { return platform::intValue(platform::valueForKey(reply, "errcode")); }
    // The lock is recognised by its text, since the tests do not fix a number for it.
    static std::string message(const Json& reply) { return platform::stringValue(platform::valueForKey(reply, "message")); }
    // The user a token stands for, as /wapi/user/userInfo names it; empty when it is refused.
    std::string userOf(const std::string& token)
    {
        const Json reply = harness.get("/wapi/user/userInfo", {{"accessToken", token}});
        // The data is read only after errcode 0, as a refusal need not carry any.
        return errcode(reply) == 0 ? platform::stringValue(reply["data"]["userId"]) : std::string();
    }
    Json logIn(const std::string& phoneNum, const std::string& passWord, const std::string& type = "0")
    {
        // Gives back the whole reply, so refusals can be looked at too, where harness.logIn gives
        // only a token. The type goes with the account: the coach logs in below with "1" and the
        // venue with "2".
        return harness.get("/wapi/login/token", {{"phoneNum", phoneNum}, {"passWord", passWord}, {"type", type}});
    }
    Json changePassword(const std::string& token, const std::string& oldPassword, const std::string& newPassword)
    {
        return harness.get("/wapi/me/changePassword", {{"accessToken", token}, {"oldPassword", oldPassword}, {"newPassword", newPassword}});
    }

    // As server is bound through harness, harness must stay above it; clock is built before both
    // and outlives them.
    SampleClock clock;
    SampleServerHarness harness;
    sampleserver::SampleServer& server = harness.server();
    std::shared_ptr<sampleserver::SampleCodes> codes;
};

TEST_F(SampleSessionsTest, EveryLoginIssuesARandomTokenOfItsOwn)
{
    // A set drops duplicates, so a size of 5 after five logins, two of them by one user, means no
    // token came twice.
    std::set<std::string> tokens;
    for (SampleUser user : {SampleUser::Person, SampleUser::Person, SampleUser::Coach, SampleUser::Venue, SampleUser::Social}) {
        const std::string token = harness.logIn(user);
        EXPECT_EQ(token.size(), 32u) << "128 bits as hexadecimal";
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
        EXPECT_EQ(token.find("person"), std::string::npos);
        tokens.insert(token);
    }
    EXPECT_EQ(tokens.size(), 5u) << "two logins of one user are two sessions";

    const std::string person = harness.logIn(SampleUser::Person);
    const std::string coach = harness.logIn(SampleUser::Coach);
    EXPECT_EQ(userOf(person), "10001");
    EXPECT_EQ(userOf(coach), "10002");
    EXPECT_EQ(userOf(harness.logIn(SampleUser::Social)), "10004");
}

TEST_F(SampleSessionsTest, ForgedTokensAreRefused)
{
    const std::string person = harness.logIn(SampleUser::Person);
    std::string altered = person;
    // Only the last digit changes, and always to another one: 'a' becomes '0' and '0' becomes '1'.
    // The result keeps the length and digits of a real token and is wrong by value alone.
    altered.back() = altered.back() == '0' ? '1' : '0';
    // Beside readable names the list holds near misses of a live token: one digit altered, one
    // missing (31), one too many (33). A comparison by prefix would let some of these through.
    for (const std::string& forged :
         {std::string("sample-token-person"), std::string("sample-token-coach"), std::string("sample-token-social"),
          std::string("sample-token-10001"), altered, person.substr(0, 31), person + "0", std::string(32, '0'), std::string()}) {
        EXPECT_EQ(userOf(forged), "") << forged;
        EXPECT_NE(errcode(harness.get("/wapi/ad/Feedback", {{"accessToken", forged}, {"content", "好"}})), 0) << forged;
        // The old password is the right one, so only the token can be the reason for refusing.
        EXPECT_NE(errcode(changePassword(forged, "person123", "stolen1")), 0) << forged;
    }
    EXPECT_EQ(errcode(logIn("86-13800000001", "stolen1")), 1) << "the password stayed";
    EXPECT_EQ(userOf(person), "10001");
}

TEST_F(SampleSessionsTest, LoggingOutEndsThatSessionOnly)
{
    const std::string phone = harness.logIn(SampleUser::Person);
    const std::string tablet = harness.logIn(SampleUser::Person);
    // Both tokens belong to one user, so this tells ending a session from ending all that the user
    // has.
    EXPECT_EQ(errcode(harness.get("/wapi/login/logout", {{"accessToken", phone}})), 0);
    EXPECT_EQ(userOf(phone), "");
    EXPECT_EQ(userOf(tablet), "10001") << "the user's other device stays logged in";
    EXPECT_NE(errcode(harness.get("/wapi/login/logout", {{"accessToken", phone}})), 0) << "an ended session ends once";
    EXPECT_NE(errcode(harness.post("/wapi/login/logout", "accessToken=forged", "application/x-www-form-urlencoded")), 0);

    // A form post ends one as well.
    EXPECT_EQ(errcode(harness.post("/wapi/login/logout", "accessToken=" + tablet, "application/x-www-form-urlencoded")), 0);
    EXPECT_EQ(userOf(tablet), "");
}

TEST_F(SampleSessionsTest, PastTheDeviceLimitTheOldestSessionEnds)
{
    std::vector<std::string> devices;
    // Fills the limit exactly. The checks that follow show that none has ended yet, even with
    // another user's login added, so it is the next login of the coach that goes past it.
    for (size_t n = 0; n < sampleserver::kSampleSessionLimit; ++n)
        devices.push_back(harness.logIn(SampleUser::Coach));
    const std::string other = harness.logIn(SampleUser::Person);
    for (const std::string& token : devices)
        EXPECT_EQ(userOf(token), "10002");

    const std::string newest = harness.logIn(SampleUser::Coach);
    EXPECT_EQ(userOf(devices.front()), "") << "the oldest of the user's devices is logged out";
    // Starts at 1 because only the front one may end: with a limit of 3, the fourth login would
    // end device 0 and leave 1 and 2.
    for (size_t n = 1; n < devices.size(); ++n)
        EXPECT_EQ(userOf(devices[n]), "10002") << n;
    EXPECT_EQ(userOf(newest), "10002");
    EXPECT_EQ(userOf(other), "10001") << "another user's sessions do not count";
}

TEST_F(SampleSessionsTest, ChangingThePasswordEndsTheUsersOtherSessions)
{
    const std::string here = harness.logIn(SampleUser::Person);
    const std::string elsewhere = harness.logIn(SampleUser::Person);
    const std::string coach = harness.logIn(SampleUser::Coach);

    // The wrong password is the right one without its last letter. That elsewhere lives on shows
    // that a refused change ends no session.
    const Json wrong = changePassword(here, "person12", "fresh456");
    EXPECT_NE(errcode(wrong), 0) << "the old password proves the change";
    EXPECT_EQ(userOf(elsewhere), "10001");

    EXPECT_EQ(errcode(changePassword(here, "person123", "fresh456")), 0);
    EXPECT_EQ(userOf(elsewhere), "") << "a device that may have been taken is logged out";
    EXPECT_EQ(userOf(here), "10001") << "the device that changed it stays";
    EXPECT_EQ(userOf(coach), "10002");
    // Sessions and passwords part here: the token in here goes on working, while the password it
    // was opened with no longer logs in.
    EXPECT_EQ(errcode(logIn("86-13800000001", "person123")), 1);
    EXPECT_EQ(errcode(logIn("86-13800000001", "fresh456")), 0);
}

TEST_F(SampleSessionsTest, ResettingThePasswordWithATextedCodeEndsEverySession)
{
    const std::string person = harness.logIn(SampleUser::Person);
    ASSERT_EQ(errcode(harness.get("/wapi/user/sendCode", {{"type", "1"}, {"phoneNum", "86-13800000001"}})), 0);
    // Type 1 is the reset code, matching the "1" it was asked for with; codes are kept by phone
    // and type.
    const std::string code = codes->issuedCode("86-13800000001", 1);
    // The reset carries no token, so there is no current session to spare, unlike a change of
    // password.
    const Json reset = harness.get("/wapi/user/retrievePassWord", {{"phoneNum", "13800000001"}, {"codeNum", code}, {"passWord", "again789"}});
    ASSERT_EQ(errcode(reset), 0) << reset;
    EXPECT_EQ(userOf(person), "");
    EXPECT_EQ(errcode(logIn("86-13800000001", "again789")), 0);
}

TEST_F(SampleSessionsTest, ARegistrationLogsTheNewUserInOnASessionOfTheirOwn)
{
    ASSERT_EQ(errcode(harness.get("/wapi/user/sendCode", {{"type", "0"}, {"phoneNum", "86-13900000007"}})), 0);
    const Json registered = harness.get("/wapi/register/register", {{"phoneNum", "86-13900000007"}, {"passWord", "newbie1"}, {"type", "0"},
                                                                    {"codeNum", codes->issuedCode("86-13900000007", 0)}});
    ASSERT_EQ(errcode(registered), 0) << registered;
    // The token comes with the registration reply itself, before any login.
    const std::string token = platform::stringValue(registered["data"]["accessToken"]);
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(userOf(token), platform::stringValue(registered["data"]["userInfo"]["userId"]));
    // A later login opens a second session with a token of its own and does not hand out the first
    // again.
    EXPECT_NE(platform::stringValue(logIn("86-13900000007", "newbie1")["data"]["accessToken"]), token);
}

TEST_F(SampleSessionsTest, FiveWrongPasswordsLockTheLoginForFifteenMinutes)
{
    // With five tries this sends guess1 to guess4, each answered as a plain wrong password. The
    // guess that fills the count already gets the lock message, not just the one after it.
    for (int n = 1; n < sampleserver::kSamplePassWordTries; ++n)
        EXPECT_EQ(errcode(logIn("86-13800000001", "guess" + std::to_string(n))), 1) << n;
    const Json fifth = logIn("86-13800000001", "guess5");
    EXPECT_NE(errcode(fifth), 0);
    EXPECT_EQ(message(fifth), "密码错误次数过多，请15分钟后再试");

    // Locked, the right password is refused as well, and the change of password too.
    const Json refused = logIn("86-13800000001", "person123");
    EXPECT_EQ(message(refused), "密码错误次数过多，请15分钟后再试");
    // Without data there is no token in the reply, so a locked login opens no session.
    EXPECT_FALSE(refused.contains("data"));
    EXPECT_EQ(errcode(logIn("86-13800000002", "coach123", "1")), 0) << "another user's login is not locked";

    // The clock has stood still since the fifth guess, so this is the last locked second: 899 of
    // 900 for fifteen minutes. One second later the login opens, which also shows that trying
    // while locked does not make the lock longer.
    clock.advance(sampleserver::kSamplePassWordLockSeconds - 1);
    EXPECT_EQ(message(logIn("86-13800000001", "person123")), "密码错误次数过多，请15分钟后再试");
    clock.advance(1);
    const Json open = logIn("86-13800000001", "person123");
    ASSERT_EQ(errcode(open), 0) << open;
    EXPECT_EQ(userOf(platform::stringValue(open["data"]["accessToken"])), "10001");
}

TEST_F(SampleSessionsTest, ARightPasswordStartsTheCountAgain)
{
    // Three rounds of four wrong guesses make twelve, far more than the limit of five. They stay
    // harmless only because the right password at the end of each round clears the count.
    for (int round = 0; round < 3; ++round) {
        for (int n = 1; n < sampleserver::kSamplePassWordTries; ++n)
            EXPECT_EQ(errcode(logIn("86-13800000003", "guess", "2")), 1);
        EXPECT_EQ(errcode(logIn("86-13800000003", "venue123", "2")), 0) << round;
    }
}

TEST_F(SampleSessionsTest, WrongOldPasswordsCountTowardTheLock)
{
    const std::string token = harness.logIn(SampleUser::Person);
    // A wrong old password is answered 2, where a wrong login is answered 1, yet both feed one
    // count: four here and the login below make five.
    for (int n = 1; n < sampleserver::kSamplePassWordTries; ++n)
        EXPECT_EQ(errcode(changePassword(token, "guess", "taken1")), 2) << n;
    EXPECT_NE(errcode(logIn("86-13800000001", "guess")), 0);
    // The session is live and the old password right, so it is the lock that refuses; being logged
    // in is no way round it.
    EXPECT_EQ(message(changePassword(token, "person123", "taken1")), "密码错误次数过多，请15分钟后再试");
    EXPECT_EQ(message(logIn("86-13800000001", "person123")), "密码错误次数过多，请15分钟后再试");
}

TEST_F(SampleSessionsTest, ATextedPasswordResetLiftsTheLock)
{
    // Here the loop starts at 0 and uses all the tries, so the login is locked when it ends.
    for (int n = 0; n < sampleserver::kSamplePassWordTries; ++n)
        logIn("86-13800000001", "guess");
    ASSERT_EQ(message(logIn("86-13800000001", "person123")), "密码错误次数过多，请15分钟后再试");
    harness.get("/wapi/user/sendCode", {{"type", "1"}, {"phoneNum", "86-13800000001"}});
    const Json reset = harness.get("/wapi/user/retrievePassWord",
                                   {{"phoneNum", "13800000001"}, {"codeNum", codes->issuedCode("86-13800000001", 1)}, {"passWord", "mine4567"}});
    ASSERT_EQ(errcode(reset), 0) << reset;
    // The clock was not advanced, so the login opens because of the reset and not because the lock
    // ran out.
    EXPECT_EQ(errcode(logIn("86-13800000001", "mine4567")), 0);
}

TEST_F(SampleSessionsTest, AServerStartedAgainKnowsTheSessionsItKept)
{
    TemporaryHome home;
    const std::string file = home.path() + "/Library/SampleServer/sessions.json";
    // Named before the logins, so that the sessions opened and ended below are the ones the file
    // has to show.
    sampleserver::keepSampleSessionsIn(file);
    const std::string phone = harness.logIn(SampleUser::Person);
    const std::string tablet = harness.logIn(SampleUser::Person);
    const std::string coach = harness.logIn(SampleUser::Coach);
    const std::string social = harness.logIn(SampleUser::Social);
    // Logging out before the restart checks that the file also loses sessions and does not only
    // gain them.
    ASSERT_EQ(harness.get("/wapi/login/logout", {{"accessToken", tablet}})["errcode"], 0);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type; 0600 lets the owner read and
    // write and no one else.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the tokens are the users' own";

    // The next start: the accounts as the sample data has them, the sessions from the file.
    sampleserver::installSampleAccounts(server);
    EXPECT_EQ(userOf(phone), "") << "installing alone starts over";
    // The sessions return only with this call, which must follow the install since installing
    // clears them. It also shows that the install left the file as it was.
    sampleserver::keepSampleSessionsIn(file);
    EXPECT_EQ(userOf(phone), "10001");
    EXPECT_EQ(userOf(coach), "10002");
    EXPECT_EQ(userOf(social), "10004");
    EXPECT_EQ(userOf(tablet), "") << "a device logged out stays so";

    // Without a file, or with a spoilt one, no one is logged in.
    for (const std::string& text : {std::string("{\"sessions\": 3"), std::string("[1, 2]"), std::string()}) {
        // Written anew each round, because the login that ends a round can store a session in the
        // file again.
        ASSERT_TRUE(platform::FileManager::writeFile(file, text));
        sampleserver::installSampleAccounts(server);
        sampleserver::keepSampleSessionsIn(file);
        EXPECT_EQ(userOf(phone), "") << text;
        // A file that can't be used must cost only the old sessions; new logins have to work.
        EXPECT_FALSE(harness.logIn(SampleUser::Person).empty()) << text;
    }
}

TEST_F(SampleSessionsTest, ARegisteredUsersSessionEndsWithTheServer)
{
    TemporaryHome home;
    const std::string file = home.path() + "/sessions.json";
    sampleserver::keepSampleSessionsIn(file);
    ASSERT_EQ(errcode(harness.get("/wapi/user/sendCode", {{"type", "0"}, {"phoneNum", "86-13900000011"}})), 0);
    const Json registered = harness.get("/wapi/register/register", {{"phoneNum", "86-13900000011"}, {"passWord", "newbie1"}, {"type", "0"},
                                                                    {"codeNum", codes->issuedCode("86-13900000011", 0)}});
    const std::string token = platform::stringValue(registered["data"]["accessToken"]);
    // Stops here if the token never worked, as the empty answer expected at the end would then
    // prove nothing.
    ASSERT_FALSE(userOf(token).empty());

    // The next start knows no such account; a newcomer given the same user id is not logged in by it.
    sampleserver::installSampleAccounts(server);
    sampleserver::keepSampleSessionsIn(file);
    ASSERT_EQ(errcode(harness.get("/wapi/user/sendCode", {{"type", "0"}, {"phoneNum", "86-13900000012"}})), 0);
    // This registration gives the old token someone to be mistaken for: were the session matched
    // by user id alone, it could now open the newcomer's account.
    harness.get("/wapi/register/register", {{"phoneNum", "86-13900000012"}, {"passWord", "newbie2"}, {"type", "0"},
                                            {"codeNum", codes->issuedCode("86-13900000012", 0)}});
    EXPECT_EQ(userOf(token), "");
}

} // namespace
