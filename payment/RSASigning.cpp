#include "payment/RSASigning.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RSAKey.h"

int RsaSignWithPrivateKey(std::string_view message, std::string& signature, const std::string& privateKeyPem)
{
    const auto key = platform::RSAKey::privateKeyFromPem(privateKeyPem);
    if (!key) {
        platform::log("rsa_private read error : private key is NULL");
        return 0;
    }
    if (!key->check())
        return 0;
    auto signed_ = key->signSha1(message);
    if (!signed_)
        return 0;
    signature = std::move(*signed_);
    return 1;
}

std::string Base64EncodeData(std::string_view bytes) { return platform::base64Encode(bytes); }

int RsaVerifyWithPublicKey(std::string_view message, std::string_view signature, const std::string& publicKeyPath)
{
    const auto key = platform::RSAKey::publicKeyFromPemFile(publicKeyPath);
    return key && key->verifySha1(message, signature) ? 1 : 0;
}

std::string Base64DecodeText(std::string_view text) { return platform::base64Decode(text).value_or(std::string()); }

bool RsaVerifyText(const std::string& text, const std::string& base64Signature, const std::string& publicKeyPath)
{
    return RsaVerifyWithPublicKey(text, Base64DecodeText(base64Signature), publicKeyPath) == 1;
}
