#pragma once

#include "platform/foundation/Json.h"
#include "tools/sampleserver/SampleRequest.h"

#include <cstddef>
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
    platform::Json userInfo; // the user's full dictionary, as /wapi/user/userInfo answers it
};

// Every login opens a session of its own under a new random token. A user stays logged in on
// this many devices at once; a login past it ends the user's oldest session.
constexpr size_t kSampleSessionLimit = 5;
// Wrong passwords in a row after which a user's password is refused, right or not, for a while.
constexpr int kSamplePassWordTries = 5;
constexpr long long kSamplePassWordLockSeconds = 15 * 60;
// What a login, or a password change, is answered with while the password is refused.
inline constexpr const char* kSamplePassWordLockedMessage = "密码错误次数过多，请15分钟后再试";

const std::vector<SampleAccount>& sampleAccounts();
// The user every social-platform login is logged in as.
const SampleAccount& sampleSocialAccount();

// Routes for the accounts: GET /wapi/login/token (phoneNum, passWord, type), GET
// /wapi/user/third_partyLogin (any openId), GET /wapi/user/userInfo (by accessToken) and GET or
// POST /wapi/login/logout (accessToken), which ends that session.
// Installing starts the accounts over: registrations, new passwords and sessions are forgotten.
void installSampleAccounts(SampleServer& server);

// From now on keeps the sessions in the file (private to the user) as well, and takes back the
// ones it holds for the sample users: a server started again still knows the devices logged in
// with it, as the app keeps its login between runs. Installing the accounts forgets the file.
void keepSampleSessionsIn(const std::string& path);

// The accounts as they stand while the server runs, seen by the routes above. Thread-safe: one
// lock holds them all, so the tries a user has left are counted once whichever thread asks.
// A phone matches with its calling code ("86-139...") or without it ("139...").
bool hasSampleAccount(const std::string& phone);
// The user id of every account kept, registered ones and the social-platform user included.
std::vector<std::string> sampleUserIds();
// A new account with the next user id, not logged in yet; none when the phone is taken.
std::optional<SampleAccount> addSampleAccount(const std::string& phoneNum, const std::string& passWord, int type);
// A new login password for the phone, proven by a texted code: every session of the user ends
// and the wrong passwords given before are forgotten. False when no account has the phone.
bool resetSamplePassWord(const std::string& phone, const std::string& passWord);

enum class SamplePassWordChange { Changed, NoSession, WrongPassWord, Locked };
// A logged-in user's new password, proven by the old one, which counts as a login try; every
// other session of the user ends, the one that asked stays.
SamplePassWordChange changeSamplePassWord(const std::string& accessToken, const std::string& oldPassWord,
                                          const std::string& newPassWord);

enum class SamplePhoneChange { Moved, NoSession, Taken };
// Moves the token's user to another phone ("86-139...", proven by a code).
SamplePhoneChange moveSamplePhone(const std::string& accessToken, const std::string& phoneNum);

// A new session for the account (by its user id) under a token of 128 random bits; empty when no
// such account is kept.
std::string openSampleSession(const SampleAccount& account);
// False when no session has the token.
bool endSampleSession(const std::string& accessToken);
// A profile form's new head picture, names, sign, sex or address, kept in the user's own
// dictionary as /wapi/user/userInfo and the next login answer it; other fields are ignored.
// False when no account has the user id.
bool updateSampleUserInfo(const std::string& userId, const platform::Json& fields);
// The account (registered ones and the social-platform user included) whose session this is.
std::optional<SampleAccount> sampleAccountForToken(const std::string& accessToken);
// The user id of the request's "accessToken"; empty text for no session.
std::string sampleUserOf(const SampleRequest& request);
// The number of a phone without its calling code ("86-139..." -> "139...").
std::string sampleNationalNumber(const std::string& phone);
// What an accepted login answers with: the session's token and the part of the user's dictionary
// the app keeps.
platform::Json sampleLoginPayload(const SampleAccount& account, const std::string& accessToken);

} // namespace sampleserver
