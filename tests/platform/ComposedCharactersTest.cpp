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

TEST(ComposedCharactersTest, APrefixNeverEndsInsideACharacter)
{
    struct Case {
        std::string text;
        size_t units;
        std::string prefix;
    };
    const std::vector<Case> cases = {
        {"abc", 2, "ab"},
        {"abc", 9, "abc"},
        {"ab😀c", 3, "ab"},        // the emoji's two units do not fit
        {"ab😀c", 4, "ab😀"},
        {"e\u0301x", 1, ""},      // a letter with its mark is one character of two units
        {"🇨🇳中", 4, "🇨🇳"},       // a flag is four units
        {"🇨🇳中", 3, ""},
        {"", 3, ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(composed::prefix(test.text, test.units), test.prefix) << test.text << " " << test.units;
}

} // namespace
