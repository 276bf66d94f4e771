#pragma once

#include <string>

// A signing key made at run time for one test and forgotten with it: never a key in the
// repository. The private key comes as a merchant setting holds it (the Base64 body of an
// unencrypted PKCS#8 key on one line, no marker lines) and as PEM text; the public key as a PEM
// file in a folder of its own, removed with the key.
class ThrowAwayKey {
public:
    enum class Kind {
        Rsa,
        // An RSA key whose private exponent was changed: it reads, but its parts disagree.
        InconsistentRsa,
        // An elliptic-curve key (P-256): a private key, but no RSA one.
        Ec,
    };

    explicit ThrowAwayKey(int bits = 1024, Kind kind = Kind::Rsa);
    ~ThrowAwayKey();
    ThrowAwayKey(const ThrowAwayKey&) = delete;
    ThrowAwayKey& operator=(const ThrowAwayKey&) = delete;

    // A 4096-bit RSA key made once for the whole test program, as making one takes a while.
    static const ThrowAwayKey& large();

    const std::string& privateKeyBody() const { return body_; }
    // The body between the PKCS#8 markers in lines of the length.
    std::string privateKeyPem(size_t lineLength = 64) const;
    // The public key as a PEM file ("PUBLIC KEY").
    const std::string& publicKeyPath() const { return publicKeyPath_; }

private:
    std::string body_;
    std::string folder_;
    std::string publicKeyPath_;
};
