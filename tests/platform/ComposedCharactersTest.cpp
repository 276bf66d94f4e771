#include "platform/ui/ComposedCharacters.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(ComposedCharactersTest, SplitsWhatAUserSeesAsOneCharacter)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"ab", {"a", "b"}},
        {"中文", {"中", "文"}},
        {"a😀", {"a", "😀"}},
        {"👍🏽!", {"👍🏽", "!"}},               // skin tone
        {"👨‍👩‍👧x", {"👨‍👩‍👧", "x"}},           // joined family
        {"🇨🇳🇯🇵", {"🇨🇳", "🇯🇵"}},            // two flags, not four letters
        {"e\xCC\x81", {"e\xCC\x81"}},         // e + combining acute
        {"1\xEF\xB8\x8F\xE2\x83\xA3", {"1\xEF\xB8\x8F\xE2\x83\xA3"}}, // keycap 1
        {"\r\n", {"\r\n"}},
        {"a\xFF" "b", {"a", "\xFF", "b"}},    // a stray byte stands alone
        {"", {}},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<std::string> parts;
        for (auto part : composed::split(text))
            parts.emplace_back(part);
        EXPECT_EQ(parts, expected) << text;
        EXPECT_EQ(composed::lastLength(text), expected.empty() ? 0 : expected.back().size()) << text;
    }
}

TEST(ComposedCharactersTest, DecodesMalformedBytesOneAtATime)
{
    size_t length = 0;
    EXPECT_EQ(composed::decode("\xE4\xB8", 0, length), U'\uFFFD'); // truncated 3-byte sequence
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(composed::decode("\xC0\x80", 0, length), U'\uFFFD'); // overlong NUL
    EXPECT_EQ(composed::decode("\xED\xA0\x80", 0, length), U'\uFFFD'); // encoded surrogate
    EXPECT_EQ(composed::decode("中", 0, length), U'中');
    EXPECT_EQ(length, 3u);
}

} // namespace
