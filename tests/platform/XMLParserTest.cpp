/*
 * Checks the events the parser hands to its delegate. The recorder turns each callback it
 * overrides into one string, so that a whole parse compares as a list; eventsOf runs the parse,
 * checks its result and returns that list. The cases cover order and text, broken documents, deep
 * nesting and an external entity.
 */
#include "platform/foundation/XMLParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::XMLParser;

namespace {

// Every event as a line, in order.
class EventRecorder : public platform::XMLParserDelegate {
public:
    void parserDidStartDocument(XMLParser&) override { events.push_back("begin"); }
    void parserDidEndDocument(XMLParser&) override { events.push_back("finish"); }
    // An element opens as "<c" and closes as "c>", so the self-closing <c/> gives both lines in
    // turn.
    void didStartElement(XMLParser&, const std::string& name) override { events.push_back("<" + name); }
    void didEndElement(XMLParser&, const std::string& name) override { events.push_back(name + ">"); }
    void foundCharacters(XMLParser&, const std::string& text) override { events.push_back("text " + text); }
    void foundCDATA(XMLParser&, const std::string& text) override { events.push_back("cdata " + text); }
    void parseErrorOccurred(XMLParser&, const std::string&) override { events.push_back("error"); }

    std::vector<std::string> events;
};

std::vector<std::string> eventsOf(const std::string& xml, bool expectParsed = true)
{
    EventRecorder recorder;
    EXPECT_EQ(XMLParser(xml).parse(recorder), expectParsed) << xml;
    return recorder.events;
}

TEST(XMLParserTest, EventsComeInDocumentOrderWithTextAndCdataApart)
{
    // CDATA ends at the first "]]>", so "x<y]]]>" yields "x<y]". White space between elements
    // counts as text, but line feeds outside the root do not.
    const std::vector<std::string> expected = {
        "begin", "<xml", "text \n",    "<a", "text 1 & 2", "a>",  "<b",     "cdata x<y]", "b>",
        "text \n  ", "<c", "c>", "text \nz", "xml>", "finish",
    };
    // Line ends read as one line feed; comments and the declaration report nothing.
    EXPECT_EQ(eventsOf("<?xml version=\"1.0\"?>\n<xml>\n<a>1 &amp; 2</a><b><![CDATA[x<y]]]></b>\n  <c/><!-- note -->\r\nz</xml>\n"), expected);
}

TEST(XMLParserTest, ABrokenDocumentReportsOnlyTheError)
{
    // In turn: a wrong end tag, empty input, no element, two roots, an unclosed root and a missing
    // end tag. Not even "begin" may come before the error.
    for (const char* xml : {"<xml><a>1</xml>", "", "just text", "<a/><b/>", "<xml>", "<xml><a>1</a>"})
        EXPECT_EQ(eventsOf(xml, false), std::vector<std::string>{"error"}) << xml;
}

TEST(XMLParserTest, DeepNestingEndsEveryElement)
{
    // A parser that called itself for each level could run out of stack at this depth.
    const int depth = 100000;
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    xml += "x";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    const auto events = eventsOf(xml);
    // begin, 100000 starts, one text, 100000 ends and finish make 200003 events. The text is at
    // index 100001 and the last end at 200001.
    ASSERT_EQ(events.size(), static_cast<size_t>(2 * depth + 3));
    EXPECT_EQ(events[depth + 1], "text x");
    EXPECT_EQ(events[2 * depth + 1], "a>");
}

TEST(XMLParserTest, NoEntityIsFetchedFromADeclaration)
{
    const auto events = eventsOf("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><x>&e;</x>", true);
    // Text may be absent, or be the reference itself left unexpanded; any other text would be
    // content put in its place.
    for (const std::string& event : events)
        EXPECT_TRUE(event.rfind("text", 0) != 0 || event == "text &e;") << event;
}

} // namespace
