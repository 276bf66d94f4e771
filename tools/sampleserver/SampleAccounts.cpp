#include "tools/sampleserver/SampleAccounts.h"

#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleWallet.h"

#include <map>
#include <mutex>

namespace sampleserver {

namespace {

platform::Json userInfo(const std::string& userId, const std::string& name, const std::string& nickname,
                        const std::string& phone, int type, const std::string& sign, const std::string& address,
                        int coin = 30)
{
    return platform::Json{
        {"userId", userId},   {"name", name},      {"nickname", nickname}, {"headUrl", ""},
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

platform::Json accepted(const SampleAccount& account, const std::string& message)
{
    return platform::Json{{"errcode", 0}, {"message", message}, {"data", sampleLoginPayload(account)}};
}

// What registrations and password resets have changed since the accounts were installed.
struct AccountBook {
    std::mutex mutex;
    std::vector<SampleAccount> registered;
    std::map<std::string, std::string> passWords; // phoneNum -> new password
};

AccountBook& book()
{
    static AccountBook accountBook;
    return accountBook;
}

bool samePhone(const std::string& phoneNum, const std::string& phone)
{
    if (phone.find('-') != std::string::npos)
        return phoneNum == phone;
    const size_t dash = phoneNum.find('-');
    return dash != std::string::npos && phoneNum.substr(dash + 1) == phone;
}

// Every account as it stands now; the caller holds the book's lock.
std::vector<SampleAccount> currentAccountsLocked(AccountBook& accounts)
{
    std::vector<SampleAccount> all = sampleAccounts();
    all.insert(all.end(), accounts.registered.begin(), accounts.registered.end());
    for (SampleAccount& account : all) {
        const auto changed = accounts.passWords.find(account.phoneNum);
        if (changed != accounts.passWords.end())
            account.passWord = changed->second;
    }
    return all;
}

std::vector<SampleAccount> currentAccounts()
{
    std::lock_guard lock(book().mutex);
    return currentAccountsLocked(book());
}

SampleReply tokenLogin(const SampleRequest& request)
{
    const std::string phoneNum = request.queryValue("phoneNum");
    for (const SampleAccount& account : currentAccounts()) {
        if (account.phoneNum != phoneNum)
            continue;
        if (account.passWord != request.queryValue("passWord"))
            return SampleReply::json(refusal(1, "密码错误，请重新输入"));
        if (std::to_string(account.type) != request.queryValue("type"))
            return SampleReply::json(refusal(2, "用户类型不正确"));
        return SampleReply::json(accepted(account, "登录成功"));
    }
    return SampleReply::json(refusal(3, "该手机号码尚未注册"));
}

SampleReply socialLogin(const SampleRequest& request)
{
    if (request.queryValue("openId").empty())
        return SampleReply::json(refusal(4, "授权信息不完整"));
    if (request.queryValue("type") == "2")
        return SampleReply::json(refusal(2, "场馆不能使用第三方登录"));
    return SampleReply::json(accepted(sampleSocialAccount(), "登录成功"));
}

SampleReply currentUser(const SampleRequest& request)
{
    const auto account = sampleAccountForToken(request.queryValue("accessToken"));
    if (!account)
        return SampleReply::json(refusal(5, "登录已失效，请重新登录"));
    platform::Json info = account->userInfo;
    info["coin"] = sampleCoinValue(platform::stringValue(info["userId"]));
    return SampleReply::json(platform::Json{{"errcode", 0}, {"message", "成功"}, {"data", info}});
}

} // namespace

const std::vector<SampleAccount>& sampleAccounts()
{
    static const std::vector<SampleAccount> accounts{
        {"86-13800000001", "person123", 0, "sample-token-person",
         userInfo("10001", "张三", "小龙", "13800000001", 0, "每天练一练", "北京", 100)},
        {"86-13800000002", "coach123", 1, "sample-token-coach",
         userInfo("10002", "李教练", "李师傅", "13800000002", 1, "咏春拳二十年", "广州")},
        {"86-13800000003", "venue123", 2, "sample-token-venue",
         userInfo("10003", "精武武馆", "精武", "13800000003", 2, "欢迎来馆体验", "上海")},
    };
    return accounts;
}

const SampleAccount& sampleSocialAccount()
{
    static const SampleAccount account{"", "", 0, "sample-token-social",
                                       userInfo("10004", "王五", "社交达人", "", 0, "", "深圳")};
    return account;
}

void installSampleAccounts(SampleServer& server)
{
    {
        std::lock_guard lock(book().mutex);
        book().registered.clear();
        book().passWords.clear();
    }
    server.setRoute("GET", "/wapi/login/token", tokenLogin);
    server.setRoute("GET", "/wapi/user/third_partyLogin", socialLogin);
    server.setRoute("GET", "/wapi/user/userInfo", currentUser);
}

bool hasSampleAccount(const std::string& phone)
{
    for (const SampleAccount& account : currentAccounts()) {
        if (samePhone(account.phoneNum, phone))
            return true;
    }
    return false;
}

std::optional<SampleAccount> addSampleAccount(const std::string& phoneNum, const std::string& passWord, int type)
{
    std::lock_guard lock(book().mutex);
    for (const SampleAccount& account : currentAccountsLocked(book())) {
        if (samePhone(account.phoneNum, phoneNum))
            return std::nullopt;
    }
    const std::string userId = std::to_string(20001 + book().registered.size());
    const size_t dash = phoneNum.find('-');
    const std::string number = dash == std::string::npos ? phoneNum : phoneNum.substr(dash + 1);
    platform::Json info = userInfo(userId, "", "新学员" + userId, number, type, "", "");
    for (const char* count : {"praiseNum", "coin", "showNum", "videoNum", "fans", "focus", "credits", "peopleNum",
                              "age", "years", "creditNum"})
        info[count] = 0;
    SampleAccount account{phoneNum, passWord, type, "sample-token-" + userId, info};
    book().registered.push_back(account);
    return account;
}

bool setSamplePassWord(const std::string& phone, const std::string& passWord)
{
    std::lock_guard lock(book().mutex);
    bool found = false;
    for (const SampleAccount& account : currentAccountsLocked(book())) {
        if (samePhone(account.phoneNum, phone)) {
            book().passWords[account.phoneNum] = passWord;
            found = true;
        }
    }
    return found;
}

std::optional<SampleAccount> sampleAccountForToken(const std::string& accessToken)
{
    if (accessToken.empty())
        return std::nullopt;
    if (sampleSocialAccount().accessToken == accessToken)
        return sampleSocialAccount();
    for (const SampleAccount& account : currentAccounts()) {
        if (account.accessToken == accessToken)
            return account;
    }
    return std::nullopt;
}

platform::Json sampleLoginPayload(const SampleAccount& account)
{
    platform::Json user = platform::Json::object();
    for (const char* key : {"name", "headUrl", "nickname", "sign", "phone", "userId", "type"})
        user[key] = account.userInfo[key];
    return platform::Json{{"accessToken", account.accessToken}, {"userInfo", user}};
}

std::string sampleUserIdForToken(const std::string& accessToken)
{
    const auto account = sampleAccountForToken(accessToken);
    return account ? platform::stringValue(account->userInfo["userId"]) : std::string();
}

} // namespace sampleserver
