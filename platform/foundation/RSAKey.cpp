#include "platform/foundation/RSAKey.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <climits>

namespace platform {

namespace {

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// A key of any other kind (EC, DSA) reads as no key: only RSA signs here. A failed read leaves
// libcrypto's error queue of this thread empty, as the next user of libcrypto (a TLS connection)
// reads it.
EVP_PKEY* onlyRsa(EVP_PKEY* key)
{
    if (key && EVP_PKEY_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    if (!key)
        ERR_clear_error();
    return key;
}

} // namespace

std::shared_ptr<RSAKey> RSAKey::privateKeyFromPem(std::string_view pem)
{
    if (pem.size() > INT_MAX)
        return nullptr;
    Bio source(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    if (!source)
        return nullptr;
    // The empty pass phrase: an encrypted key cannot be read, and nothing asks on a terminal.
    static char emptyPassPhrase[] = "";
    EVP_PKEY* key = onlyRsa(PEM_read_bio_PrivateKey(source.get(), nullptr, nullptr, emptyPassPhrase));
    return key ? std::shared_ptr<RSAKey>(new RSAKey(key, true)) : nullptr;
}

std::shared_ptr<RSAKey> RSAKey::publicKeyFromPemFile(const std::string& path)
{
    Bio source(BIO_new_file(path.c_str(), "r"), BIO_free);
    if (!source) {
        ERR_clear_error();
        return nullptr;
    }
    EVP_PKEY* key = onlyRsa(PEM_read_bio_PUBKEY(source.get(), nullptr, nullptr, nullptr));
    return key ? std::shared_ptr<RSAKey>(new RSAKey(key, false)) : nullptr;
}

RSAKey::~RSAKey() { EVP_PKEY_free(key_); }

size_t RSAKey::size() const
{
    const int bytes = EVP_PKEY_get_size(key_);
    return bytes > 0 ? static_cast<size_t>(bytes) : 0;
}

bool RSAKey::check() const
{
    if (!private_)
        return false;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new(key_, nullptr), EVP_PKEY_CTX_free);
    const bool consistent = context && EVP_PKEY_check(context.get()) == 1;
    ERR_clear_error();
    return consistent;
}

std::optional<std::string> RSAKey::signSha1(std::string_view message) const
{
    if (!private_)
        return std::nullopt;
    DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The buffer is as long as the key's modulus, whatever its size.
    std::string signature(size(), '\0');
    size_t length = signature.size();
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha1(), nullptr, key_) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    signature.resize(length);
    return signature;
}

bool RSAKey::verifySha1(std::string_view message, std::string_view signature) const
{
    DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    const bool matches =
        context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, key_) == 1 &&
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                         reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    ERR_clear_error();
    return matches;
}

} // namespace platform
