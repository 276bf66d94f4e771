#include "tools/sampleserver/SampleAccounts.h"

#include "tools/sampleserver/SampleKeptFile.h"
#include "tools/sampleserver/SampleSecrets.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleWallet.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace sampleserver {

namespace {

platform::Json userInfo(const std::string& userId, const std::string& name, const std::string& nickname,
                        const std::string& phone, int type, const std::string& sign, const std::string& address,
                        int coin = 30, const std::string& headUrl = {})
{
    return platform::Json{
        {"userId", userId},   {"name", name},      {"nickname", nickname}, {"headUrl", headUrl},
        {"sign", sign},       {"phone", phone},    {"type", type},         {"praiseNum", 12},
        {"numberOf", userId}, {"address", address}, {"coin", coin},        {"showNum", 3},
        {"videoNum", 2},      {"fans", 18},        {"focus", 6},           {"credits", 120},
        {"peopleNum", 40},    {"sex", 1},          {"age", 28},            {"years", 5},
        {"creditNum", 4},     {"Certifications", platform::Json::array()},
    };
}

platform::Json refusal(int errcode, const std::string& message)
{
    return platform::Json{{"errcode", errcode}, {"message", message}};
}

std::string userIdOf(const SampleAccount& account) { return platform::stringValue(account.userInfo["userId"]); }

bool samePhone(const std::string& phoneNum, const std::string& phone)
{
    if (phoneNum.empty())
        return false;
    if (phone.find('-') != std::string::npos)
        return phoneNum == phone;
    return phoneNum.find('-') != std::string::npos && sampleNationalNumber(phoneNum) == phone;
}

// One account as it stands, with its sessions and its wrong password tries.
struct Kept {
    Kept(SampleAccount kept, std::string id) : account(std::move(kept)), userId(std::move(id)) {}

    SampleAccount account;
    std::string userId;
    std::deque<std::string> sessions; // tokens, the oldest first
    int wrongTries = 0;
    long long lockedUntil = 0;
};

enum class PassWordCheck { Accepted, Wrong, Locked };

// What a profile form may change of the user's own dictionary; the rest is the server's.
const std::set<std::string> kUserInfoProfileKeys{"headUrl", "name", "nickname", "sign", "sex", "address"};

// Every account, its sessions and tries, behind one lock.
struct AccountBook {
    std::mutex mutex;
    std::vector<Kept> accounts;
    std::map<std::string, std::string> sessions; // token -> user id
    int registered = 0;
    std::string sessionsFile; // empty: sessions live in memory only

    // The caller holds the lock in all of these.
    void reset()
    {
        accounts.clear();
        sessions.clear();
        registered = 0;
        sessionsFile.clear();
        for (const SampleAccount& account : sampleAccounts())
            accounts.push_back(Kept(account, userIdOf(account)));
        accounts.push_back(Kept(sampleSocialAccount(), userIdOf(sampleSocialAccount())));
    }
    Kept* byPhone(const std::string& phone)
    {
        for (Kept& kept : accounts) {
            if (samePhone(kept.account.phoneNum, phone))
                return &kept;
        }
        return nullptr;
    }
    Kept* byUserId(const std::string& userId)
    {
        for (Kept& kept : accounts) {
            if (kept.userId == userId)
                return &kept;
        }
        return nullptr;
    }
    Kept* byToken(const std::string& token)
    {
        const auto session = sessions.find(token);
        return session == sessions.end() ? nullptr : byUserId(session->second);
    }
    std::string open(Kept& kept)
    {
        std::string token = sampleSecretHex(16);
        keep(kept, token);
        save();
        return token;
    }
    void keep(Kept& kept, const std::string& token)
    {
        sessions[token] = kept.userId;
        kept.sessions.push_back(token);
        while (kept.sessions.size() > kSampleSessionLimit) {
            sessions.erase(kept.sessions.front());
            kept.sessions.pop_front();
        }
    }
    void end(Kept& kept, const std::string& token)
    {
        sessions.erase(token);
        std::erase(kept.sessions, token);
        save();
    }
    // Every user's sessions, each user's oldest first.
    void save() const
    {
        if (sessionsFile.empty())
            return;
        platform::Json kept = platform::Json::array();
        for (const Kept& account : accounts) {
            for (const std::string& token : account.sessions)
                kept.push_back(platform::Json{{"token", token}, {"userId", account.userId}});
        }
        writeKeptJson(sessionsFile, platform::Json{{"sessions", kept}}, "the sessions");
    }
    void load()
    {
        const auto saved = readKeptJson(sessionsFile);
        if (!saved)
            return;
        for (const platform::Json& session : platform::valueForKey(*saved, "sessions")) {
            const std::string token = platform::stringValue(platform::valueForKey(session, "token"));
            Kept* account = byUserId(platform::stringValue(platform::valueForKey(session, "userId")));
            // Only the sample users outlive the server; registrations start over with it.
            if (account && token.size() == 32 && !sessions.contains(token))
                keep(*account, token);
        }
    }
    // Ends the user's sessions but the one spared (none spared: every one).
    void endAll(Kept& kept, const std::string& spared = {})
    {
        std::deque<std::string> left;
        for (const std::string& token : kept.sessions) {
            if (!spared.empty() && token == spared)
                left.push_back(token);
            else
                sessions.erase(token);
        }
        kept.sessions = std::move(left);
        save();
    }
    // A password try: five wrong ones in a row lock the password, right or wrong, for a while.
    PassWordCheck check(Kept& kept, const std::string& given)
    {
        const long long now = sampleNowSeconds();
        if (kept.lockedUntil > now)
            return PassWordCheck::Locked;
        if (!given.empty() && given == kept.account.passWord) {
            kept.wrongTries = 0;
            return PassWordCheck::Accepted;
        }
        if (++kept.wrongTries < kSamplePassWordTries)
            return PassWordCheck::Wrong;
        kept.wrongTries = 0;
        kept.lockedUntil = now + kSamplePassWordLockSeconds;
        return PassWordCheck::Locked;
    }
};

AccountBook& book()
{
    static AccountBook accountBook;
    return accountBook;
}

// The head picture the sample data draws for the user, served by whichever server answers.
std::string sampleHead(const std::string& userId) { return "{{server}}/media/head-" + userId + ".jpg"; }

SampleReply accepted(const SampleServer& server, const SampleAccount& account, const std::string& token)
{
    return SampleReply::json(
        platform::Json{{"errcode", 0}, {"message", "登录成功"}, {"data", server.withBaseUrl(sampleLoginPayload(account, token))}});
}

SampleReply tokenLogin(const SampleServer& server, const SampleRequest& request)
{
    AccountBook& accounts = book();
    std::lock_guard lock(accounts.mutex);
    Kept* kept = accounts.byPhone(request.queryValue("phoneNum"));
    // Only the whole number, calling code included, names an account here.
    if (!kept || kept->account.phoneNum != request.queryValue("phoneNum"))
        return SampleReply::json(refusal(3, "该手机号码尚未注册"));
    switch (accounts.check(*kept, request.queryValue("passWord"))) {
    case PassWordCheck::Locked: return SampleReply::json(refusal(6, kSamplePassWordLockedMessage));
    case PassWordCheck::Wrong: return SampleReply::json(refusal(1, "密码错误，请重新输入"));
    case PassWordCheck::Accepted: break;
    }
    if (std::to_string(kept->account.type) != request.queryValue("type"))
        return SampleReply::json(refusal(2, "用户类型不正确"));
    return accepted(server, kept->account, accounts.open(*kept));
}

SampleReply socialLogin(const SampleServer& server, const SampleRequest& request)
{
    if (request.queryValue("openId").empty())
        return SampleReply::json(refusal(4, "授权信息不完整"));
    if (request.queryValue("type") == "2")
        return SampleReply::json(refusal(2, "场馆不能使用第三方登录"));
    AccountBook& accounts = book();
    std::lock_guard lock(accounts.mutex);
    Kept* kept = accounts.byUserId(userIdOf(sampleSocialAccount()));
    if (!kept)
        return SampleReply::json(refusal(4, "授权信息不完整"));
    return accepted(server, kept->account, accounts.open(*kept));
}

SampleReply logout(const SampleRequest& request)
{
    if (!endSampleSession(request.value("accessToken")))
        return SampleReply::answer(5, "登录已失效，请重新登录");
    return SampleReply::answer(0, "已退出登录");
}

SampleReply currentUser(const SampleServer& server, const SampleRequest& request)
{
    const auto account = sampleAccountForToken(request.queryValue("accessToken"));
    if (!account)
        return SampleReply::json(refusal(5, "登录已失效，请重新登录"));
    platform::Json info = account->userInfo;
    info["coin"] = sampleCoinValue(platform::stringValue(info["userId"]));
    return SampleReply::json(platform::Json{{"errcode", 0}, {"message", "成功"}, {"data", server.withBaseUrl(info)}});
}

} // namespace

const std::vector<SampleAccount>& sampleAccounts()
{
    static const std::vector<SampleAccount> accounts{
        {"86-13800000001", "person123", 0, userInfo("10001", "张三", "小龙", "13800000001", 0, "每天练一练", "北京", 100, sampleHead("10001"))},
        {"86-13800000002", "coach123", 1, userInfo("10002", "李教练", "李师傅", "13800000002", 1, "咏春拳二十年", "广州", 30, sampleHead("10002"))},
        {"86-13800000003", "venue123", 2, userInfo("10003", "精武武馆", "精武", "13800000003", 2, "欢迎来馆体验", "上海", 30, sampleHead("10003"))},
    };
    return accounts;
}

const SampleAccount& sampleSocialAccount()
{
    static const SampleAccount account{"", "", 0, userInfo("10004", "王五", "社交达人", "", 0, "", "深圳", 30, sampleHead("10004"))};
    return account;
}

void installSampleAccounts(SampleServer& server)
{
    {
        std::lock_guard lock(book().mutex);
        book().reset();
    }
    auto on = [&server](SampleReply (*answer)(const SampleServer&, const SampleRequest&)) {
        return [&server, answer](const SampleRequest& request) { return answer(server, request); };
    };
    server.setRoute("GET", "/wapi/login/token", on(tokenLogin));
    server.setRoute("GET", "/wapi/user/third_partyLogin", on(socialLogin));
    server.setRoute("GET", "/wapi/user/userInfo", on(currentUser));
    for (const char* method : {"GET", "POST"})
        server.setRoute(method, "/wapi/login/logout", logout);
}

void keepSampleSessionsIn(const std::string& path)
{
    AccountBook& accounts = book();
    std::lock_guard lock(accounts.mutex);
    accounts.sessionsFile = path;
    if (!path.empty())
        accounts.load();
}

bool hasSampleAccount(const std::string& phone)
{
    std::lock_guard lock(book().mutex);
    return book().byPhone(phone) != nullptr;
}

std::vector<std::string> sampleUserIds()
{
    AccountBook& accounts = book();
    std::lock_guard lock(accounts.mutex);
    std::vector<std::string> userIds;
    for (const Kept& kept : accounts.accounts)
        userIds.push_back(kept.userId);
    return userIds;
}

std::optional<SampleAccount> addSampleAccount(const std::string& phoneNum, const std::string& passWord, int type)
{
    AccountBook& accounts = book();
    std::lock_guard lock(accounts.mutex);
    if (accounts.byPhone(phoneNum))
        return std::nullopt;
    const std::string userId = std::to_string(20001 + accounts.registered++);
    platform::Json info = userInfo(userId, "", "新学员" + userId, sampleNationalNumber(phoneNum), type, "", "");
    for (const char* count : {"praiseNum", "coin", "showNum", "videoNum", "fans", "focus", "credits", "peopleNum",
                              "age", "years", "creditNum"})
        info[count] = 0;
    SampleAccount account{phoneNum, passWord, type, info};
    accounts.accounts.push_back(Kept(account, userId));
    return account;
}

bool resetSamplePassWord(const std::string& phone, const std::string& passWord)
{
    AccountBook& accounts = book();
    std::lock_guard lock(accounts.mutex);
    Kept* kept = accounts.byPhone(phone);
    if (!kept)
        return false;
    kept->account.passWord = passWord;
    kept->wrongTries = 0;
    kept->lockedUntil = 0;
    accounts.endAll(*kept);
    return true;
}

SamplePassWordChange changeSamplePassWord(const std::string& accessToken, const std::string& oldPassWord,
                                          const std::string& newPassWord)
{
    AccountBook& accounts = book();
    std::lock_guard lock(accounts.mutex);
    Kept* kept = accounts.byToken(accessToken);
    if (!kept)
        return SamplePassWordChange::NoSession;
    switch (accounts.check(*kept, oldPassWord)) {
    case PassWordCheck::Locked: return SamplePassWordChange::Locked;
    case PassWordCheck::Wrong: return SamplePassWordChange::WrongPassWord;
    case PassWordCheck::Accepted: break;
    }
    kept->account.passWord = newPassWord;
    accounts.endAll(*kept, accessToken);
    return SamplePassWordChange::Changed;
}

SamplePhoneChange moveSamplePhone(const std::string& accessToken, const std::string& phoneNum)
{
    AccountBook& accounts = book();
    std::lock_guard lock(accounts.mutex);
    Kept* kept = accounts.byToken(accessToken);
    if (!kept)
        return SamplePhoneChange::NoSession;
    if (Kept* holder = accounts.byPhone(phoneNum); holder && holder != kept)
        return SamplePhoneChange::Taken;
    kept->account.phoneNum = phoneNum;
    kept->account.userInfo["phone"] = sampleNationalNumber(phoneNum);
    return SamplePhoneChange::Moved;
}

std::string openSampleSession(const SampleAccount& account)
{
    AccountBook& accounts = book();
    std::lock_guard lock(accounts.mutex);
    Kept* kept = accounts.byUserId(userIdOf(account));
    return kept ? accounts.open(*kept) : std::string();
}

bool endSampleSession(const std::string& accessToken)
{
    AccountBook& accounts = book();
    std::lock_guard lock(accounts.mutex);
    Kept* kept = accounts.byToken(accessToken);
    if (!kept)
        return false;
    accounts.end(*kept, accessToken);
    return true;
}

bool updateSampleUserInfo(const std::string& userId, const platform::Json& fields)
{
    AccountBook& accounts = book();
    std::lock_guard lock(accounts.mutex);
    Kept* kept = accounts.byUserId(userId);
    if (!kept || !fields.is_object())
        return false;
    for (const auto& [key, value] : fields.items()) {
        if (kUserInfoProfileKeys.contains(key))
            kept->account.userInfo[key] = value;
    }
    return true;
}

std::optional<SampleAccount> sampleAccountForToken(const std::string& accessToken)
{
    if (accessToken.empty())
        return std::nullopt;
    std::lock_guard lock(book().mutex);
    const Kept* kept = book().byToken(accessToken);
    return kept ? std::optional<SampleAccount>(kept->account) : std::nullopt;
}

platform::Json sampleLoginPayload(const SampleAccount& account, const std::string& accessToken)
{
    platform::Json user = platform::Json::object();
    for (const char* key : {"name", "headUrl", "nickname", "sign", "phone", "userId", "type"})
        user[key] = account.userInfo[key];
    return platform::Json{{"accessToken", accessToken}, {"userInfo", user}};
}

std::string sampleNationalNumber(const std::string& phone)
{
    const size_t dash = phone.find('-');
    return dash == std::string::npos ? phone : phone.substr(dash + 1);
}

std::string sampleUserOf(const SampleRequest& request)
{
    const auto account = sampleAccountForToken(request.queryValue("accessToken"));
    return account ? userIdOf(*account) : std::string();
}

} // namespace sampleserver
