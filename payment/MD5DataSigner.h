#pragma once

#include "payment/DataSigner.h"

// A signer of the MD5 kind that signs nothing: every text gets an empty signature.
class MD5DataSigner : public DataSigner {
public:
    std::string algorithmName() const override { return "MD5"; }
    std::optional<std::string> signString(const std::string& string) const override { return std::string(); }
};
