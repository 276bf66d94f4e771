#pragma once

#include "platform/foundation/Json.h"

#include <optional>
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
// Installing starts the accounts over: registrations and new passwords are forgotten.
void installSampleAccounts(SampleServer& server);

// Accounts registered while the server runs and new passwords, seen by the routes above.
// Thread-safe. A phone matches with its calling code ("86-139...") or without it ("139...").
bool hasSampleAccount(const std::string& phone);
// A new account with the next user id and a token of its own; none when the phone is taken.
std::optional<SampleAccount> addSampleAccount(const std::string& phoneNum, const std::string& passWord, int type);
// False when no account has the phone.
bool setSamplePassWord(const std::string& phone, const std::string& passWord);
// The account (registered ones and the social-platform user included) whose token this is.
std::optional<SampleAccount> sampleAccountForToken(const std::string& accessToken);
// That account's "userId"; empty for no account.
std::string sampleUserIdForToken(const std::string& accessToken);
// What an accepted login answers with: the token and the part of the user's dictionary the app keeps.
platform::Json sampleLoginPayload(const SampleAccount& account);

} // namespace sampleserver
