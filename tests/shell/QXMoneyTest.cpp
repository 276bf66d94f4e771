/*
 * Checks how QXMoney reads an amount from JSON or text, rounds it, shows it and compares it. An
 * amount is built by fromJson, fromText or fromCents, and cents(), text(), format() and the
 * comparisons are then read from that value. The exact decimal is what is kept: rounding happens
 * on the way out, so a short display does not cost the amount its later digits.
 */
#include "common/QXMoney.h"

#include <gtest/gtest.h>

#include <climits>

using platform::Json;

namespace {

TEST(QXMoneyTest, ServerAmountsReadExactlyWhetherNumbersOrText)
{
    // Halves round away from zero, so 2.25 shows as 2.3 and -0.25 as -0.3. A value that rounds to
    // zero loses its minus sign, as -0.001 shows 0.00, while text() keeps it.
    const struct {
        Json value;
        long long cents;
        // Plain decimal without rounding, exponent, plus sign or trailing zeros: +2.50 becomes 2.5
        // and 1e3 becomes 1000.
        const char* text;
        const char* oneDecimal;  // the me page's coupon format
        const char* yuan;        // the wallet's format
    } cases[] = {
        {2.25, 225, "2.25", "Vellin券:￥2.3", "￥2.25"},
        {"2.25", 225, "2.25", "Vellin券:￥2.3", "￥2.25"},
        {12, 1200, "12", "Vellin券:￥12.0", "￥12.00"},
        {0.1, 10, "0.1", "Vellin券:￥0.1", "￥0.10"},
        // Halves a binary float would round down.
        {2.675, 268, "2.675", "Vellin券:￥2.7", "￥2.68"},
        {1.005, 101, "1.005", "Vellin券:￥1.0", "￥1.01"},
        {0.05, 5, "0.05", "Vellin券:￥0.1", "￥0.05"},
        {"19.999", 2000, "19.999", "Vellin券:￥20.0", "￥20.00"},
        {"0.125", 13, "0.125", "Vellin券:￥0.1", "￥0.13"},
        {-0.25, -25, "-0.25", "Vellin券:￥-0.3", "￥-0.25"},
        {"-0.001", 0, "-0.001", "Vellin券:￥0.0", "￥0.00"},
        {123456789012.34, 12345678901234, "123456789012.34", "Vellin券:￥123456789012.3", "￥123456789012.34"},
        {"12345678901234567.89", 1234567890123456789, "12345678901234567.89", "Vellin券:￥12345678901234567.9",
         "￥12345678901234567.89"},
        // Lenient, as the app reads numbers: the leading number of a text, else nothing.
        {" 3.5元", 350, "3.5", "Vellin券:￥3.5", "￥3.50"},
        {"+2.50", 250, "2.5", "Vellin券:￥2.5", "￥2.50"},
        {".5", 50, "0.5", "Vellin券:￥0.5", "￥0.50"},
        {"1e3", 100000, "1000", "Vellin券:￥1000.0", "￥1000.00"},
        {"2.5E-1", 25, "0.25", "Vellin券:￥0.3", "￥0.25"},
        {"12abc", 1200, "12", "Vellin券:￥12.0", "￥12.00"},
        {"abc", 0, "0", "Vellin券:￥0.0", "￥0.00"},
        {"0x1A", 0, "0", "Vellin券:￥0.0", "￥0.00"},
        {"", 0, "0", "Vellin券:￥0.0", "￥0.00"},
        {nullptr, 0, "0", "Vellin券:￥0.0", "￥0.00"},
        {Json::object(), 0, "0", "Vellin券:￥0.0", "￥0.00"},
        {true, 100, "1", "Vellin券:￥1.0", "￥1.00"},
        // Amounts past the range of cents still show; their cents clamp.
        {18446744073709551615ULL, LLONG_MAX, "18446744073709551615", "Vellin券:￥18446744073709551615.0",
         "￥18446744073709551615.00"},
        {-1e20, LLONG_MIN, "-100000000000000000000", "Vellin券:￥-100000000000000000000.0",
         "￥-100000000000000000000.00"},
    };
    for (const auto& c : cases) {
        // The dumped JSON keeps its quotes, so a failure tells the number 2.25 from the text of
        // the same digits.
        SCOPED_TRACE(c.value.dump());
        const QXMoney money = QXMoney::fromJson(c.value);
        EXPECT_EQ(money.cents(), c.cents);
        EXPECT_EQ(money.text(), c.text);
        EXPECT_EQ(money.format("Vellin券:￥%.1f"), c.oneDecimal);
        EXPECT_EQ(money.format("￥%.2f"), c.yuan);
    }
}

TEST(QXMoneyTest, FormatsTakeThePrecisionTheExactTextOrNone)
{
    // Four decimals make the precisions give different digits: two give 1234.57, one gives 1234.6,
    // none gives 1235, and a bare %f pads to six.
    const QXMoney money = QXMoney::fromText("1234.5678");
    const struct {
        const char* format;
        const char* shown;
    } cases[] = {
        {"%.2f元", "1234.57元"},
        {"Vellin券：%.2f元", "Vellin券：1234.57元"},
        {"%.0f", "1235"},
        {"%f", "1234.567800"},
        {"%@", "1234.5678"},
        {"100%% %.1f", "100% 1234.6"},
        {"余额", "余额"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(money.format(c.format), c.shown) << c.format;
}

TEST(QXMoneyTest, CentsGoBothWays)
{
    // LLONG_MIN has no positive counterpart in a long long, so plain negation cannot handle its
    // sign; both ends of the range must come back unchanged.
    for (long long cents : {0LL, 5LL, -5LL, 1999LL, 100LL, -123456LL, LLONG_MAX, LLONG_MIN}) {
        const QXMoney money = QXMoney::fromCents(cents);
        EXPECT_EQ(money.cents(), cents);
        EXPECT_EQ(QXMoney::fromText(money.text()), money) << money.text();
    }
    EXPECT_EQ(QXMoney::fromCents(1999).format("￥%.2f"), "￥19.99");
    EXPECT_EQ(QXMoney::fromCents(-5).text(), "-0.05");
    EXPECT_EQ(QXMoney::fromCents(1200).text(), "12");
    // Trailing zeros do not count: 12.50 as text equals the number 12.5.
    EXPECT_EQ(QXMoney::fromText("12.50"), QXMoney::fromJson(Json(12.5)));
}

TEST(QXMoneyTest, AmountsOrderByTheirExactValue)
{
    // Pairs that a shortcut would order wrongly. By cents 0.999 and 1 are equal, both 100; by
    // characters 9.99 comes after 10 and 2 after 12; by magnitude -2.25 is below -2.5.
    const struct {
        const char* lower;
        const char* higher;
    } cases[] = {
        {"0.999", "1"},       {"1", "1.001"},   {"9.99", "10"},         {"10000", "10000.001"},
        {"-1", "0"},          {"-2.5", "-2.25"}, {"-0.001", "0.001"},   {"99", "100"},
        {"0.1", "0.10000001"}, {"2", "12"},      {"1e-3", "0.002"},
    };
    for (const auto& c : cases) {
        const QXMoney lower = QXMoney::fromText(c.lower);
        const QXMoney higher = QXMoney::fromText(c.higher);
        EXPECT_TRUE(lower < higher) << c.lower << " < " << c.higher;
        EXPECT_TRUE(higher > lower) << c.higher << " > " << c.lower;
        // The reverse must be false too, or a comparison that answers true both ways would pass.
        EXPECT_FALSE(higher < lower) << c.higher << " < " << c.lower;
    }
    EXPECT_TRUE(QXMoney::fromText("1.50") <= QXMoney::fromText("1.5"));
    EXPECT_TRUE(QXMoney::fromText("1.50") >= QXMoney::fromText("1.5"));
}

} // namespace
