#include "platform/foundation/RSAKey.h"
#include "tests/support/ThrowAwayKey.h"

#include <gtest/gtest.h>

#include <fstream>

using platform::RSAKey;

namespace {

TEST(RSAKeyTest, SignaturesAreAsLongAsTheModulusAndVerifyWithThePublicKeyOnly)
{
    const ThrowAwayKey small(1024);
    const ThrowAwayKey other(1024);
    const struct {
        const ThrowAwayKey& key;
        size_t bytes;
    } cases[] = {{small, 128}, {ThrowAwayKey::large(), 512}};
    const std::string message = "partner=\"2088\"&subject=\"充值\"";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto key = RSAKey::privateKeyFromPem(c.key.privateKeyPem());
        ASSERT_TRUE(key);
        EXPECT_TRUE(key->isPrivate());
        EXPECT_EQ(key->size(), c.bytes);
        EXPECT_TRUE(key->check());
        const auto signature = key->signSha1(message);
        ASSERT_TRUE(signature);
        EXPECT_EQ(signature->size(), c.bytes);

        const auto publicKey = RSAKey::publicKeyFromPemFile(c.key.publicKeyPath());
        ASSERT_TRUE(publicKey);
        EXPECT_FALSE(publicKey->isPrivate());
        EXPECT_FALSE(publicKey->signSha1(message)) << "a public key signs nothing";
        EXPECT_TRUE(publicKey->verifySha1(message, *signature));
        EXPECT_FALSE(publicKey->verifySha1(message + " ", *signature));
        std::string altered = *signature;
        altered[10] = static_cast<char>(altered[10] ^ 1);
        EXPECT_FALSE(publicKey->verifySha1(message, altered));
        EXPECT_FALSE(RSAKey::publicKeyFromPemFile(other.publicKeyPath())->verifySha1(message, *signature)) << "another key's";
    }
}

TEST(RSAKeyTest, TextWithoutAReadableRsaPrivateKeyIsNoKey)
{
    const ThrowAwayKey rsa(1024);
    const ThrowAwayKey ec(0, ThrowAwayKey::Kind::Ec);
    std::ifstream publicFile(rsa.publicKeyPath());
    const std::string publicPem((std::istreambuf_iterator<char>(publicFile)), std::istreambuf_iterator<char>());
    std::string cut = rsa.privateKeyPem();
    cut.erase(cut.size() / 2, 40);
    const struct {
        const char* name;
        std::string pem;
    } cases[] = {
        {"empty", ""},
        {"garbage", "-----BEGIN PRIVATE KEY-----\nbm90IGEga2V5\n-----END PRIVATE KEY-----\n"},
        {"the body without markers", rsa.privateKeyBody()},
        {"cut short", cut},
        {"a public key", publicPem},
        {"an EC key", ec.privateKeyPem()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(RSAKey::privateKeyFromPem(c.pem)) << c.name;
}

TEST(RSAKeyTest, PublicKeysComeOnlyFromReadableFiles)
{
    const ThrowAwayKey rsa(1024);
    const ThrowAwayKey ec(0, ThrowAwayKey::Kind::Ec);
    EXPECT_TRUE(RSAKey::publicKeyFromPemFile(rsa.publicKeyPath()));
    EXPECT_FALSE(RSAKey::publicKeyFromPemFile(rsa.publicKeyPath() + ".missing"));
    EXPECT_FALSE(RSAKey::publicKeyFromPemFile(ec.publicKeyPath())) << "no RSA key";
}

TEST(RSAKeyTest, AKeyWhosePartsDisagreeReadsButFailsTheCheck)
{
    const ThrowAwayKey broken(1024, ThrowAwayKey::Kind::InconsistentRsa);
    const auto key = RSAKey::privateKeyFromPem(broken.privateKeyPem());
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->check());
}

TEST(RSAKeyTest, PemLinesOfAnyLengthUpToEightyRead)
{
    const ThrowAwayKey rsa(1024);
    for (size_t length : {64u, 76u, 79u, 80u}) {
        const auto key = RSAKey::privateKeyFromPem(rsa.privateKeyPem(length));
        ASSERT_TRUE(key) << length;
        EXPECT_TRUE(key->check()) << length;
    }
}

} // namespace
