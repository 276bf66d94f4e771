#pragma once

#include <optional>
#include <string>

// Signs the texts handed to a payment provider.
class DataSigner {
public:
    virtual ~DataSigner() = default;

    // The signature type sent beside the signature ("RSA", "MD5").
    virtual std::string algorithmName() const = 0;
    // The signature as the provider takes it, or none when the text cannot be signed.
    virtual std::optional<std::string> signString(const std::string& string) const = 0;
};
