/*
 * Checks which chat settings survive a restart of the client, and which ones the relay refuses to
 * store. Push options and the nickname travel to the relay and come back after a login, while the
 * device flags are kept on this side. Tests set values through the client or post forms directly,
 * then read the relay's copy with a session token. The client sends in the background, so a check
 * on the relay waits for the value first.
 */
#include "tests/chat/ChatRelayFixture.h"

#include "platform/services/ChatClientControl.h"
#include "tools/sampleserver/SampleChatOptions.h"

namespace {

// The chat client's options against the relay, which keeps the push options per user.
class ChatOptionsTest : public ChatRelayTest {
protected:
    void SetUp() override
    {
        ChatRelayTest::SetUp();
        // Comes after the base SetUp, which creates relay_, and uses the same folder as that
        // relay.
        sampleserver::SampleChatOptions::install(server().server(), relay_, home() + "/relay");
    }
    // The options the relay holds for a peer session's user.
    platform::Json relayOptions(const std::string& token)
    {
        return platform::valueForKey(post("/chat/pushoptions", {{"token", token}}), "options");
    }
    // Waits for the client's background sends to land on the relay.
    bool relayHolds(const std::string& token, const std::string& key, const platform::Json& value)
    {
        // Asks the relay anew on each round, so a value that lands late is still seen.
        return runUntil([&] { return platform::valueForKey(relayOptions(token), key) == value; });
    }
};

} // namespace

TEST_F(ChatOptionsTest, PushOptionsAndNicknameAreKeptByTheRelayAndComeBackAfterTheNextLogin)
{
    const auto me = person();
    ASSERT_TRUE(clientLogin(me));
    auto options = client().pushNotificationOptions();
    EXPECT_EQ(options.noDisturbStatus, 2) << "the service's defaults before anything was saved";
    options.displayStyle = 1;
    options.noDisturbStatus = 1;
    options.noDisturbingStartH = 22;
    options.noDisturbingEndH = 7;
    client().updatePushOptions(options);
    client().setApnsNickname("小龙");

    // The relay holds them for the user (asked under the client's own session).
    const std::string session = client().sessionToken();
    // The nickname was set last and is waited for first; the options sent before it are then read
    // without another wait.
    ASSERT_TRUE(relayHolds(session, "nickname", "小龙"));
    EXPECT_EQ(platform::valueForKey(relayOptions(session), "noDisturbingStartH"), 22);
    EXPECT_EQ(platform::valueForKey(relayOptions(session), "displayStyle"), 1);

    // A restarted client learns them from the relay again.
    client().resetForTesting();
    // The same steps as in the fixture's SetUp, repeated because the client was reset: the
    // server's address, the registration, then the login.
    platform::Settings::set("chat_server_url", server().baseUrl());
    client().registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    ASSERT_TRUE(clientLogin(person()));
    // The default is 2, so a 1 can only have come from what was saved before the restart.
    ASSERT_TRUE(runUntil([&] { return client().pushNotificationOptions().noDisturbStatus == 1; }));
    const auto back = client().pushNotificationOptions();
    EXPECT_EQ(back.displayStyle, 1);
    EXPECT_EQ(back.noDisturbingStartH, 22);
    EXPECT_EQ(back.noDisturbingEndH, 7);
    EXPECT_EQ(back.nickname, "小龙");
}

TEST_F(ChatOptionsTest, TheRelayRefusesOptionsWithoutASessionOrOutOfRange)
{
    const std::string token = peerLogin(coach());
    ASSERT_FALSE(token.empty());
    const platform::Json good{{"displayStyle", 1}, {"nickname", "李"}, {"noDisturbStatus", 0},
                              {"noDisturbingStartH", 0}, {"noDisturbingEndH", 24}};
    struct Case {
        const char* what;
        std::string token;
        std::string options;
        int code;
    };
    // Each bad document is the good one with a single field changed, so that field alone explains
    // the refusal: an end hour of 24 is taken, 25 is not.
    platform::Json badHour = good;
    badHour["noDisturbingEndH"] = 25;
    platform::Json badStyle = good;
    badStyle["displayStyle"] = "1";
    const Case cases[] = {
        {"no session", "nobody", platform::toJsonString(good), 1006},
        {"no JSON", token, "{", 1007},
        {"an hour past 24", token, platform::toJsonString(badHour), 1007},
        {"a style as text", token, platform::toJsonString(badStyle), 1007},
        {"good options", token, platform::toJsonString(good), 0},
    };
    // An unknown session answers 1006 and options that cannot be used answer 1007. The good
    // options come last and are what the relay is asked for afterwards.
    for (const auto& c : cases) {
        const auto reply = post("/chat/pushoptions/update", {{"token", c.token}, {"options", c.options}});
        EXPECT_EQ(platform::intValue(platform::valueForKey(reply, "code")), c.code) << c.what;
    }
    EXPECT_EQ(platform::valueForKey(relayOptions(token), "noDisturbingEndH"), 24) << "only the good options were kept";
}

TEST_F(ChatOptionsTest, DeviceFlagsAreKeptInTheChatStoreAcrossARestart)
{
    // The starting values are the opposite of those set below, so what is read after the reset
    // cannot be a default. No login is made, so the flags do not depend on a session.
    EXPECT_FALSE(client().isUseIp());
    EXPECT_TRUE(client().isDeleteConversationWhenLeaveGroup());
    client().setIsUseIp(true);
    client().setIsDeleteConversationWhenLeaveGroup(false);
    client().resetForTesting();
    EXPECT_TRUE(client().isUseIp());
    EXPECT_FALSE(client().isDeleteConversationWhenLeaveGroup());
    EXPECT_FALSE(platform::ChatClient::sdkVersion().empty());
}
