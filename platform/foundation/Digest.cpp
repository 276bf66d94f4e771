/*
 * Hashes bytes to hex and converts them to and from base64 through libcrypto. The named digests
 * share digestHex and differ in the method passed or in letter case. Decoding checks the text
 * itself before libcrypto sees it.
 */
#include "platform/foundation/Digest.h"

#include "platform/foundation/Text.h"

#include <openssl/evp.h>

#include <memory>

namespace platform {

namespace {

std::string digestHex(const EVP_MD* method, std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // A failed digest gives an empty string, which callers can tell from a real one by its length.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, method, nullptr) != 1)
        return {};
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // The high half of the byte goes first, so 0x3A becomes "3a".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0x0F];
    }
    return out;
}

} // namespace

std::string md5Hex(std::string_view bytes) { return digestHex(EVP_md5(), bytes); }
std::string md5HexUpper(std::string_view bytes) { return uppercase(md5Hex(bytes)); }
std::string sha1Hex(std::string_view bytes) { return digestHex(EVP_sha1(), bytes); }

std::string base64Encode(std::string_view bytes)
{
    // Four characters for each started group of three bytes, plus one for the zero EVP_EncodeBlock
    // writes at the end: 5 bytes need 8 + 1. The resize below drops that zero.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    // Strict, as the platform decodes without options: whole groups of the alphabet, padding
    // only at the end. libcrypto alone would skip white space and wait for a missing tail.
    if (text.size() % 4 != 0)
        return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        // An equals sign may stand only in the last two places, and in the first of them only
        // before another: "QQ==" passes, "QQ=A" does not.
        const bool padding = c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '=');
        if (!letter && !padding)
            return std::nullopt;
    }
    std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> context(EVP_ENCODE_CTX_new(), EVP_ENCODE_CTX_free);
    if (!context)
        return std::nullopt;
    std::string out(text.size() / 4 * 3 + 3, '\0');
    auto* buffer = reinterpret_cast<unsigned char*>(out.data());
    int produced = 0;
    int tail = 0;
    EVP_DecodeInit(context.get());
    // 0 is no failure here: it says the end of the data was reached, as after padding. Only a
    // negative result is an error.
    if (EVP_DecodeUpdate(context.get(), buffer, &produced, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) < 0)
        return std::nullopt;
    if (EVP_DecodeFinal(context.get(), buffer + produced, &tail) != 1)
        return std::nullopt;
    // The buffer was sized for full groups, so it is cut to the bytes really decoded: "QQ=="
    // leaves one.
    out.resize(static_cast<size_t>(produced + tail));
    return out;
}

} // namespace platform
