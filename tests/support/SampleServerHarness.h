#pragma once

#include "platform/foundation/Json.h"
#include "tools/sampleserver/SampleServer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The sample users a test logs in as: the person, coach and venue of the README's table, and
// the user any social-platform login becomes.
enum class SampleUser { Person, Coach, Venue, Social };

// A sample server on a free loopback port for the length of one test.
class SampleServerHarness {
public:
    // dataDir empty: the bundle's sample data.
    explicit SampleServerHarness(std::string dataDir = {});
    // With routes installed before the server starts, as qxapp installs them: data that names
    // the server must take its address when it answers, not when it is installed.
    explicit SampleServerHarness(const std::function<void(sampleserver::SampleServer&)>& install, std::string dataDir = {});
    ~SampleServerHarness();

    sampleserver::SampleServer& server() { return *server_; }
    std::string baseUrl() const { return server_->baseUrl(); }
    // baseUrl() followed by a path such as "/wapi/user/userInfo".
    std::string url(std::string_view path) const { return baseUrl() + std::string(path); }

    // A GET of the path straight from the test, no app in between, with the pairs as the query
    // (each value escaped): the reply's JSON, or null (and a test failure) when none came.
    using Query = std::vector<std::pair<std::string, std::string>>;
    platform::Json get(const std::string& path, const Query& query);
    // A POST of the body as it stands: the reply's JSON, or null (and a test failure) when none came.
    platform::Json post(const std::string& path, const std::string& body, const std::string& contentType);
    // A multipart form of text parts, as the app posts its forms: the reply's JSON, or null.
    platform::Json postForm(const std::string& path, const Query& parts);
    // The pairs as a query or a form body, each value escaped.
    static std::string queryText(const Query& query);

    // Logs the sample user in as the app does (the phone login with their phone and password, or
    // a social-platform login), first installing the sample accounts when this server serves no
    // login: the new session's token; empty (and a test failure) when refused.
    std::string logIn(SampleUser user);
    // Any account's phone login ("86-139...", its password and user type): the session's token.
    std::string logIn(const std::string& phoneNum, const std::string& passWord, int type);
    // The same login's whole payload ("accessToken" and "userInfo"), as the app stores it.
    platform::Json logInPayload(SampleUser user);

private:
    std::unique_ptr<sampleserver::SampleServer> server_;
};

// The app server's answer to a request it served: {"errcode": 0, "message": "成功", "data": data}.
platform::Json successBody(platform::Json data);
// A JSON reply the server keeps until the test releases it.
sampleserver::SampleReply heldReply(platform::Json body);
