/*
 * Compares digests and Base64 with known answers, then checks the decoder's strictness. Inputs are
 * byte strings, so zero bytes and UTF-8 text count like any other data.
 */
#include "platform/foundation/Digest.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(DigestTest, KnownDigestsOfTextsAndBytes)
{
    const struct {
        std::string bytes;
        std::string md5;
        std::string sha1;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"中文密码123", "4b549e6c35e274dc10957f8695a70321", "99316529eb22b019612f4f558ad7100e4930ae62"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b", "4a3dec2d1f8245280855c42db0ee4239f917fdb8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(md5Hex(c.bytes), c.md5);
        EXPECT_EQ(sha1Hex(c.bytes), c.sha1);
    }
    EXPECT_EQ(md5HexUpper("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(DigestTest, Base64MatchesTheStandardVectors)
{
    // One, two and three bytes cover each padding length. The last entry is given its length
    // explicitly, because a zero byte would otherwise end the literal.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\1\2\3\4\5\6\7\x08\x09\0\xFF", 12), "AAECAwQFBgcICQD/"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(base64Encode(bytes), text);
        EXPECT_EQ(base64Decode(text), bytes) << text;
    }
}

TEST(DigestTest, Base64OfLongInputStaysOnOneLine)
{
    // 1000 bytes make 334 groups of four, 1336 characters, well past the width at which some
    // encoders break lines.
    const std::string bytes(1000, '\x7F');
    const std::string text = base64Encode(bytes);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(base64Decode(text), bytes);
}

TEST(DigestTest, Base64DecodeRefusesWhatIsNotBase64)
{
    // Covers a length that isn't a multiple of four, white space, characters outside the alphabet,
    // and padding that is misplaced or excessive.
    for (const std::string text : {"Zm9", "Zm9v\n", "Zm 9", "Z=9v", "Zm9v====", "Zm9v*A==", "=Zm9"})
        EXPECT_EQ(base64Decode(text), std::nullopt) << text;
}

} // namespace
