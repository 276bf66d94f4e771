/*
 * Starts a sample server for a test and talks to it with plain HTTP clients. The GET and POST
 * helpers each open a client, record a test failure when no reply comes, and hand back parsed
 * JSON. The logins are built on get: one takes an account's details, the other picks a sample user
 * and may first install the accounts. The free functions build reply bodies for routes a test
 * installs.
 */
#include "tests/support/SampleServerHarness.h"

#include "platform/foundation/URLQuery.h"
#include "tools/sampleserver/SampleAccounts.h"

#include <httplib.h>

#include <algorithm>

#include <gtest/gtest.h>

SampleServerHarness::SampleServerHarness(std::string dataDir) : SampleServerHarness({}, std::move(dataDir)) {}

SampleServerHarness::SampleServerHarness(const std::function<void(sampleserver::SampleServer&)>& install, std::string dataDir)
    : server_(std::make_unique<sampleserver::SampleServer>(std::move(dataDir)))
{
    // An empty function, as the other constructor passes, installs nothing.
    if (install)
        install(*server_);
    // A non-fatal failure, since googletest's fatal assertions cannot be used in a constructor.
    if (!server_->start())
        ADD_FAILURE() << "the sample server could not bind a loopback port";
}

SampleServerHarness::~SampleServerHarness() { server_->stop(); }

platform::Json successBody(platform::Json data)
{
    return platform::Json{{"errcode", 0}, {"message", "成功"}, {"data", std::move(data)}};
}

sampleserver::SampleReply heldReply(platform::Json body)
{
    sampleserver::SampleReply reply = sampleserver::SampleReply::json(std::move(body));
    reply.holdUntilReleased = true;
    return reply;
}

std::string SampleServerHarness::queryText(const Query& query)
{
    std::string text;
    // Only values are escaped; names go in as they stand. {"a", "1"} and {"b", "x y"} give
    // "a=1&b=x%20y" where a space is escaped as %20.
    for (const auto& [name, value] : query)
        text += (text.empty() ? "" : "&") + name + "=" + platform::percentEscape(value);
    return text;
}

platform::Json SampleServerHarness::get(const std::string& path, const Query& query)
{
    httplib::Client client("127.0.0.1", server_->port());
    // queryText has already escaped the values; encoding again would turn each "%" into "%25".
    client.set_url_encode(false);
    auto reply = client.Get(path + "?" + queryText(query));
    EXPECT_TRUE(reply) << path;
    // Null also stands for a body that is not JSON. The HTTP status is not looked at, so an error
    // reply's JSON is returned like any other.
    return reply ? platform::parseJson(reply->body).value_or(platform::Json()) : platform::Json();
}

platform::Json SampleServerHarness::postForm(const std::string& path, const Query& parts)
{
    std::string body;
    // "b" is the boundary, so no value may contain a line that begins with "--b".
    for (const auto& [name, value] : parts)
        body += "--b\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    return post(path, body + "--b--\r\n", "multipart/form-data; boundary=b");
}

platform::Json SampleServerHarness::post(const std::string& path, const std::string& body, const std::string& contentType)
{
    httplib::Client client("127.0.0.1", server_->port());
    auto reply = client.Post(path, body, contentType);
    EXPECT_TRUE(reply) << path;
    return reply ? platform::parseJson(reply->body).value_or(platform::Json()) : platform::Json();
}

std::string SampleServerHarness::logIn(SampleUser user)
{
    return platform::stringValue(platform::valueForKey(logInPayload(user), "accessToken"));
}

std::string SampleServerHarness::logIn(const std::string& phoneNum, const std::string& passWord, int type)
{
    // Unlike the login by sample user, this installs no accounts, so the server must already serve
    // the route.
    const platform::Json reply = get("/wapi/login/token", {{"phoneNum", phoneNum}, {"passWord", passWord}, {"type", std::to_string(type)}});
    EXPECT_EQ(platform::intValue(platform::valueForKey(reply, "errcode")), 0) << reply;
    return platform::stringValue(platform::valueForKey(platform::valueForKey(reply, "data"), "accessToken"));
}

platform::Json SampleServerHarness::logInPayload(SampleUser user)
{
    // Checked at each login, so the accounts are installed once and a test's own login route is
    // left in place.
    if (!server_->hasRoute("GET", "/wapi/login/token"))
        sampleserver::installSampleAccounts(*server_);
    platform::Json reply;
    if (user == SampleUser::Social) {
        reply = get("/wapi/user/third_partyLogin", {{"type", "0"}, {"userName", "社交达人"}, {"headUrl", ""}, {"openId", "open-1"},
                                                    {"token", "platform-token"}, {"PlatformType", "weixin"}});
    } else {
        // The enumeration counts the user types: 0 person, 1 coach, 2 venue.
        const auto& accounts = sampleserver::sampleAccounts();
        // Takes the first account of the type; the cast ties the order of SampleUser to the
        // accounts' type numbers.
        const auto account = std::find_if(accounts.begin(), accounts.end(), [user](const auto& each) { return each.type == int(user); });
        if (account == accounts.end()) {
            ADD_FAILURE() << "no sample user of type " << int(user);
            return platform::Json();
        }
        reply = get("/wapi/login/token",
                    {{"phoneNum", account->phoneNum}, {"passWord", account->passWord}, {"type", std::to_string(account->type)}});
    }
    const platform::Json& payload = platform::valueForKey(reply, "data");
    // These checks do not stop the function, so a refused login still returns whatever data came,
    // from which logIn reads its token.
    EXPECT_EQ(platform::intValue(platform::valueForKey(reply, "errcode")), 0) << reply;
    EXPECT_FALSE(platform::stringValue(platform::valueForKey(payload, "accessToken")).empty()) << reply;
    return payload;
}
