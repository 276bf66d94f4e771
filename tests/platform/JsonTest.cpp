/*
 * Checks the JSON helpers: strict parsing, lookups that cannot fail, and lenient conversion of
 * values to numbers and text. parseJson returns an empty optional for bad text, while valueForKey
 * and valueAtIndex answer null, so lookups can be chained without a check at each step. The
 * conversions take a value of any kind and fall back to zero, false or, for null as text, an empty
 * string. Tables pair each input with its results, and out-of-range integers are expected to
 * clamp.
 */
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include <climits>

using namespace platform;

namespace {

TEST(JsonTest, ParsingGivesNothingForTextThatIsNotJson)
{
    EXPECT_EQ(parseJson(R"({"errcode":0,"data":[1,"a"]})"), (Json{{"errcode", 0}, {"data", {1, "a"}}}));
    EXPECT_EQ(parseJson("<html>502</html>"), std::nullopt);
    EXPECT_EQ(parseJson(""), std::nullopt);
    EXPECT_EQ(parseJson(R"({"a":1)"), std::nullopt);
}

TEST(JsonTest, TextNestedDeeperThanTheLimitIsNotJson)
{
    // One pair of brackets is one level, so the innermost array is empty and still counts.
    const auto arrays = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const auto objects = [](size_t depth) {
        std::string text;
        for (size_t i = 0; i < depth; ++i)
            text += R"({"k":)";
        return text + "null" + std::string(depth, '}');
    };
    // The mixed cases add three levels around the arrays: an object, an array and another object.
    // With kMaxJsonDepth - 3 arrays inside they reach the limit exactly and parse; with one more
    // they are refused.
    const struct {
        std::string text;
        bool parses;
    } cases[] = {
        {arrays(kMaxJsonDepth), true},
        {objects(kMaxJsonDepth), true},
        {arrays(kMaxJsonDepth + 1), false},
        {objects(kMaxJsonDepth + 1), false},
        {R"({"a":[1,{"b":)" + arrays(kMaxJsonDepth - 2) + "}]}", false},
        {R"({"a":[1,{"b":)" + arrays(kMaxJsonDepth - 3) + "}]}", true},
        // Deep enough to overflow the stack of anything that recursed over it.
        {arrays(2000000), false},
        {std::string(2000000, '['), false},
    };
    for (const auto& c : cases) {
        const auto parsed = parseJson(c.text);
        EXPECT_EQ(parsed.has_value(), c.parses) << c.text.size() << " bytes: " << c.text.substr(0, 40);
        // The inputs contain no spaces, so compact output must have the same length. A level lost
        // in parsing would make it shorter.
        if (parsed)
            EXPECT_EQ(toJsonString(*parsed).size(), c.text.size());
    }
}

TEST(JsonTest, ParsingKeepsEveryKindOfValue)
{
    const std::string text = R"({"s":"拳\n","i":-3,"u":18446744073709551615,"f":2.25,"t":true,"n":null,)"
                             R"("a":[1,[2,{}],[]],"o":{"x":{"y":[]}},"dup":1,"dup":2})";
    const auto parsed = parseJson(text);
    ASSERT_TRUE(parsed);
    // The library's own parser is the reference, which also settles the repeated key "dup" the way
    // the library does.
    EXPECT_EQ(*parsed, Json::parse(text));
    EXPECT_EQ(toJsonString(*parsed), toJsonString(Json::parse(text)));
    EXPECT_EQ(parseJson("  7 "), Json(7));
    EXPECT_EQ(parseJson("[1] x"), std::nullopt);
}

TEST(JsonTest, CompactTextKeepsKeyOrderAndUtf8)
{
    Json reply;
    reply["errcode"] = 1008;
    reply["message"] = "访问出错，或者没有网络!";
    EXPECT_EQ(toJsonString(reply), R"({"errcode":1008,"message":"访问出错，或者没有网络!"})");
}

TEST(JsonTest, LookupsOfMissingOrWronglyShapedValuesGiveNull)
{
    const Json reply = {{"data", {{"list", {10, 20}}}}, {"text", "x"}};
    // Each lookup accepts the result of the one before. Had "data" been missing, null would pass
    // through the rest and come out at the end.
    EXPECT_EQ(valueAtIndex(valueForKey(valueForKey(reply, "data"), "list"), 1), Json(20));
    EXPECT_TRUE(valueForKey(reply, "missing").is_null());
    EXPECT_TRUE(valueForKey(reply["text"], "x").is_null());
    EXPECT_TRUE(valueAtIndex(reply["data"]["list"], 2).is_null());
    EXPECT_TRUE(valueAtIndex(reply, 0).is_null());
}

TEST(JsonTest, LenientNumbersFromValuesOfEveryKind)
{
    // The three conversions follow separate rules. Text "1e3" is 1 as an integer, where reading
    // stops at the e, but 1000 as a real. The number 0.25 is true because it is not zero, while
    // the text "0.5" is false because its first digit is 0. Hexadecimal text and "inf" count as
    // zero.
    const struct {
        Json value;
        long long integer;
        double real;
        bool flag;
    } cases[] = {
        {12, 12, 12, true},
        {-3, -3, -3, true},
        {2.75, 2, 2.75, true},
        {0.25, 0, 0.25, true},
        {true, 1, 1, true},
        {false, 0, 0, false},
        {"42", 42, 42, true},
        {" 12abc", 12, 12, true},
        {"-7.5", -7, -7.5, true},
        {"0.5", 0, 0.5, false},  // YES only from a digit 1-9 after the sign and zeros
        {"abc", 0, 0, false},
        {"", 0, 0, false},
        {"0x1A", 0, 0, false},
        {"inf", 0, 0, false},
        {".5", 0, 0.5, false},
        {"1e3", 1, 1000, true},
        {"YES", 0, 0, true},
        {"true", 0, 0, true},
        {"00", 0, 0, false},
        {nullptr, 0, 0, false},
        {Json::object(), 0, 0, false},
        {Json::array({1}), 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(longLongValue(c.value), c.integer) << c.value;
        EXPECT_EQ(doubleValue(c.value), c.real) << c.value;
        EXPECT_EQ(boolValue(c.value), c.flag) << c.value;
    }
}

TEST(JsonTest, IntValueClampsToThirtyTwoBits)
{
    EXPECT_EQ(intValue(Json(5000000000LL)), INT_MAX);
    EXPECT_EQ(intValue(Json("-5000000000")), INT_MIN);
    // Twenty digits do not fit in 64 bits, so reading the text has to stop at the largest value
    // instead of wrapping round.
    EXPECT_EQ(longLongValue(Json("99999999999999999999")), LLONG_MAX);
    EXPECT_EQ(intValue(Json(1e30)), INT_MAX);
    EXPECT_FLOAT_EQ(floatValue(Json("19.9")), 19.9f);
}

TEST(JsonTest, HugeValuesClampWhetherNumbersOrText)
{
    // Parsed from text, as a reply brings them: the largest become unsigned or real numbers.
    const struct {
        const char* literal;
        long long longLong;
        int integer;
    } cases[] = {
        {"9223372036854775807", LLONG_MAX, INT_MAX},
        {"9223372036854775808", LLONG_MAX, INT_MAX},
        {"18446744073709551615", LLONG_MAX, INT_MAX},
        {"18446744073709551616", LLONG_MAX, INT_MAX},
        {"4294967296", 4294967296LL, INT_MAX},
        {"-2147483649", -2147483649LL, INT_MIN},
        {"-9223372036854775808", LLONG_MIN, INT_MIN},
        {"-9223372036854775809", LLONG_MIN, INT_MIN},
        {"-18446744073709551616", LLONG_MIN, INT_MIN},
        {"1e300", LLONG_MAX, INT_MAX},
        {"-1e300", LLONG_MIN, INT_MIN},
    };
    // The literals sit on either side of the type limits. 9223372036854775808 is one above
    // LLONG_MAX and parses as unsigned, and 18446744073709551616 no longer fits that either and
    // becomes a real. Converting such a real directly would be undefined in C++, so the range has
    // to be checked first.
    for (const auto& c : cases) {
        const auto number = parseJson(c.literal);
        ASSERT_TRUE(number) << c.literal;
        EXPECT_EQ(longLongValue(*number), c.longLong) << c.literal;
        EXPECT_EQ(intValue(*number), c.integer) << c.literal;
        const Json text = c.literal;
        // Text with an exponent is left out, because reading an integer from text stops at the e:
        // "1e300" would give 1, not the clamped value.
        if (text.get_ref<const std::string&>().find('e') == std::string::npos) {
            EXPECT_EQ(longLongValue(text), c.longLong) << "text " << c.literal;
            EXPECT_EQ(intValue(text), c.integer) << "text " << c.literal;
        }
    }
}

TEST(JsonTest, StringValueIsWhatPercentAtPrints)
{
    // Reals print in their short form, so 3.0 loses its fraction and 0.1 shows no rounding digits.
    // Booleans print as 1 and 0, null as nothing, and an array as compact JSON.
    const struct {
        Json value;
        std::string text;
    } cases[] = {
        {"张三", "张三"},
        {12, "12"},
        {-4, "-4"},
        {18446744073709551615ULL, "18446744073709551615"},
        {12.5, "12.5"},
        {92.6, "92.6"},
        {0.1, "0.1"},
        {3.0, "3"},
        {1e20, "1e+20"},
        {true, "1"},
        {false, "0"},
        {nullptr, ""},
        {Json::array({1, "a"}), R"([1,"a"])"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringValue(c.value), c.text) << c.value;
}

} // namespace

TEST(JsonNumeric, OnlyNumbersAndTextStartingWithADigitCount)
{
    using platform::Json;
    // A leading space, a sign and trailing letters are accepted as long as a digit comes first
    // after them. A lone sign has no digit, and a boolean does not count although it converts to 1
    // or 0.
    for (const Json& yes : {Json(0), Json(-3.5), Json("12"), Json(" -4x"), Json("+0")})
        EXPECT_TRUE(platform::isNumeric(yes)) << yes.dump();
    for (const Json& no : {Json("abc"), Json(""), Json("-"), Json(true), Json(nullptr), Json::array(), Json::object()})
        EXPECT_FALSE(platform::isNumeric(no)) << no.dump();
}
