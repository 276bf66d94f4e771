/*
 * Compares the strings that platform::format returns for printf-like templates with literal
 * expected text. The cases go from the object conversion %@ through integer, real and text
 * conversions to decimals held as text, and then to templates whose specs and arguments disagree
 * in kind or number. The tests share no state, so they can run alone and in any order.
 */
#include "platform/foundation/Format.h"

#include <gtest/gtest.h>

#include <cstdint>

using platform::Json;

// Always qualified: an unqualified call with std::string arguments would also find std::format.

namespace {

TEST(FormatTest, ObjectConversionPrintsValuesAsThePlatformDescribesThem)
{
    const Json reply = {{"id", 12}, {"price", 12.5}, {"name", "张三"}, {"isVideo", true}, {"none", nullptr}};
    EXPECT_EQ(platform::format("%@个视频", reply["id"]), "12个视频");
    EXPECT_EQ(platform::format("%@元", reply["price"]), "12.5元");
    EXPECT_EQ(platform::format("教练：%@", reply["name"]), "教练：张三");
    EXPECT_EQ(platform::format("%@", reply["isVideo"]), "1");
    // A JSON null leaves nothing between the brackets, while the null C string further down prints
    // "(null)".
    EXPECT_EQ(platform::format("[%@]", reply["none"]), "[]");
    EXPECT_EQ(platform::format("%@%%", 85), "85%");
    EXPECT_EQ(platform::format("%@", 92.6), "92.6");
    // The float is printed from its own shortest digits; widened to double first, it would show as
    // 0.10000000149.
    EXPECT_EQ(platform::format("%@", 0.1f), "0.1");
    EXPECT_EQ(platform::format("%@", 3.0), "3");
    EXPECT_EQ(platform::format("%@", false), "0");
    EXPECT_EQ(platform::format("%@/%@", std::string("3"), std::string_view("10")), "3/10");
    EXPECT_EQ(platform::format("%@", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(platform::format("%@", Json::array({1, "a"})), "[1,\"a\"]");
}

// The argument is narrowed to the width its spec names: %hhd of 300 keeps the low eight bits, 300
// - 256 = 44, and %u of -1 wraps to 4294967295. %c takes a code point, so 0x4E2D gives 中.
TEST(FormatTest, IntegerConversionsWithLengthsFlagsWidthAndPrecision)
{
    // The texts are formatted while the array is built, because the argument types differ from row
    // to row.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {platform::format("%d", 42), "42"},
        {platform::format("%i", -7), "-7"},
        {platform::format("%ld", 1234567890123L), "1234567890123"},
        {platform::format("%lld", INT64_MIN), "-9223372036854775808"},
        {platform::format("%lu", UINT64_MAX), "18446744073709551615"},
        {platform::format("%zd", static_cast<ptrdiff_t>(-3)), "-3"},
        {platform::format("%zu", size_t{5}), "5"},
        {platform::format("%02ld", 7L), "07"},
        {platform::format("%02ld:%02ld", 5L, 30L), "05:30"},
        {platform::format("%.02zd", size_t{3}), "03"},
        {platform::format("%5d|%-5d|", 42, 42), "   42|42   |"},
        {platform::format("%+d", 5), "+5"},
        {platform::format("%x", 255), "ff"},
        {platform::format("%X", 255), "FF"},
        {platform::format("%02X", 10), "0A"},
        {platform::format("%02x", uint8_t{0xAB}), "ab"},
        {platform::format("%o", 8), "10"},
        {platform::format("%u", -1), "4294967295"},
        {platform::format("%lu", -1L), "18446744073709551615"},
        {platform::format("%hhd", 300), "44"},
        {platform::format("%c%c", 'O', 0x4E2D), "O中"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST(FormatTest, RealConversions)
{
    EXPECT_EQ(platform::format("%f", 1.5), "1.500000");
    // A binary value exactly halfway goes to the even digit: 2.5 gives 2, and 0.25f below gives
    // 0.2.
    EXPECT_EQ(platform::format("%.0f", 2.5), "2");
    EXPECT_EQ(platform::format("%.0f%%", 99.6), "100%");
    EXPECT_EQ(platform::format("%.1f", 0.25f), "0.2");
    EXPECT_EQ(platform::format("%.2fM", 1048576.0 / 1024 / 1024), "1.00M");
    EXPECT_EQ(platform::format("%.2f", 19.9f), "19.90");
    EXPECT_EQ(platform::format("%.3f", 1.0 / 3), "0.333");
    EXPECT_EQ(platform::format("%6.1f|", 3.14159), "   3.1|");
}

// Decimal text is rounded on its written digits, halves away from zero. So 2.675 gives 2.68,
// although the nearest double lies just under the half and would give 2.67. A result of zero loses
// its minus sign, as -0.04 shows.
TEST(FormatTest, ExactDecimalsRoundTheirOwnDigits)
{
    using platform::DecimalText;
    // Zero padding goes between sign and digits: %08.2f of -2.675 is a minus, three zeros and
    // 2.68, eight characters in all.
    const struct {
        const char* format;
        const char* decimal;
        const char* shown;
    } cases[] = {
        {"%.2f", "2.675", "2.68"},
        {"%.1f", "2.25", "2.3"},
        {"%.1f", "-2.25", "-2.3"},
        {"%.1f", "-0.04", "0.0"},
        {"%.2f", "99.995", "100.00"},
        {"%.0f", "0.5", "1"},
        {"%f", "1.5", "1.500000"},
        {"%.3f", "7", "7.000"},
        {"%+.1f", "2.25", "+2.3"},
        {"% .1f", "2.25", " 2.3"},
        {"%08.2f", "-2.675", "-0002.68"},
        {"%8.1f|", "2.25", "     2.3|"},
        {"%-8.1f|", "2.25", "2.3     |"},
        {"%@", "12.50", "12.50"},
        {"%d", "12.7", "12"},
        {"%.3e", "2.5", "2.500e+00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::format(c.format, DecimalText{c.decimal}), c.shown) << c.format << " " << c.decimal;
    EXPECT_EQ(platform::roundedDecimal("19.999", 2), "20.00");
    EXPECT_EQ(platform::roundedDecimal("-0.001", 1), "0.0");
    EXPECT_EQ(platform::roundedDecimal("0012.5", 0), "13");
}

TEST(FormatTest, TextConversionsPadByUnitsAndTruncateWholeCharacters)
{
    EXPECT_EQ(platform::format("%s", "plain"), "plain");
    EXPECT_EQ(platform::format("%s", std::string("中文")), "中文");
    // Width does not count UTF-8 bytes: 中 is three bytes long and still gets three spaces to fill
    // four places.
    EXPECT_EQ(platform::format("%4@|", "中"), "   中|");
    EXPECT_EQ(platform::format("%-4s|", "ab"), "ab  |");
    EXPECT_EQ(platform::format("%.2s", "功夫学校"), "功夫");
    EXPECT_EQ(platform::format("%%d 100%%"), "%d 100%");
}

TEST(FormatTest, MismatchedArgumentsPrintWhatIsSensible)
{
    EXPECT_EQ(platform::format("%d", std::string("12abc")), "12");
    EXPECT_EQ(platform::format("%d", "abc"), "0");
    EXPECT_EQ(platform::format("%ld", Json("2016")), "2016");
    EXPECT_EQ(platform::format("%d", Json(nullptr)), "0");
    EXPECT_EQ(platform::format("%d", 3.99), "3");
    EXPECT_EQ(platform::format("%d", true), "1");
    EXPECT_EQ(platform::format("%.2f", 7), "7.00");
    EXPECT_EQ(platform::format("%.2f", Json("9.5")), "9.50");
    EXPECT_EQ(platform::format("%.1f", Json::object()), "0.0");
    EXPECT_EQ(platform::format("%s", 42), "42");
    // The value is far beyond 64 bits, where a plain cast from double is undefined in C++, so the
    // result has to be clamped.
    EXPECT_EQ(platform::format("%ld", double(INT64_MAX) * 1e3), "9223372036854775807");
}

TEST(FormatTest, SurplusSpecsPrintNothingAndSurplusArgumentsAreIgnored)
{
    EXPECT_EQ(platform::format("%@人投票"), "人投票");
    EXPECT_EQ(platform::format("%@/%@", 3), "3/");
    // The zero padding disappears together with the missing argument.
    EXPECT_EQ(platform::format("%05d!"), "!");
    EXPECT_EQ(platform::format("no specs", 1, "two"), "no specs");
}

TEST(FormatTest, UnknownOrTruncatedSpecsAreCopiedAsWritten)
{
    EXPECT_EQ(platform::format("50%", 1), "50%");
    EXPECT_EQ(platform::format("%k|%d", 5), "%k|5");
    // The unknown spec takes no argument, so 5 is still there for %d.
    EXPECT_EQ(platform::format("%n%d", 5), "%n5");
    EXPECT_EQ(platform::format("%l", 5), "%l");
}

TEST(FormatTest, StarWidthAndPositionalArguments)
{
    EXPECT_EQ(platform::format("%*d|", 4, 7), "   7|");
    // The star takes its argument before the value does: 1 is the precision, 2.25 the number.
    EXPECT_EQ(platform::format("%.*f", 1, 2.25), "2.2");
    EXPECT_EQ(platform::format("%2$@ %1$@", "world", "hello"), "hello world");
    EXPECT_EQ(platform::format("%1$@-%1$@", "a"), "a-a");
    EXPECT_EQ(platform::format("%3$@", "a"), "");
}

TEST(FormatTest, LongOutputIsNotCut)
{
    const std::string longText(500, 'x');
    EXPECT_EQ(platform::format("<%@>", longText), "<" + longText + ">");
    EXPECT_EQ(platform::format("%300d", 1).size(), 300u);
}

} // namespace
