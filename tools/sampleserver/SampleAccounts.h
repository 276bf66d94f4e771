#pragma once

#include "platform/foundation/Json.h"

#include <string>
#include <vector>

namespace sampleserver {

class SampleServer;

// The sample users a person can log in with: one person, one coach and one venue (phone and
// password, README's walk lists them), and the user a social-platform login becomes.
struct SampleAccount {
    std::string phoneNum; // as the login sends it: calling code, "-", number
    std::string passWord;
    int type;             // 0 person, 1 coach, 2 venue
    std::string accessToken;
    platform::Json userInfo; // the user's full dictionary, as /wapi/user/userInfo answers it
};

const std::vector<SampleAccount>& sampleAccounts();
// The user every social-platform login is logged in as.
const SampleAccount& sampleSocialAccount();

// Routes for the accounts: GET /wapi/login/token (phoneNum, passWord, type), GET
// /wapi/user/third_partyLogin (any openId) and GET /wapi/user/userInfo (by accessToken).
void installSampleAccounts(SampleServer& server);

} // namespace sampleserver
