#pragma once

#include "tools/sampleserver/SampleServer.h"

#include <memory>
#include <string>
#include <string_view>

// A sample server on a free loopback port for the length of one test.
class SampleServerHarness {
public:
    // dataDir empty: the bundle's sample data.
    explicit SampleServerHarness(std::string dataDir = {});
    ~SampleServerHarness();

    sampleserver::SampleServer& server() { return *server_; }
    std::string baseUrl() const { return server_->baseUrl(); }
    // baseUrl() followed by a path such as "/wapi/user/userInfo".
    std::string url(std::string_view path) const { return baseUrl() + std::string(path); }

private:
    std::unique_ptr<sampleserver::SampleServer> server_;
};
