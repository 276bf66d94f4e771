/*
 * Sends GET and POST requests to a server on this machine and parses the answers. A request that
 * gets no answer marks the running test as failed and yields null, so the caller carries on.
 */
#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/URLQuery.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Requests to the sample server as the app sends them, each answer read as JSON (null when the
// body is none).
using SampleQuery = std::vector<std::pair<std::string, std::string>>;

// Escapes the values but not the names: {{"a", "1&2"}, {"b", "x"}} gives a=1%262&b=x.
inline std::string sampleQueryText(const SampleQuery& query)
{
    std::string text;
    for (const auto& [name, value] : query)
        text += (text.empty() ? "" : "&") + name + "=" + platform::percentEscape(value);
    return text;
}

inline platform::Json sampleGet(int port, const std::string& path, const SampleQuery& query)
{
    httplib::Client client("127.0.0.1", port);
    // The query is escaped already; a second encoding by the client would turn %26 into %2526.
    client.set_url_encode(false);
    auto reply = client.Get(path + "?" + sampleQueryText(query));
    EXPECT_TRUE(reply) << path;
    return reply ? platform::parseJson(reply->body).value_or(platform::Json()) : platform::Json();
}

inline platform::Json samplePost(int port, const std::string& path, const std::string& body, const std::string& contentType)
{
    httplib::Client client("127.0.0.1", port);
    auto reply = client.Post(path, body, contentType);
    EXPECT_TRUE(reply) << path;
    return reply ? platform::parseJson(reply->body).value_or(platform::Json()) : platform::Json();
}
