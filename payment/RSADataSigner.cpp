#include "payment/RSADataSigner.h"

#include "payment/RSASigning.h"
#include "platform/foundation/URLQuery.h"

namespace {

// The merchant key's lines are this long; libcrypto reads lines of up to 80 characters.
constexpr size_t kPemLineLength = 79;

} // namespace

std::shared_ptr<RSADataSigner> RSADataSigner::initWithPrivateKey(std::string privateKey)
{
    return std::make_shared<RSADataSigner>(std::move(privateKey));
}

std::string RSADataSigner::formatPrivateKey(const std::string& privateKey) const
{
    std::string pem = "-----BEGIN PRIVATE KEY-----\n";
    size_t inLine = 0;
    for (char c : privateKey) {
        if (c == '\r' || c == '\n')
            continue;
        if (inLine == kPemLineLength) {
            pem += '\n';
            inLine = 0;
        }
        pem += c;
        ++inLine;
    }
    pem += "\n-----END PRIVATE KEY-----";
    return pem;
}

std::string RSADataSigner::urlEncodedString(const std::string& string) { return platform::percentEscape(string); }

std::optional<std::string> RSADataSigner::signString(const std::string& string) const
{
    // The text's bytes up to the first zero byte, as a C string would hand them over.
    const std::string message = string.substr(0, string.find('\0'));
    std::string signature;
    if (RsaSignWithPrivateKey(message, signature, formatPrivateKey(_privateKey)) != 1)
        return std::nullopt;
    return urlEncodedString(Base64EncodeData(signature));
}
