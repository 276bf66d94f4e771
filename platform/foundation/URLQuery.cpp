/*
 * Converts between query text and name/value pairs, and masks chosen values in text meant for a
 * log. Both escapers run the same byte loop and differ only in which bytes they keep. Parsing and
 * masking split the raw text at "&" before decoding anything, so an escaped "%26" stays inside its
 * value.
 */
#include "platform/foundation/URLQuery.h"

#include <algorithm>

namespace platform {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Unlike std::isalnum this ignores the locale, so bytes from 0x80 up never pass and the escapers
// always encode them.
bool isAsciiAlnum(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isUnreserved(unsigned char c)
{
    return isAsciiAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
}

// "%" is not kept, so text that is already escaped gets escaped again: "%20" comes out as "%2520".
bool isLegacyQueryKept(unsigned char c)
{
    static constexpr std::string_view kPunctuation = "&=?/:,.-_~+@!$'()*;";
    return isAsciiAlnum(c) || kPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

template <typename Keep>
std::string escapeBytes(std::string_view text, Keep keep)
{
    std::string out;
    out.reserve(text.size());
    // Unsigned, because a negative char shifted right would index before the start of kHex. Byte
    // 0xC3 gives digits 12 and 3, hence "%C3".
    for (unsigned char c : text) {
        if (keep(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Where the query starts: after the first "?" of a URL or path, or the whole text when it
// is a bare query or form body (which may itself hold an unescaped "?" in a value).
size_t queryStart(std::string_view text)
{
    const bool looksLikeUrl = text.starts_with('/') || text.find("://") != std::string_view::npos;
    if (!looksLikeUrl)
        return 0;
    const size_t mark = text.find('?');
    return mark == std::string_view::npos ? text.size() : mark + 1;
}

} // namespace

std::string percentEscape(std::string_view value) { return escapeBytes(value, isUnreserved); }

std::string percentEscapeLegacyQuery(std::string_view text) { return escapeBytes(text, isLegacyQueryKept); }

std::string percentDecode(std::string_view text, bool plusAsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                // Steps over both digits, so a decoded byte is not examined again: "%2541" gives
                // "%41", and "%2B" stays "+" even when plusAsSpace is set.
                i += 2;
                continue;
            }
        }
        out += (plusAsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

QueryPairs parseQuery(std::string_view text, bool plusAsSpace)
{
    QueryPairs pairs;
    size_t begin = 0;
    // The last piece sets begin to size + 1, which ends the loop; begin equal to size is still a
    // valid, empty substr.
    while (begin <= text.size()) {
        size_t end = text.find('&', begin);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view piece = text.substr(begin, end - begin);
        if (!piece.empty()) {
            // Only the first "=" separates, so "a=b=c" gives "a" and "b=c".
            const size_t equals = piece.find('=');
            if (equals == std::string_view::npos)
                pairs.emplace_back(percentDecode(piece, plusAsSpace), std::string());
            else
                pairs.emplace_back(percentDecode(piece.substr(0, equals), plusAsSpace),
                                   percentDecode(piece.substr(equals + 1), plusAsSpace));
        }
        begin = end + 1;
    }
    return pairs;
}

std::string buildQuery(const QueryPairs& pairs)
{
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty())
            out += '&';
        // Names are not escaped, so a caller must pass names without "&" or "=".
        out += name;
        out += '=';
        out += percentEscape(value);
    }
    return out;
}

std::string maskQueryValues(std::string_view text, const std::vector<std::string>& keys, std::string_view mask)
{
    const size_t start = queryStart(text);
    std::string out(text.substr(0, start));
    size_t begin = start;
    while (begin <= text.size()) {
        size_t end = text.find('&', begin);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view piece = text.substr(begin, end - begin);
        const size_t equals = piece.find('=');
        // Names are compared decoded, so "pass%57ord" cannot slip a password past the mask.
        const bool secret = equals != std::string_view::npos
            && std::find(keys.begin(), keys.end(), percentDecode(piece.substr(0, equals))) != keys.end();
        // The match is case-sensitive, and a piece without "=" has no value to hide.
        if (secret) {
            out += piece.substr(0, equals + 1);
            out += mask;
        } else {
            out += piece;
        }
        // Puts back only separators that were there, so empty pieces and a trailing "&" survive.
        if (end < text.size())
            out += '&';
        begin = end + 1;
    }
    return out;
}

} // namespace platform
