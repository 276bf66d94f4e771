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

// The SMS codes the sample server issues and the requests that need one, or a logged-in user:
// /wapi/user/sendCode texts a 6-digit code per phone and purpose (a pay-password code, type 2,
// goes to the phone of the account the token names; a phone-change code, type 3, needs a
// session), /wapi/me/replacePhone takes it back and moves the token's user to that phone,
// /wapi/me/changePassword changes the token's user's password (the old one proving it), and
// /wapi/ad/Feedback takes a logged-in user's text.
// A code lives kLifetimeSeconds and takes kTries wrong guesses; then only a new one proves the
// phone, which is sent no sooner than kResendSeconds after the last. There is no SMS here: the code goes to the printed log when asked, and never into a
// reply. Thread-safe: the server's threads call the routes.
class SampleCodes : public std::enable_shared_from_this<SampleCodes> {
public:
    // The purpose of a code that proves a pay-password reset.
    static constexpr int kPayPassword = 2;
    static constexpr long long kLifetimeSeconds = 5 * 60;
    static constexpr int kTries = 5;
    // A phone gets another code of the same purpose only this long after the last one.
    static constexpr long long kResendSeconds = 60;

    // Adds the routes (GET and POST) to the server, which keeps the codes alive.
    static std::shared_ptr<SampleCodes> install(SampleServer& server, bool printCodes = false);

    // Whether the code was issued for the phone and purpose and still holds; a code proves a
    // phone once, so a matching code is used up, and a wrong one counts against the code. The
    // phone may come with its calling code ("86-138...") or without it ("138...").
    bool check(const std::string& phone, int type, const std::string& code);
    // The same, answering the phone the code was sent to ("86-138..."); empty when refused.
    std::string take(const std::string& phone, int type, const std::string& code);
    // The code waiting for the phone (as sent with its calling code) and purpose; empty for none.
    std::string issuedCode(const std::string& phone, int type) const;

    SampleReply sendCode(const SampleRequest& request);
    SampleReply changePassword(const SampleRequest& request);
    SampleReply replacePhone(const SampleRequest& request);
    SampleReply feedback(const SampleRequest& request);

private:
    struct Issued {
        std::string code;
        long long expires = 0;
        int wrongTries = 0;
        long long sent = 0; // when it was sent; a code used up or guessed at too often keeps it
    };

    explicit SampleCodes(bool printCodes) : printCodes_(printCodes) {}

    bool printCodes_;
    mutable std::mutex mutex_;
    // (purpose, "CC-number") -> the code waiting there
    std::map<std::pair<int, std::string>, Issued> codes_;
};

} // namespace sampleserver
