/*
 * Requests texted codes from the sample server, sends them back to register, reset a password or
 * change a phone, and checks which are accepted. SetUp joins codes, accounts and registration on
 * one server, and gtest builds a new fixture for each test. A test first has a code sent, then
 * reads it from the shared SampleCodes object, not from the reply, and spends it in a later
 * request. Time passes by advancing the clock, so waits and lifetimes are checked to the second.
 */
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCodes.h"
#include "tools/sampleserver/SampleRegistration.h"
#include "tools/sampleserver/SampleServer.h"

#include "tests/support/SampleClock.h"
#include "tests/support/SampleServerHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

using platform::Json;

namespace {

// The texted codes of the sample server, asked over HTTP as any client would, on a clock of the
// test's own: a code can be used, not found by trying.
class SampleCodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Codes come first because registration is handed the same object that the tests later
        // read the issued codes from.
        codes = sampleserver::SampleCodes::install(server);
        sampleserver::installSampleAccounts(server);
        sampleserver::SampleRegistration::install(server, codes);
    }

    static int errcode(const Json& reply) { return platform::intValue(platform::valueForKey(reply, "errcode")); }
    // A code texted to the phone ("86-139..."), as the server keeps it.
    std::string textCode(const std::string& type, const std::string& phone, const std::string& token = {})
    {
        // The token is added only when given: registration and reset codes are asked for without a
        // session, a phone change code with one.
        SampleServerHarness::Query query{{"type", type}, {"phoneNum", phone}};
        if (!token.empty())
            query.emplace_back("accessToken", token);
        const Json sent = harness.get("/wapi/user/sendCode", query);
        EXPECT_EQ(errcode(sent), 0) << sent;
        // The code is looked up under the same phone and the type as a number, so "3" becomes 3. A
        // refused send is recorded but does not stop the helper.
        return codes->issuedCode(phone, std::stoi(type));
    }
    Json registerWith(const std::string& phone, const std::string& code)
    {
        return harness.get("/wapi/register/register", {{"phoneNum", phone}, {"passWord", "newbie1"}, {"type", "0"}, {"codeNum", code}});
    }
    // A six-digit code that is not this one.
    static std::string otherThan(const std::string& code, int n)
    {
        // For n = 2 the guess is 100002, or 200002 should the code itself be 100002, so no guess
        // is right by chance.
        std::string guess = std::to_string(100000 + n);
        return guess == code ? std::to_string(200000 + n) : guess;
    }

    // The order of these members matters: server is bound through harness and must stand below it,
    // and clock, built first, is destroyed after both.
    SampleClock clock;
    SampleServerHarness harness;
    sampleserver::SampleServer& server = harness.server();
    std::shared_ptr<sampleserver::SampleCodes> codes;
};

TEST_F(SampleCodesTest, FiveWrongGuessesUseTheCodeUp)
{
    const std::string code = textCode("0", "86-13900000001");
    // The guesses have six digits, so a code of the same length makes them wrong by value and not
    // by form.
    ASSERT_EQ(code.size(), 6u);
    for (int n = 0; n < sampleserver::SampleCodes::kTries; ++n)
        EXPECT_EQ(errcode(registerWith("86-13900000001", otherThan(code, n))), 3) << n;
    EXPECT_EQ(errcode(registerWith("86-13900000001", code)), 3) << "the right code comes too late";
    EXPECT_EQ(codes->issuedCode("86-13900000001", 0), "");

    // A new code is the way on, once the app's countdown has run.
    const Json tooSoon = harness.get("/wapi/user/sendCode", {{"type", "0"}, {"phoneNum", "86-13900000001"}});
    EXPECT_EQ(errcode(tooSoon), 7) << "asking again at once would give tries without end";
    // Without this wait the next request would be answered 7 as well, and textCode expects 0.
    clock.advance(sampleserver::SampleCodes::kResendSeconds);
    const std::string again = textCode("0", "86-13900000001");
    EXPECT_EQ(errcode(registerWith("86-13900000001", again)), 0);
}

TEST_F(SampleCodesTest, FewerWrongGuessesLeaveTheCodeUsable)
{
    const std::string code = textCode("0", "86-13900000002");
    // Counting from 1 sends kTries - 1 wrong guesses, one short of using the code up.
    for (int n = 1; n < sampleserver::SampleCodes::kTries; ++n)
        registerWith("86-13900000002", otherThan(code, n));
    EXPECT_EQ(errcode(registerWith("86-13900000002", code)), 0);
}

TEST_F(SampleCodesTest, ACodeHoldsForFiveMinutes)
{
    struct Case {
        std::string phone;
        long long after;
        int errcode;
    } cases[] = {
        {"86-13900000003", sampleserver::SampleCodes::kLifetimeSeconds - 1, 0},
        {"86-13900000004", sampleserver::SampleCodes::kLifetimeSeconds, 3},
        {"86-13900000005", 24 * 3600, 3},
    };
    // The clock is not set back between cases. Each code is texted after the previous advance and
    // to a phone of its own, so its age is c.after alone and no resend wait applies. The first two
    // cases fix the edge: good one second before the lifetime, refused exactly at it.
    for (const Case& c : cases) {
        const std::string code = textCode("0", c.phone);
        clock.advance(c.after);
        EXPECT_EQ(errcode(registerWith(c.phone, code)), c.errcode) << c.after;
    }
}

TEST_F(SampleCodesTest, ANewCodeReplacesTheOneWaiting)
{
    const std::string first = textCode("0", "86-13900000006");
    registerWith("86-13900000006", otherThan(first, 1));
    // With the 200 seconds further down, the first code's time would be 400 seconds, past five
    // minutes, while the second is then only 200 seconds old.
    clock.advance(200);
    std::string second = textCode("0", "86-13900000006");
    // Two codes can come out alike, and then refusing the first would prove nothing, so one more
    // is asked for.
    if (second == first) {
        clock.advance(sampleserver::SampleCodes::kResendSeconds);
        second = textCode("0", "86-13900000006");
    }
    ASSERT_NE(second, first);
    EXPECT_EQ(errcode(registerWith("86-13900000006", first)), 3);
    // Wrong tries of the first code and its time do not weigh on the second.
    clock.advance(200);
    // The first code sent just above counts as one wrong guess of the second, so this starts at 2.
    // With five tries that makes 1 + 3 = 4; the guess made against the first code would be the
    // fifth if it carried over.
    for (int n = 2; n < sampleserver::SampleCodes::kTries; ++n)
        registerWith("86-13900000006", otherThan(second, n));
    EXPECT_EQ(errcode(registerWith("86-13900000006", second)), 0);
}

TEST_F(SampleCodesTest, APasswordResetCodeRunsOutTheSameWay)
{
    const std::string code = textCode("1", "86-13800000002");
    for (int n = 0; n < sampleserver::SampleCodes::kTries; ++n)
        harness.get("/wapi/user/retrievePassWord", {{"phoneNum", "13800000002"}, {"codeNum", otherThan(code, n)}, {"passWord", "taken123"}});
    // The code is right this time, so the 3 comes from the tries used up before it.
    const Json late = harness.get("/wapi/user/retrievePassWord", {{"phoneNum", "13800000002"}, {"codeNum", code}, {"passWord", "taken123"}});
    EXPECT_EQ(errcode(late), 3);
    // The old password still logs in, so none of the resets above took effect.
    EXPECT_EQ(errcode(harness.get("/wapi/login/token", {{"phoneNum", "86-13800000002"}, {"passWord", "coach123"}, {"type", "1"}})), 0);
}

TEST_F(SampleCodesTest, APhoneChangeNeedsASessionAndMovesTheAccount)
{
    EXPECT_EQ(errcode(harness.get("/wapi/user/sendCode", {{"type", "3"}, {"phoneNum", "86-13900000008"}, {"accessToken", "forged"}})), 1001);
    EXPECT_EQ(codes->issuedCode("86-13900000008", 3), "");

    const std::string person = harness.logIn(SampleUser::Person);
    const std::string code = textCode("3", "86-13900000008", person);
    // The code is right here, so the refusal rests on the session alone. It must leave the code
    // unspent, as the next request uses it again.
    EXPECT_EQ(errcode(harness.get("/wapi/me/replacePhone", {{"accessToken", "forged"}, {"phoneNum", "13900000008"}, {"codeNum", code}})), 1001);
    const Json moved = harness.get("/wapi/me/replacePhone", {{"accessToken", person}, {"phoneNum", "13900000008"}, {"codeNum", code}});
    ASSERT_EQ(errcode(moved), 0) << moved;

    EXPECT_EQ(harness.get("/wapi/user/userInfo", {{"accessToken", person}})["data"]["phone"], "13900000008");
    EXPECT_EQ(errcode(harness.get("/wapi/login/token", {{"phoneNum", "86-13900000008"}, {"passWord", "person123"}, {"type", "0"}})), 0);
    // The password is the right one, so it is the old number that no longer leads to the account.
    EXPECT_NE(errcode(harness.get("/wapi/login/token", {{"phoneNum", "86-13800000001"}, {"passWord", "person123"}, {"type", "0"}})), 0);
}

TEST_F(SampleCodesTest, APhoneAnotherAccountHoldsIsNotTaken)
{
    const std::string person = harness.logIn(SampleUser::Person);
    // Sending to a number another account holds succeeds, as textCode expects 0; the refusal comes
    // at the change itself, with 2 and not the 3 of a wrong code.
    const std::string code = textCode("3", "86-13800000002", person);
    const Json refused = harness.get("/wapi/me/replacePhone", {{"accessToken", person}, {"phoneNum", "13800000002"}, {"codeNum", code}});
    EXPECT_EQ(errcode(refused), 2);
    EXPECT_EQ(harness.get("/wapi/user/userInfo", {{"accessToken", person}})["data"]["phone"], "13800000001");
    EXPECT_EQ(codes->issuedCode("86-13800000002", 3), code) << "the code is not spent on a refusal";
}

} // namespace
