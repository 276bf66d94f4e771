#include "tools/sampleserver/SampleCodes.h"

#include "platform/foundation/Log.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleServer.h"

#include <cctype>
#include <random>

namespace sampleserver {

namespace {

bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (unsigned char c : text) {
        if (!std::isdigit(c))
            return false;
    }
    return true;
}

// "86-13800000000": a calling code and a national number, digits both.
bool isPhoneWithCallingCode(const std::string& phone)
{
    const size_t dash = phone.find('-');
    return dash != std::string::npos && allDigits(std::string_view(phone).substr(0, dash))
        && allDigits(std::string_view(phone).substr(dash + 1));
}

std::string nationalNumber(const std::string& phone)
{
    const size_t dash = phone.find('-');
    return dash == std::string::npos ? phone : phone.substr(dash + 1);
}

SampleReply notLoggedIn() { return SampleReply::answer(1001, "请先登录！"); }

constexpr int kPhoneChange = 3;

} // namespace

std::shared_ptr<SampleCodes> SampleCodes::install(SampleServer& server, bool printCodes)
{
    auto codes = std::shared_ptr<SampleCodes>(new SampleCodes(printCodes));
    const std::pair<const char*, SampleReply (SampleCodes::*)(const SampleRequest&)> routes[] = {
        {"/wapi/user/sendCode", &SampleCodes::sendCode},
        {"/wapi/me/changePassword", &SampleCodes::changePassword},
        {"/wapi/me/replacePhone", &SampleCodes::replacePhone},
        {"/wapi/ad/Feedback", &SampleCodes::feedback},
    };
    for (const auto& [path, handler] : routes) {
        for (const char* method : {"GET", "POST"})
            server.setRoute(method, path, [codes, handler = handler](const SampleRequest& request) { return ((*codes).*handler)(request); });
    }
    return codes;
}

std::string SampleCodes::newCode()
{
    static thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> digits(0, 999999);
    std::string code = std::to_string(digits(engine));
    return std::string(6 - code.size(), '0') + code;
}

SampleReply SampleCodes::sendCode(const SampleRequest& request)
{
    const std::string typeText = request.value("type");
    std::string phone = request.value("phoneNum");
    if (typeText != "0" && typeText != "1" && typeText != "2" && typeText != "3")
        return SampleReply::answer(1, "验证码类型错误！");
    const int type = std::stoi(typeText);
    if (type == kPayPassword) {
        const auto account = sampleAccountForToken(request.value("accessToken"));
        if (!account)
            return notLoggedIn();
        phone = account->phoneNum;
    }
    if (!isPhoneWithCallingCode(phone))
        return SampleReply::answer(1, "请输入有效手机号码！");
    if (type == kPhoneChange && request.value("accessToken").empty())
        return notLoggedIn();

    const std::string code = newCode();
    {
        std::lock_guard lock(mutex_);
        codes_[{type, phone}] = code;
    }
    // Stands in for the text message, for a person trying the app; the reply never holds it.
    if (printCodes_)
        platform::log("sampleserver: SMS code for " + phone + " (type " + typeText + "): " + code);
    return SampleReply::answer(0, "验证码已发送！", platform::Json{{"phoneNum", phone}});
}

bool SampleCodes::check(const std::string& phone, int type, const std::string& code)
{
    if (code.empty())
        return false;
    const bool withCallingCode = phone.find('-') != std::string::npos;
    std::lock_guard lock(mutex_);
    for (auto it = codes_.begin(); it != codes_.end(); ++it) {
        const auto& [key, issued] = *it;
        if (key.first != type || issued != code)
            continue;
        const bool samePhone = withCallingCode ? key.second == phone : nationalNumber(key.second) == phone;
        if (samePhone) {
            codes_.erase(it);
            return true;
        }
    }
    return false;
}

std::string SampleCodes::issuedCode(const std::string& phone, int type) const
{
    std::lock_guard lock(mutex_);
    const auto found = codes_.find({type, phone});
    return found == codes_.end() ? std::string() : found->second;
}

SampleReply SampleCodes::changePassword(const SampleRequest& request)
{
    if (request.value("accessToken").empty())
        return notLoggedIn();
    if (request.value("oldPassword").empty() || request.value("newPassword").empty())
        return SampleReply::answer(1, "请填写密码内容！");
    return SampleReply::answer(0, "修改成功！");
}

SampleReply SampleCodes::replacePhone(const SampleRequest& request)
{
    if (request.value("accessToken").empty())
        return notLoggedIn();
    if (!check(request.value("phoneNum"), kPhoneChange, request.value("codeNum")))
        return SampleReply::answer(1, "验证码错误！");
    return SampleReply::answer(0, "更换成功！");
}

SampleReply SampleCodes::feedback(const SampleRequest& request)
{
    if (request.value("accessToken").empty())
        return notLoggedIn();
    if (request.value("content").empty())
        return SampleReply::answer(1, "请填写意见内容！");
    return SampleReply::answer(0, "感谢您的反馈！");
}

} // namespace sampleserver
