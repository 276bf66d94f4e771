#include "tests/support/SampleServerHarness.h"

#include "platform/foundation/URLQuery.h"

#include <httplib.h>

#include <gtest/gtest.h>

SampleServerHarness::SampleServerHarness(std::string dataDir)
    : server_(std::make_unique<sampleserver::SampleServer>(std::move(dataDir)))
{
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

platform::Json SampleServerHarness::get(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query)
{
    std::string text;
    for (const auto& [name, value] : query)
        text += (text.empty() ? "" : "&") + name + "=" + platform::percentEscape(value);
    httplib::Client client("127.0.0.1", server_->port());
    client.set_url_encode(false);
    auto reply = client.Get(path + "?" + text);
    EXPECT_TRUE(reply) << path;
    return reply ? platform::parseJson(reply->body).value_or(platform::Json()) : platform::Json();
}
