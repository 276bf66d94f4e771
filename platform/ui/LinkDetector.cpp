/*
 * Finds web addresses in one pass from left to right. At each position matchesInString asks leadAt
 * whether an address starts there, runs on over the allowed characters, lets trimmedEnd give back
 * the closing punctuation, and goes on after the match, so results come in text order and do not
 * overlap. The scan counts bytes; the reported ranges are converted at the end.
 */
#include "platform/ui/LinkDetector.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// The cast matters where char is signed: bytes above 127 would be negative, which std::isalnum
// does not accept.
bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The ASCII characters an address may hold.
bool isUrlCharacter(char c)
{
    if (isAlnum(c))
        return true;
    static constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=%";
    return kOthers.find(c) != std::string_view::npos;
}

// The prefix must be in lower case, as just the text is lowered, and at must not be past the
// text's end, or the subtraction wraps.
bool startsWithNoCase(std::string_view text, size_t at, std::string_view prefix)
{
    if (text.size() - at < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i])
            return false;
    }
    return true;
}

// The length of the scheme or "www." that starts an address here, 0 when none does.
size_t leadAt(std::string_view text, size_t at)
{
    if (at > 0 && isAlnum(text[at - 1]))
        return 0;
    for (std::string_view lead : {"https://", "http://", "www."}) {
        if (startsWithNoCase(text, at, lead))
            return lead.size();
    }
    return 0;
}

// Drops what belongs to the sentence around the address from its end.
size_t trimmedEnd(std::string_view text, size_t start, size_t end)
{
    static constexpr std::string_view kTrailing = ".,;:!?'\"";
    while (end > start) {
        const char last = text[end - 1];
        if (kTrailing.find(last) != std::string_view::npos) {
            --end;
            continue;
        }
        if (last == ')' || last == ']') {
            const char open = last == ')' ? '(' : '[';
            const auto part = text.substr(start, end - start);
            if (std::count(part.begin(), part.end(), open) < std::count(part.begin(), part.end(), last)) {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}

} // namespace

std::vector<TextCheckingResult> LinkDetector::matchesInString(std::string_view text) const
{
    std::vector<TextCheckingResult> found;
    size_t at = 0;
    while (at < text.size()) {
        const size_t lead = leadAt(text, at);
        if (lead == 0) {
            ++at;
            continue;
        }
        size_t end = at + lead;
        while (end < text.size() && isUrlCharacter(text[end]))
            ++end;
        end = trimmedEnd(text, at, end);
        if (end <= at + lead) {
            at += lead;
            continue;
        }
        const std::string_view written = text.substr(at, end - at);
        TextCheckingResult link;
        // For "看www.a.cn" the match starts at byte 3, but the range is 1 and 8.
        link.range = {utf16Length(text.substr(0, at)), utf16Length(written)};
        link.url = (lead == 4 ? "http://" : "") + std::string(written);
        found.push_back(std::move(link));
        at = end;
    }
    return found;
}

} // namespace platform
