/*
 * Checks how query strings are escaped, decoded, parsed, built and masked, mostly through tables
 * of inputs and expected outputs. The loops use EXPECT_EQ and stream the input, so a failing row
 * names itself and later rows still run. Building and parsing are also checked against each other.
 */
#include "platform/foundation/URLQuery.h"

#include <gtest/gtest.h>

using platform::QueryPairs;

namespace {

struct EscapeCase {
    std::string input;
    std::string expected;
};

TEST(URLQueryTest, PercentEscapeKeepsOnlyUnreservedCharacters)
{
    // Escaping works on UTF-8 bytes, so a three-byte character becomes three escapes. The row with
    // a zero byte passes its length, 4, because a std::string made from the bare literal would
    // stop after "a".
    const std::vector<EscapeCase> cases{
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"a&openId=1", "a%26openId%3D1"},
        {"p#w+d 100%", "p%23w%2Bd%20100%25"},
        {"/?:@!$'()*,;", "%2F%3F%3A%40%21%24%27%28%29%2A%2C%3B"},
        {"中", "%E4%B8%AD"},
        {"😀", "%F0%9F%98%80"},
        {std::string("a\0b\n", 4), "a%00b%0A"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::percentEscape(c.input), c.expected) << c.input;
}

TEST(URLQueryTest, LegacyQueryEscapingKeepsURLPunctuation)
{
    // The input is a whole query, so "&" and "=" stay as separators and "+" is kept, where
    // percentEscape turns them into %26, %3D and %2B.
    const std::vector<EscapeCase> cases{
        {"accessToken=t1&content=hi there", "accessToken=t1&content=hi%20there"},
        {"a=1&b=2?/:,.-_~+@!$'()*;", "a=1&b=2?/:,.-_~+@!$'()*;"},
        {"keyword=武术&page=1", "keyword=%E6%AD%A6%E6%9C%AF&page=1"},
        // A fragment mark or a stray percent must not change what the URL means.
        {"q=a#b&r=100%", "q=a%23b&r=100%25"},
        {"x=\"<>[\\]^`{|}\"", "x=%22%3C%3E%5B%5C%5D%5E%60%7B%7C%7D%22"},
        {"t=\t\x7F", "t=%09%7F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::percentEscapeLegacyQuery(c.input), c.expected) << c.input;
}

TEST(URLQueryTest, PercentDecodeTurnsEscapesBackIntoBytes)
{
    struct Case {
        std::string input;
        bool plusAsSpace;
        std::string expected;
    };
    // An escape without two hex digits stays as written: "%41%" gives "A" and then the lone "%".
    // With plusAsSpace, a literal "+" becomes a space but one decoded from %2B stays a plus.
    const std::vector<Case> cases{
        {"%E4%b8%ad", false, "中"},
        {"a+b%2Bc", false, "a+b+c"},
        {"a+b%2Bc", true, "a b+c"},
        {"100%", false, "100%"},
        {"%zz%4", false, "%zz%4"},
        {"%41%", false, "A%"},
        {"%00", false, std::string(1, '\0')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::percentDecode(c.input, c.plusAsSpace), c.expected) << c.input;
}

TEST(URLQueryTest, ParseQueryKeepsOrderAndDecodes)
{
    // The empty piece in "&&" yields no pair, while "=v" yields one with an empty name. "flag" and
    // "e=" both get an empty value, so the pairs no longer tell them apart.
    EXPECT_EQ(platform::parseQuery("b=2&a=%E4%B8%AD&b=3&flag&=v&&e="),
              (QueryPairs{{"b", "2"}, {"a", "中"}, {"b", "3"}, {"flag", ""}, {"", "v"}, {"e", ""}}));
    EXPECT_EQ(platform::parseQuery("x=a+b=c"), (QueryPairs{{"x", "a+b=c"}}));
    EXPECT_EQ(platform::parseQuery("x=a+b", true), (QueryPairs{{"x", "a b"}}));
    EXPECT_TRUE(platform::parseQuery("").empty());
}

TEST(URLQueryTest, BuildQueryEscapesEachValueAndRoundTrips)
{
    // Unescaped, the first value would read back as nickname "a" plus a separate openId pair.
    const QueryPairs pairs{{"nickname", "a&openId=1"}, {"accessToken", "t0k"}, {"content", "练 #1 +2"}, {"page", "1"}};
    const std::string query = platform::buildQuery(pairs);
    EXPECT_EQ(query, "nickname=a%26openId%3D1&accessToken=t0k&content=%E7%BB%83%20%231%20%2B2&page=1");
    EXPECT_EQ(platform::parseQuery(query), pairs);
    EXPECT_EQ(platform::buildQuery({}), "");
    EXPECT_EQ(platform::buildQuery({{"empty", ""}}), "empty=");
}

TEST(URLQueryTest, MaskQueryValuesHidesOnlyTheNamedValues)
{
    const std::vector<std::string> keys{"accessToken", "token", "passWord"};
    // Names match whole and after decoding: %57 is "W", so "pass%57ord" is masked yet keeps its
    // spelling, and "myToken" is left alone. An empty value is masked too, but a name without "="
    // stays as it is.
    const std::vector<EscapeCase> cases{
        {"http://h:8/wapi/login/token?phone=138&passWord=s3cr%26t&type=1", "http://h:8/wapi/login/token?phone=138&passWord=***&type=1"},
        {"a=1&passWord=x", "a=1&passWord=***"},
        {"accessToken=abc&token=def&myToken=keep", "accessToken=***&token=***&myToken=keep"},
        {"passWord=&x=1", "passWord=***&x=1"},
        // The host and path are not a query, even when they look like one.
        {"http://token=h/p?token=1", "http://token=h/p?token=***"},
        {"/wapi/a?passWord=1", "/wapi/a?passWord=***"},
        // A value runs to the next "&", a "#" in it included.
        {"passWord=ab#cd&x=1", "passWord=***&x=1"},
        // An escaped name is still the same name.
        {"pass%57ord=p", "pass%57ord=***"},
        // A bare body with a "?" in a value is still a body.
        {"q=why?&token=t", "q=why?&token=***"},
        {"http://h/p", "http://h/p"},
        {"passWord&a==1&&", "passWord&a==1&&"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::maskQueryValues(c.input, keys), c.expected) << c.input;
    EXPECT_EQ(platform::maskQueryValues("token=1", keys, "<hidden>"), "token=<hidden>");
}

} // namespace
