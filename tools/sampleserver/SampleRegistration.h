#pragma once

#include "tools/sampleserver/SampleReply.h"
#include "tools/sampleserver/SampleRequest.h"

#include <memory>

namespace sampleserver {

class SampleCodes;
class SampleServer;

// The routes that take a texted code to create or recover an account: /wapi/register/register
// adds a person, coach or venue and logs them in, /wapi/user/retrievePassWord sets a new login
// password (ending the user's sessions). Each code must have been issued by the same SampleCodes
// for that phone and purpose, and is used up by the request it proves.
class SampleRegistration {
public:
    // Adds the routes (GET and POST) to the server, which keeps them alive.
    static std::shared_ptr<SampleRegistration> install(SampleServer& server, std::shared_ptr<SampleCodes> codes);

    SampleReply registerAccount(const SampleRequest& request);
    SampleReply retrievePassWord(const SampleRequest& request);

private:
    explicit SampleRegistration(std::shared_ptr<SampleCodes> codes) : codes_(std::move(codes)) {}

    std::shared_ptr<SampleCodes> codes_;
};

} // namespace sampleserver
