/*
 * Checks which parts of a text count as links, what address they get and where they lie. A helper
 * turns the matches into strings so that a whole result can be compared at once, and a separate
 * test pins down the units of the range.
 */
#include "platform/foundation/Text.h"
#include "platform/ui/LinkDetector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// "written -> address" for each link found, in order.
std::vector<std::string> links(const std::string& text)
{
    std::vector<std::string> found;
    for (const auto& match : LinkDetector().matchesInString(text)) {
        EXPECT_EQ(match.resultType, TextCheckingResult::Type::Link);
        // The range counts UTF-16 units while the text is a byte string, so a plain substr() would
        // cut in the wrong place after a Chinese character.
        found.push_back(utf16Substring(text, match.range.location, match.range.length) + " -> " + match.url);
    }
    return found;
}

TEST(LinkDetectorTest, FindsAddressesWithASchemeOrStartingWithWww)
{
    struct Case {
        std::string text;
        std::vector<std::string> links;
    };
    const std::vector<Case> cases = {
        {"no links here", {}},
        {"see http://a.cn/x?y=1&z=2 now", {"http://a.cn/x?y=1&z=2 -> http://a.cn/x?y=1&z=2"}},
        {"HTTPS://Example.com", {"HTTPS://Example.com -> HTTPS://Example.com"}},
        {"www.qx.com", {"www.qx.com -> http://www.qx.com"}},
        {"看这个www.qx.com/课程，好吗", {"www.qx.com/ -> http://www.qx.com/"}},
        {"end of sentence http://a.cn.", {"http://a.cn -> http://a.cn"}},
        {"(see http://a.cn/x)", {"http://a.cn/x -> http://a.cn/x"}},
        {"http://a.cn/wiki/A_(b)", {"http://a.cn/wiki/A_(b) -> http://a.cn/wiki/A_(b)"}},
        {"two: http://a.cn and www.b.cn", {"http://a.cn -> http://a.cn", "www.b.cn -> http://www.b.cn"}},
        {"xhttp://a.cn awww.b.cn", {}},          // glued to a word
        {"http:// alone, www. too", {}},        // nothing after the lead
        {"ftp://a.cn mailto:x@y.cn", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(links(c.text), c.links) << c.text;
}

TEST(LinkDetectorTest, RangesCountUtf16Units)
{
    const auto found = LinkDetector().matchesInString("😊中 http://a.cn");
    ASSERT_EQ(found.size(), 1u);
    // The emoji takes 2 units, the Chinese character 1 and the space 1, so the link starts at 4;
    // the address itself is 11 units long.
    EXPECT_EQ(found[0].range, (Range{4, 11}));
}

} // namespace
