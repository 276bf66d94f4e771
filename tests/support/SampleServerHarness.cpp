#include "tests/support/SampleServerHarness.h"

#include "platform/foundation/URLQuery.h"

#include <httplib.h>

#include <gtest/gtest.h>

SampleServerHarness::SampleServerHarness(std::string dataDir) : SampleServerHarness({}, std::move(dataDir)) {}

SampleServerHarness::SampleServerHarness(const std::function<void(sampleserver::SampleServer&)>& install, std::string dataDir)
    : server_(std::make_unique<sampleserver::SampleServer>(std::move(dataDir)))
{
    if (install)
        install(*server_);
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
    for (const auto& [name, value] : query)
        text += (text.empty() ? "" : "&") + name + "=" + platform::percentEscape(value);
    return text;
}

platform::Json SampleServerHarness::get(const std::string& path, const Query& query)
{
    httplib::Client client("127.0.0.1", server_->port());
    client.set_url_encode(false);
    auto reply = client.Get(path + "?" + queryText(query));
    EXPECT_TRUE(reply) << path;
    return reply ? platform::parseJson(reply->body).value_or(platform::Json()) : platform::Json();
}

platform::Json SampleServerHarness::post(const std::string& path, const std::string& body, const std::string& contentType)
{
    httplib::Client client("127.0.0.1", server_->port());
    auto reply = client.Post(path, body, contentType);
    EXPECT_TRUE(reply) << path;
    return reply ? platform::parseJson(reply->body).value_or(platform::Json()) : platform::Json();
}
