/*
 * Runs the sample server as a child process, kills it and starts it again on the same port and
 * home directory, then checks what outlived the kill: logins, chat messages, sales and credits,
 * but not the wallet balance. The helpers play the apps over HTTP, and each chat call makes a new
 * ChatRelayLink, so an App value holds all that a client keeps. The server must be started before
 * any helper is called, since they take its address from server_. The tokens obtained before the
 * kill are used unchanged after it.
 */
#include "tests/support/SampleServerProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileFacts.h"
#include "tests/support/TemporaryHome.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLQuery.h"
#include "platform/services/ChatRelayLink.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

using platform::Json;

namespace {

// Seconds, used both for starting the server and for each plain HTTP request, so a server that
// hangs makes a test fail instead of blocking it.
constexpr double kRestartBound = 20;
// Given to the server through its environment and mixed into the digest by reportTopUp(). Both
// sides must use the same pair, or the digests would not match.
const std::pair<std::string, std::string> kDigestWords{"abc", "xyz"};

// The README's chat set-up at the wire: a qx-sampleserver with a home of its own, and what the
// person's and the coach's apps keep between runs (the app server's token and the relay's).
class ServerRestartTest : public ::testing::Test {
protected:
    // The tests pass 0 for the first start and server_.port for a restart, so the address the apps
    // know stays good. The home is the same directory on every start, which is what lets state
    // carry over.
    void startServer(int port)
    {
        server_.start(port,
                      {{"QX_HOME", root_ / "server"},
                       {"QX_TOPUP_DIGEST_WORD1", kDigestWords.first},
                       {"QX_TOPUP_DIGEST_WORD2", kDigestWords.second}},
                      kRestartBound);
    }
    // A reply that is not JSON becomes a null value, so the callers look up their keys without a
    // separate error path.
    Json get(const std::string& path, const platform::QueryPairs& query)
    {
        platform::URLRequest request;
        request.url = server_.url + path + "?" + platform::buildQuery(query);
        request.timeoutInterval = kRestartBound;
        return platform::parseJson(platform::URLConnection::sendSynchronousRequest(request).body).value_or(Json());
    }

    Json post(const std::string& path, const platform::QueryPairs& form)
    {
        platform::URLRequest request;
        request.url = server_.url + path;
        request.method = "POST";
        request.body = platform::buildQuery(form);
        request.timeoutInterval = kRestartBound;
        return platform::parseJson(platform::URLConnection::sendSynchronousRequest(request).body).value_or(Json());
    }

    // What one app keeps: its login to the app server, then its chat login with it.
    struct App {
        std::string userId;
        std::string accessToken;
        std::string chatToken;
    };
    // Two logins in a row: the app server gives the user id and access token, and the chat relay
    // then takes these with the MD5 of the user id as password. The check inside is EXPECT because
    // a function that returns a value cannot use ASSERT; the caller has to look at chatToken
    // itself if it depends on it.
    App logIn(const std::string& phone, const std::string& password, const std::string& type)
    {
        App app;
        const Json data = platform::valueForKey(get("/wapi/login/token", {{"phoneNum", phone}, {"passWord", password}, {"type", type}}), "data");
        app.userId = platform::stringValue(platform::valueForKey(platform::valueForKey(data, "userInfo"), "userId"));
        app.accessToken = platform::stringValue(platform::valueForKey(data, "accessToken"));
        const auto chat = platform::ChatRelayLink(server_.url).login(app.userId, platform::md5Hex(app.userId), app.accessToken);
        EXPECT_TRUE(chat.ok()) << phone;
        app.chatToken = platform::stringValue(platform::valueForKey(chat.body, "token"));
        return app;
    }
    // What an app asks when it starts again with what it kept: the me tab's user, and the chat.
    std::string userOf(const App& app)
    {
        // An error code other than 0 gives an empty string, which cannot equal a real user id, so
        // a lost login fails the caller's comparison.
        const Json reply = get("/wapi/user/userInfo", {{"accessToken", app.accessToken}});
        return platform::intValue(platform::valueForKey(reply, "errcode")) == 0
                   ? platform::stringValue(platform::valueForKey(platform::valueForKey(reply, "data"), "userId"))
                   : std::string();
    }
    platform::ChatRelayLink::Answer resume(const App& app)
    {
        return platform::ChatRelayLink(server_.url).resume(app.chatToken, app.accessToken);
    }
    bool sends(const App& from, const App& to, const std::string& id, const std::string& text)
    {
        const Json message{{"messageId", id}, {"from", from.userId}, {"to", to.userId}, {"chatType", 0},
                           {"bodies", Json::array({{{"type", 1}, {"text", text}}})}};
        return platform::ChatRelayLink(server_.url).send(from.chatToken, message).ok();
    }
    std::string received(const App& app)
    {
        // The entries are returned as JSON text so that a test can search for a phrase without
        // knowing their layout. This relies on Chinese characters being written unescaped. A
        // refused poll gives an empty string, in which the search fails.
        const auto answer = platform::ChatRelayLink(server_.url).poll(app.chatToken, 0, 1, nullptr);
        return answer.ok() ? platform::toJsonString(platform::valueForKey(answer.body, "entries")) : std::string();
    }

    // The store stand-in on the device records a purchase of 25 coupons for the user's account.
    std::string buy(const App& app, const std::string& transactionId)
    {
        // The sale is tied to the account by the SHA-1 of the user id, not by the access token.
        const Json recorded = post("/sandbox/storekit/purchase", {{"transaction_id", transactionId},
                                                                  {"product_id", "com.qvo.goods2"},
                                                                  {"quantity", "1"},
                                                                  {"application_username", platform::sha1Hex(app.userId)}});
        EXPECT_EQ(platform::intValue(platform::valueForKey(recorded, "status")), 0);
        return transactionId;
    }
    // The app's report of a purchase of 25 coupons, signed as the app signs it.
    int reportTopUp(const App& app, const std::string& transactionId)
    {
        // The same string goes into the digest and into the form, so the server can compute the
        // digest again from what it receives.
        const std::string random = "0042";
        // With the words above, the digest is taken over "abc+2026+<access
        // token>+xyz+25.000+0042+<transaction id>". The amount has three decimals here, although
        // the form below sends it as "25".
        const std::string digest = platform::md5Hex(kDigestWords.first + "+2026+" + app.accessToken + "+" + kDigestWords.second +
                                                    "+25.000+" + random + "+" + transactionId);
        return platform::intValue(platform::valueForKey(post("/wapi/apple/app_TopUp", {{"accessToken", app.accessToken},
                                                                                        {"amount", "25"},
                                                                                        {"random_number", random},
                                                                                        {"determine", digest},
                                                                                        {"transaction_id", transactionId}}),
                                                        "errcode"));
    }
    Json coins(const App& app)
    {
        return platform::valueForKey(platform::valueForKey(get("/wapi/apple/app_Balance", {{"accessToken", app.accessToken}}), "data"), "coin");
    }

    // Members are destroyed in reverse order, so server_ goes before the directory it works in.
    // Keep root_ declared first.
    TemporaryHome root_;
    SampleServerProcess server_;
};

} // namespace

TEST_F(ServerRestartTest, AfterAKillAndARestartBothAppsCarryOnChattingWithoutLoggingInAgain)
{
    startServer(0);
    const App person = logIn("86-13800000001", "person123", "0");
    const App coach = logIn("86-13800000002", "coach123", "1");
    ASSERT_FALSE(person.chatToken.empty());
    ASSERT_FALSE(coach.chatToken.empty());
    ASSERT_TRUE(sends(person, coach, "before-1", "重启前"));

    // The server dies without a word and starts again on its port, with its home.
    server_.process->kill(SIGKILL);
    // SIGKILL cannot be caught, so the server had no chance to save on its way out. Whatever the
    // checks below find was stored before the kill.
    startServer(server_.port);

    // Both apps go on with the tokens from before the kill; logIn() is not called again, as new
    // tokens would hide a lost session.
    for (const App* app : {&person, &coach}) {
        EXPECT_EQ(userOf(*app), app->userId) << "still logged in to the app server";
        const auto resumed = resume(*app);
        EXPECT_TRUE(resumed.ok()) << app->userId << ": " << platform::toJsonString(resumed.body);
    }
    EXPECT_NE(received(coach).find("重启前"), std::string::npos) << "what was sent before the kill";
    ASSERT_TRUE(sends(coach, person, "after-1", "重启后"));
    EXPECT_NE(received(person).find("重启后"), std::string::npos);

    // A mode of -1 is ruled out first, so that a missing file is reported as such and not as wrong
    // permissions. 0600 means read and write for the owner and nothing for others.
    const int mode = fileMode(root_ / "server/Library/SampleServer/sessions.json");
    ASSERT_NE(mode, -1) << "kept in the server's home";
    EXPECT_EQ(mode, 0600) << "the tokens are the users' own";
}

// The app reports a purchase at its next start (its report may not have reached the server, or the
// app was killed first): a server restarted meanwhile still knows what the store sold, and what
// it credited.
TEST_F(ServerRestartTest, APurchaseReportedAfterARestartIsCreditedAndOnlyOnce)
{
    startServer(0);
    const App person = logIn("86-13800000001", "person123", "0");
    // The sale is recorded before the kill and reported only after it, so the credit depends on
    // the stored sale.
    const std::string bought = buy(person, "1000000000000000777");
    server_.process->kill(SIGKILL);
    startServer(server_.port);

    EXPECT_EQ(reportTopUp(person, bought), 0) << "the store's sale outlived the restart";
    // The sample wallet's 100 coins and the 25 bought.
    EXPECT_EQ(coins(person), 125);
    // This kill parts the balance from the record of credits: the balance falls from 125 back to
    // 100, while the credit stays on record. Were the record lost too, the second report would
    // bring the balance to 125 again.
    server_.process->kill(SIGKILL);
    startServer(server_.port);
    EXPECT_EQ(coins(person), 100) << "the sample wallet starts over with the server";
    // The repeated report gets the same code 0 as the first one, so only the balance below tells
    // an acknowledgement from a second credit.
    EXPECT_EQ(reportTopUp(person, bought), 0) << "acknowledged";
    EXPECT_EQ(coins(person), 100) << "but credited once, before the restart";

    const int mode = fileMode(root_ / "server/Library/SampleServer/store.sqlite");
    ASSERT_NE(mode, -1) << "the sales and their credits";
    EXPECT_EQ(mode, 0600);
}
