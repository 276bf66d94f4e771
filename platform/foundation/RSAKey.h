#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace platform {

// An RSA key read through libcrypto, for PKCS#1 v1.5 signatures over SHA-1 digests. The key
// stays in memory: nothing here writes it anywhere or logs it.
class RSAKey {
public:
    // An unencrypted RSA private key from PEM text in memory (PKCS#8 or PKCS#1; the pass phrase
    // is empty); none when the text holds no readable RSA private key.
    static std::shared_ptr<RSAKey> privateKeyFromPem(std::string_view pem);
    // An RSA public key from a PEM file ("PUBLIC KEY"); none when the file cannot be read or
    // holds no RSA public key.
    static std::shared_ptr<RSAKey> publicKeyFromPemFile(const std::string& path);

    ~RSAKey();
    RSAKey(const RSAKey&) = delete;
    RSAKey& operator=(const RSAKey&) = delete;

    bool isPrivate() const { return private_; }
    // The modulus in bytes: the length of every signature the key makes.
    size_t size() const;
    // A private key whose parts agree with each other (primes, exponents, modulus).
    bool check() const;
    // The signature of the message's SHA-1 digest, size() bytes; none for a public key, or when
    // libcrypto refuses.
    std::optional<std::string> signSha1(std::string_view message) const;
    // Whether the signature is this key's PKCS#1 v1.5 SHA-1 signature of the message.
    bool verifySha1(std::string_view message, std::string_view signature) const;

private:
    RSAKey(evp_pkey_st* key, bool isPrivate) : key_(key), private_(isPrivate) {}

    evp_pkey_st* key_;
    bool private_;
};

} // namespace platform
