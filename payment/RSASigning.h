#pragma once

#include <string>
#include <string_view>

// The signing functions beneath the Alipay order signer: RSA PKCS#1 v1.5 signatures of SHA-1
// digests, and Base64. Keys never leave memory, and nothing here logs a key or a signature.

// Signs the message with the private key of the PEM text: 1 and the signature (as many bytes
// as the key's modulus), or 0 when the key cannot be read, is inconsistent or cannot sign.
int RsaSignWithPrivateKey(std::string_view message, std::string& signature, const std::string& privateKeyPem);
// Standard Base64 with "=" padding, on one line.
std::string Base64EncodeData(std::string_view bytes);
// 1 when the signature is the message's, by the key in the PEM public-key file; else 0, also
// when the file cannot be read.
int RsaVerifyWithPublicKey(std::string_view message, std::string_view signature, const std::string& publicKeyPath);
// The bytes of Base64 text; empty for text that is not Base64.
std::string Base64DecodeText(std::string_view text);
// Whether the Base64 signature is the text's (its UTF-8 bytes), by the key in the PEM file.
bool RsaVerifyText(const std::string& text, const std::string& base64Signature, const std::string& publicKeyPath);
