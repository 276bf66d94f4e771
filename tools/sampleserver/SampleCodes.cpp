/*
 * Issues six-digit codes, takes them back once, and answers the requests that need a code or a
 * logged-in user. sendCode() files a code under its purpose and full phone number; take() is where
 * a guess is judged, and both check() and replacePhone() go through it. The map of codes is shared
 * by the server's threads under one mutex, while account lookups and the printed log stay outside
 * it. An entry can outlast its code: guessed at too often, it is blanked but keeps the time it was
 * sent.
 */
#include "tools/sampleserver/SampleCodes.h"

#include "platform/foundation/Log.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleSecrets.h"
#include "tools/sampleserver/SampleServer.h"

#include <cctype>

namespace sampleserver {

namespace {

// Empty text is refused, so "86-" and "-138" both fail as phones.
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
    // Splits at the first dash; a second one falls into the national number and fails there, as in
    // "86-138-1".
    const size_t dash = phone.find('-');
    return dash != std::string::npos && allDigits(std::string_view(phone).substr(0, dash))
        && allDigits(std::string_view(phone).substr(dash + 1));
}

SampleReply notLoggedIn() { return SampleReply::answer(1001, "请先登录！"); }

bool loggedIn(const SampleRequest& request) { return sampleAccountForToken(request.value("accessToken")).has_value(); }

std::string newCode()
{
    std::string code = std::to_string(sampleSecretBelow(1000000));
    // Pads on the left: 42 becomes "000042". The bound of 1000000 keeps the number to six digits,
    // so the subtraction cannot wrap around.
    return std::string(6 - code.size(), '0') + code;
}

constexpr int kPhoneChange = 3;

} // namespace

std::shared_ptr<SampleCodes> SampleCodes::install(SampleServer& server, bool printCodes)
{
    // The constructor is private, which rules out make_shared.
    auto codes = std::shared_ptr<SampleCodes>(new SampleCodes(printCodes));
    const std::pair<const char*, SampleReply (SampleCodes::*)(const SampleRequest&)> routes[] = {
        {"/wapi/user/sendCode", &SampleCodes::sendCode},
        {"/wapi/me/changePassword", &SampleCodes::changePassword},
        {"/wapi/me/replacePhone", &SampleCodes::replacePhone},
        {"/wapi/ad/Feedback", &SampleCodes::feedback},
    };
    for (const auto& [path, handler] : routes) {
        // Each closure holds the shared pointer, so the codes live as long as the routes do. The
        // handler is copied because the loop variable is gone when a request comes.
        for (const char* method : {"GET", "POST"})
            server.setRoute(method, path, [codes, handler = handler](const SampleRequest& request) { return ((*codes).*handler)(request); });
    }
    return codes;
}

SampleReply SampleCodes::sendCode(const SampleRequest& request)
{
    const std::string typeText = request.value("type");
    std::string phone = request.value("phoneNum");
    // Compared as text first, so that stoi below sees one known digit and cannot throw.
    if (typeText != "0" && typeText != "1" && typeText != "2" && typeText != "3")
        return SampleReply::answer(1, "验证码类型错误！");
    const int type = std::stoi(typeText);
    if (type == kPayPassword) {
        const auto account = sampleAccountForToken(request.value("accessToken"));
        if (!account)
            return notLoggedIn();
        // Replaces whatever number was sent, so a pay-password code goes only to the account's own
        // phone.
        phone = account->phoneNum;
    }
    if (!isPhoneWithCallingCode(phone))
        return SampleReply::answer(1, "请输入有效手机号码！");
    if (type == kPhoneChange && !loggedIn(request))
        return notLoggedIn();

    // A new code replaces the one waiting, with tries and time of its own; but not sooner than
    // the app's countdown allows, or asking again and again would give tries without end.
    const std::string code = newCode();
    {
        const long long now = sampleNowSeconds();
        std::lock_guard lock(mutex_);
        // Creates an empty entry for a new phone; its sent time of 0 marks that nothing was sent
        // yet and lets the first code through.
        Issued& issued = codes_[{type, phone}];
        // With a code sent at 1000, requests up to 1059 are refused and 1060 gets a new one.
        if (issued.sent > 0 && now < issued.sent + kResendSeconds)
            return SampleReply::answer(7, "验证码已发送，请稍后再试");
        issued = Issued{code, now + kLifetimeSeconds, 0, now};
    }
    // Stands in for the text message, for a person trying the app; the reply never holds it.
    if (printCodes_)
        platform::log("sampleserver: SMS code for " + phone + " (type " + typeText + "): " + code);
    return SampleReply::answer(0, "验证码已发送！", platform::Json{{"phoneNum", phone}});
}

bool SampleCodes::check(const std::string& phone, int type, const std::string& code)
{
    // Spends the code like take() does, so asking twice with the right code succeeds once.
    return !take(phone, type, code).empty();
}

std::string SampleCodes::take(const std::string& phone, int type, const std::string& code)
{
    if (phone.empty())
        return {};
    // With a calling code the number must match exactly. Without one, the national part decides,
    // so "138..." can match entries under several calling codes.
    const bool withCallingCode = phone.find('-') != std::string::npos;
    auto forPhone = [&](const std::pair<int, std::string>& key) {
        return key.first == type && (withCallingCode ? key.second == phone : sampleNationalNumber(key.second) == phone);
    };
    const long long now = sampleNowSeconds();
    std::lock_guard lock(mutex_);
    // Expired codes go first, so they can neither match nor collect wrong tries. The end is
    // exclusive: a code sent at 1000 expires at 1300 and last works at 1299.
    std::erase_if(codes_, [&](const auto& entry) { return forPhone(entry.first) && entry.second.expires <= now; });
    for (auto it = codes_.begin(); it != codes_.end(); ++it) {
        // The test for an empty guess keeps it from matching an entry that was blanked.
        if (forPhone(it->first) && !code.empty() && it->second.code == code) {
            // Copied before the erase, which destroys the key.
            std::string proven = it->first.second;
            codes_.erase(it);
            return proven;
        }
    }
    // A wrong guess counts against every code waiting for the phone; one guessed at too often
    // proves nothing any more (it stays, to keep the time it was sent).
    for (auto& [key, issued] : codes_) {
        // The fifth wrong guess blanks the code. An empty guess counts too, while entries already
        // blank are left alone.
        if (forPhone(key) && !issued.code.empty() && ++issued.wrongTries >= kTries)
            issued.code.clear();
    }
    return {};
}

// Only looks: nothing is spent or counted. The phone must be the full key, and a blanked code
// reads as none.
std::string SampleCodes::issuedCode(const std::string& phone, int type) const
{
    std::lock_guard lock(mutex_);
    const auto found = codes_.find({type, phone});
    return found == codes_.end() || found->second.expires <= sampleNowSeconds() ? std::string() : found->second.code;
}

SampleReply SampleCodes::changePassword(const SampleRequest& request)
{
    if (!loggedIn(request))
        return notLoggedIn();
    if (request.value("oldPassword").empty() || request.value("newPassword").empty())
        return SampleReply::answer(1, "请填写密码内容！");
    switch (changeSamplePassWord(request.value("accessToken"), request.value("oldPassword"), request.value("newPassword"))) {
    case SamplePassWordChange::Changed: return SampleReply::answer(0, "修改成功！");
    // The session may have ended since the check above.
    case SamplePassWordChange::NoSession: return notLoggedIn();
    case SamplePassWordChange::WrongPassWord: return SampleReply::answer(2, "原密码错误！");
    case SamplePassWordChange::Locked: return SampleReply::answer(6, kSamplePassWordLockedMessage);
    }
    return notLoggedIn();
}

SampleReply SampleCodes::replacePhone(const SampleRequest& request)
{
    if (!loggedIn(request))
        return notLoggedIn();
    // A number another account holds is refused before the code is spent.
    const std::string phone = request.value("phoneNum");
    const auto user = sampleAccountForToken(request.value("accessToken"));
    // The user's own number is let through here, so only a number held by somebody else is
    // refused.
    if (user && sampleNationalNumber(user->phoneNum) != phone && hasSampleAccount(phone))
        return SampleReply::answer(2, "该手机号码已注册");
    const std::string proven = take(phone, kPhoneChange, request.value("codeNum"));
    if (proven.empty())
        return SampleReply::answer(1, "验证码错误！");
    // Moves to the number the code was sent to, calling code included, which the request may have
    // left out. Taken is still possible, as another account may have got the number since the
    // first look.
    switch (moveSamplePhone(request.value("accessToken"), proven)) {
    case SamplePhoneChange::Moved: return SampleReply::answer(0, "更换成功！");
    case SamplePhoneChange::Taken: return SampleReply::answer(2, "该手机号码已注册");
    case SamplePhoneChange::NoSession: break;
    }
    return notLoggedIn();
}

SampleReply SampleCodes::feedback(const SampleRequest& request)
{
    if (!loggedIn(request))
        return notLoggedIn();
    // The text only has to be there; it is not stored.
    if (request.value("content").empty())
        return SampleReply::answer(1, "请填写意见内容！");
    return SampleReply::answer(0, "感谢您的反馈！");
}

} // namespace sampleserver
