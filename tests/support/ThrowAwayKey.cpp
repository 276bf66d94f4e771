#include "tests/support/ThrowAwayKey.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Number = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

Number rsaNumber(const EVP_PKEY* key, const char* name)
{
    BIGNUM* value = nullptr;
    EVP_PKEY_get_bn_param(key, name, &value);
    return Number(value, BN_free);
}

// The same key with d + 2 in place of d: every other part as it was.
Key inconsistentCopy(const EVP_PKEY* key)
{
    const char* names[] = {OSSL_PKEY_PARAM_RSA_N, OSSL_PKEY_PARAM_RSA_E, OSSL_PKEY_PARAM_RSA_D,
                           OSSL_PKEY_PARAM_RSA_FACTOR1, OSSL_PKEY_PARAM_RSA_FACTOR2, OSSL_PKEY_PARAM_RSA_EXPONENT1,
                           OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> build(OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
    std::vector<Number> numbers;
    for (const char* name : names) {
        numbers.push_back(rsaNumber(key, name));
        if (name == std::string(OSSL_PKEY_PARAM_RSA_D))
            BN_add_word(numbers.back().get(), 2);
        OSSL_PARAM_BLD_push_BN(build.get(), name, numbers.back().get());
    }
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(build.get()), OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr),
                                                                        EVP_PKEY_CTX_free);
    EVP_PKEY* made = nullptr;
    if (!context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &made, EVP_PKEY_KEYPAIR, params.get()) != 1)
        throw std::runtime_error("no inconsistent key");
    return Key(made, EVP_PKEY_free);
}

Key makeKey(int bits, ThrowAwayKey::Kind kind)
{
    Key key(kind == ThrowAwayKey::Kind::Ec ? EVP_EC_gen("P-256") : EVP_RSA_gen(static_cast<unsigned>(bits)), EVP_PKEY_free);
    if (!key)
        throw std::runtime_error("no key");
    return kind == ThrowAwayKey::Kind::InconsistentRsa ? inconsistentCopy(key.get()) : std::move(key);
}

std::string pkcs8Body(EVP_PKEY* key)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    std::string pem(data, static_cast<size_t>(size));
    std::string body;
    for (const std::string marker : {"-----BEGIN PRIVATE KEY-----", "-----END PRIVATE KEY-----"})
        pem.erase(pem.find(marker), marker.size());
    for (char c : pem) {
        if (c != '\n' && c != '\r')
            body += c;
    }
    return body;
}

} // namespace

ThrowAwayKey::ThrowAwayKey(int bits, Kind kind)
{
    Key key = makeKey(bits, kind);
    body_ = pkcs8Body(key.get());

    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qxkey.XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no folder for the key");
    folder_ = pattern;
    publicKeyPath_ = folder_ + "/public.pem";
    std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(publicKeyPath_.c_str(), "w"), BIO_free);
    if (!file || PEM_write_bio_PUBKEY(file.get(), key.get()) != 1)
        throw std::runtime_error("no public key file");
}

ThrowAwayKey::~ThrowAwayKey()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

const ThrowAwayKey& ThrowAwayKey::large()
{
    static const ThrowAwayKey key(4096);
    return key;
}

std::string ThrowAwayKey::privateKeyPem(size_t lineLength) const
{
    std::string pem = "-----BEGIN PRIVATE KEY-----\n";
    for (size_t at = 0; at < body_.size(); at += lineLength)
        pem += body_.substr(at, lineLength) + "\n";
    return pem + "-----END PRIVATE KEY-----\n";
}
