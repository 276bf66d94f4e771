/*
 * Creates accounts and resets forgotten passwords on the strength of a texted code. Both handlers
 * first refuse what they can tell from the values and the accounts, and check the code last,
 * because a check that succeeds uses the code up. Only then is an account added or a password
 * replaced.
 */
#include "tools/sampleserver/SampleRegistration.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCodes.h"
#include "tools/sampleserver/SampleServer.h"

#include <utility>

namespace sampleserver {

namespace {

constexpr int kRegistrationCode = 0;
constexpr int kPasswordResetCode = 1;
constexpr int kVenue = 2;

} // namespace

std::shared_ptr<SampleRegistration> SampleRegistration::install(SampleServer& server, std::shared_ptr<SampleCodes> codes)
{
    // The constructor is private, so make_shared could not reach it.
    auto registration = std::shared_ptr<SampleRegistration>(new SampleRegistration(std::move(codes)));
    const std::pair<const char*, SampleReply (SampleRegistration::*)(const SampleRequest&)> routes[] = {
        {"/wapi/register/register", &SampleRegistration::registerAccount},
        {"/wapi/user/retrievePassWord", &SampleRegistration::retrievePassWord},
    };
    for (const auto& [path, handler] : routes) {
        // Both methods get the same handler, as request.value reads the query or the form. The
        // handler is copied by an init capture because a structured binding cannot be captured by
        // name before C++20.
        for (const char* method : {"GET", "POST"})
            server.setRoute(method, path,
                            [registration, handler = handler](const SampleRequest& request) { return ((*registration).*handler)(request); });
    }
    return registration;
}

SampleReply SampleRegistration::registerAccount(const SampleRequest& request)
{
    const std::string phone = request.value("phoneNum");
    const std::string passWord = request.value("passWord");
    const std::string typeText = request.value("type");
    // Only these three exact texts pass, so the stoi below cannot throw and " 1" or "01" is
    // refused.
    if (typeText != "0" && typeText != "1" && typeText != "2")
        return SampleReply::answer(1, "用户类型不正确");
    const int type = std::stoi(typeText);
    if (passWord.empty())
        return SampleReply::answer(1, "请输入6-16位有效密码");
    if (type == kVenue
        && (request.value("countries").empty() || request.value("city").empty() || request.value("email").empty()))
        return SampleReply::answer(1, "请填写完整的场馆信息");
    // The taken number is refused before the code is spent, so the user can still use it elsewhere.
    if (hasSampleAccount(phone))
        return SampleReply::answer(2, "该手机号码已注册");
    if (!codes_->check(phone, kRegistrationCode, request.value("codeNum")))
        return SampleReply::answer(3, "验证码错误");
    // The earlier look at the number is a separate step, and another request may take it in
    // between, so the result of the add decides.
    const auto account = addSampleAccount(phone, passWord, type);
    if (!account)
        return SampleReply::answer(2, "该手机号码已注册");
    // The new user is logged in at once, on a session of their own.
    const std::string token = openSampleSession(*account);
    return SampleReply::json(
        platform::Json{{"errcode", 0}, {"message", "注册成功"}, {"data", sampleLoginPayload(*account, token)}});
}

SampleReply SampleRegistration::retrievePassWord(const SampleRequest& request)
{
    // The number comes without its calling code.
    const std::string phone = request.value("phoneNum");
    const std::string passWord = request.value("passWord");
    if (passWord.empty())
        return SampleReply::answer(1, "请输入6-16位有效密码");
    if (phone.empty() || !hasSampleAccount(phone))
        return SampleReply::answer(4, "该手机号码尚未注册");
    // Checked under the reset purpose, apart from registration, and only for a number that has an
    // account.
    if (!codes_->check(phone, kPasswordResetCode, request.value("codeNum")))
        return SampleReply::answer(3, "验证码错误");
    resetSamplePassWord(phone, passWord);
    return SampleReply::answer(0, "修改成功");
}

} // namespace sampleserver
