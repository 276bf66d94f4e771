#pragma once

#include "tools/sampleserver/SampleReply.h"
#include "tools/sampleserver/SampleRequest.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace sampleserver {

class SampleServer;

// The SMS codes the sample server issues and the requests that need one, or the user's token:
// /wapi/user/sendCode texts a 6-digit code per phone and purpose (a pay-password code, type 2,
// goes to the phone of the account the token names), /wapi/me/replacePhone takes it back, and
// /wapi/me/changePassword and /wapi/ad/Feedback answer for a logged-in user.
// There is no SMS here: the code goes to the printed log when asked, and never into a reply.
// Thread-safe: the server's threads call the routes.
class SampleCodes : public std::enable_shared_from_this<SampleCodes> {
public:
    // The purpose of a code that proves a pay-password reset.
    static constexpr int kPayPassword = 2;

    // Adds the routes (GET and POST) to the server, which keeps the codes alive.
    static std::shared_ptr<SampleCodes> install(SampleServer& server, bool printCodes = false);

    // Whether the code was issued for the phone and purpose; a code proves a phone once, so a
    // matching code is used up. The phone may come with its calling code ("86-138...") or
    // without it ("138...").
    bool check(const std::string& phone, int type, const std::string& code);
    // The code waiting for the phone (as sent with its calling code) and purpose; empty for none.
    std::string issuedCode(const std::string& phone, int type) const;

    SampleReply sendCode(const SampleRequest& request);
    SampleReply changePassword(const SampleRequest& request);
    SampleReply replacePhone(const SampleRequest& request);
    SampleReply feedback(const SampleRequest& request);

private:
    explicit SampleCodes(bool printCodes) : printCodes_(printCodes) {}
    std::string newCode();

    bool printCodes_;
    mutable std::mutex mutex_;
    // (purpose, "CC-number") -> code
    std::map<std::pair<int, std::string>, std::string> codes_;
};

} // namespace sampleserver
