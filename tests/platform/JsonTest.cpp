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
    EXPECT_EQ(valueAtIndex(valueForKey(valueForKey(reply, "data"), "list"), 1), Json(20));
    EXPECT_TRUE(valueForKey(reply, "missing").is_null());
    EXPECT_TRUE(valueForKey(reply["text"], "x").is_null());
    EXPECT_TRUE(valueAtIndex(reply["data"]["list"], 2).is_null());
    EXPECT_TRUE(valueAtIndex(reply, 0).is_null());
}

TEST(JsonTest, LenientNumbersFromValuesOfEveryKind)
{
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
    EXPECT_EQ(longLongValue(Json("99999999999999999999")), LLONG_MAX);
    EXPECT_EQ(intValue(Json(1e30)), INT_MAX);
    EXPECT_FLOAT_EQ(floatValue(Json("19.9")), 19.9f);
}

TEST(JsonTest, StringValueIsWhatPercentAtPrints)
{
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
    for (const Json& yes : {Json(0), Json(-3.5), Json("12"), Json(" -4x"), Json("+0")})
        EXPECT_TRUE(platform::isNumeric(yes)) << yes.dump();
    for (const Json& no : {Json("abc"), Json(""), Json("-"), Json(true), Json(nullptr), Json::array(), Json::object()})
        EXPECT_FALSE(platform::isNumeric(no)) << no.dump();
}
