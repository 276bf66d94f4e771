/*
 * Prepares the sample server with its accounts and relay, and gives tests two ways to it: the
 * app's own chat client, and plain HTTP requests that play a peer. An account first logs in to the
 * app server; its user id and access token then open a chat session through clientLogin or
 * peerLogin. The token from peerLogin goes into the other peer calls. Those calls hand back the
 * relay's answer unchecked, so a test can look at a refusal as well as a success.
 */
#include "tests/chat/ChatRelayFixture.h"

#include "platform/foundation/URLQuery.h"

#include <httplib.h>

void ChatRelayTest::SetUp()
{
    AppTest::SetUp();
    sampleserver::installSampleAccounts(server().server());
    relay_ = sampleserver::SampleChat::install(server().server(), home() + "/relay");
    // The address is that of this test's own server, so it is set here for each test before the
    // client registers.
    platform::Settings::set("chat_server_url", server().baseUrl());
    client().registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    client().addDelegate(listener_);
}

ChatRelayTest::Account ChatRelayTest::appLogin(const std::string& phone, const std::string& password, int type)
{
    const platform::Json reply =
        server().get("/wapi/login/token", {{"phoneNum", phone}, {"passWord", password}, {"type", std::to_string(type)}});
    const platform::Json& data = platform::valueForKey(reply, "data");
    Account account{platform::stringValue(platform::valueForKey(platform::valueForKey(data, "userInfo"), "userId")),
                    platform::stringValue(platform::valueForKey(data, "accessToken"))};
    // A failed login is recorded without ending the helper, and the caller still gets the account
    // with its empty id.
    EXPECT_FALSE(account.userId.empty()) << phone;
    return account;
}

bool ChatRelayTest::clientLogin(const Account& account)
{
    // The login call below passes only the user id and the digest of it, so the access token
    // reaches the client through the user defaults and must be there first.
    platform::UserDefaults::standardUserDefaults().setString("accessToken", account.accessToken);
    bool answered = false;
    bool accepted = false;
    client().asyncLoginWithUsernamePassword(account.userId, platform::md5Hex(account.userId),
                                            [&](const platform::Json&, const std::optional<platform::ChatError>& error) {
                                                answered = true;
                                                accepted = !error;
                                            });
    // The callback writes to locals by reference, so the method waits for it before returning.
    // With no answer in time, accepted stays false.
    EXPECT_TRUE(runUntil([&] { return answered; }));
    return accepted;
}

platform::Json ChatRelayTest::post(const std::string& path, const SampleServerHarness::Query& form)
{
    return server().post(path, SampleServerHarness::queryText(form), "application/x-www-form-urlencoded");
}

std::string ChatRelayTest::peerLogin(const Account& account)
{
    const auto reply = post("/chat/login", {{"username", account.userId}, {"passWord", platform::md5Hex(account.userId)},
                                            {"accessToken", account.accessToken}});
    return platform::stringValue(platform::valueForKey(reply, "token"));
}

platform::Json ChatRelayTest::peerSend(const std::string& token, const platform::Json& message)
{
    return post("/chat/send", {{"token", token}, {"message", platform::toJsonString(message)}});
}

platform::Json ChatRelayTest::peerPoll(const std::string& token, long long after, double wait)
{
    return server().get("/chat/poll", {{"token", token}, {"after", std::to_string(after)}, {"wait", platform::shortestNumberText(wait)}});
}

std::string ChatRelayTest::peerUpload(const std::string& token, const std::string& bytes, const std::string& name)
{
    // The upload is built with httplib because post sends URL-encoded forms and this route takes
    // multipart data. No reply, or a body that is not JSON, gives an empty id.
    httplib::Client http("127.0.0.1", server().server().port());
    httplib::MultipartFormDataItems items{{"token", token, "", ""}, {"file", bytes, name, "application/octet-stream"}};
    auto reply = http.Post("/chat/file", items);
    const auto answer = reply ? platform::parseJson(reply->body) : std::nullopt;
    return answer ? platform::stringValue(platform::valueForKey(*answer, "id")) : std::string();
}

std::pair<int, std::string> ChatRelayTest::peerDownload(const std::string& token, const std::string& fileId)
{
    httplib::Client http("127.0.0.1", server().server().port());
    auto reply = http.Get("/chat/file?" + SampleServerHarness::queryText({{"token", token}, {"id", fileId}}));
    // A status of 0 means that no reply came at all.
    return reply ? std::pair(reply->status, reply->body) : std::pair(0, std::string());
}

platform::Json ChatRelayTest::textMessage(const std::string& id, const std::string& to, const std::string& text)
{
    // The timestamp is the same for all messages made here, so their order in a test comes from
    // the relay and not from their times.
    return {{"messageId", id}, {"to", to}, {"chatType", 0}, {"timestamp", 1700000000000LL},
            {"bodies", platform::Json::array({platform::Json{{"type", 1}, {"text", text}}})}};
}
