#pragma once

#include "payment/DataSigner.h"

#include <memory>
#include <string>

// Signs Alipay order texts with the merchant's RSA private key: the SHA-1 signature in Base64,
// URL-encoded. The key is the Base64 body of an unencrypted PKCS#8 key, on one line or several,
// and stays in memory.
class RSADataSigner : public DataSigner {
public:
    static std::shared_ptr<RSADataSigner> initWithPrivateKey(std::string privateKey);

    std::string algorithmName() const override { return "RSA"; }
    // None when the key cannot be read or is inconsistent.
    std::optional<std::string> signString(const std::string& string) const override;

    // The key as PEM text: the PKCS#8 markers around the body, its line breaks dropped and a
    // line break put after every 79th character.
    std::string formatPrivateKey(const std::string& privateKey) const;
    // Every byte but A-Z a-z 0-9 - _ . ~ as %XX: "+" "/" "=" of Base64 too.
    static std::string urlEncodedString(const std::string& string);

    explicit RSADataSigner(std::string privateKey) : _privateKey(std::move(privateKey)) {}

private:
    std::string _privateKey;
};
