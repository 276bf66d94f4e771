/*
 * Builds one small tree of views and compares the text dump of it with exact strings. The
 * fixture's members make the views, SetUp gives them their properties and links them under root,
 * and each test then dumps the tree or puts it in a window first. The application is shared
 * between tests, so it is reset on both sides of each one.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class ViewDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before a test dumps the screen: one of them expects an empty dump until it
        // makes its own window key.
        Application::shared().resetForTesting();
        header->setBackgroundColor(Color::rgb255(0x24, 0xC3, 0xBE));
        header->setTag(7);
        title->setText("登录");
        title->setFont(Font::systemFont(20));
        title->setTextColor(Color::whiteColor());
        // The 0.5 belongs to the colour and is dumped after it as @0.5, unlike the badge's own
        // alpha below, which gets an alpha= entry.
        line->setBackgroundColor(Color::rgb255(0x19, 0x89, 0x85).withAlpha(0.5));
        line->setHidden(true);
        // Not hidden itself, so it can only drop out of a dump along with its hidden parent.
        line->addSubview(std::make_shared<View>(Rect(0, 0, 1, 1)));
        header->addSubview(line);
        header->addSubview(title);
        root->addSubview(header);
        badge->setAlpha(0.25);
        badge->layer().cornerRadius = 8.5;
        root->addSubview(badge);
    }
    void TearDown() override { Application::shared().resetForTesting(); }

    std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 375, 667));
    std::shared_ptr<View> header = std::make_shared<View>(Rect(0, 0, 375, 64));
    std::shared_ptr<View> line = std::make_shared<View>(Rect(0, 61.5, 375, 2.5));
    std::shared_ptr<Label> title = std::make_shared<Label>(Rect(0, 20, 375, 44));
    std::shared_ptr<View> badge = std::make_shared<View>(Rect(10.25, 3, 17, 17));
};

// Puts a space before each property the label reports, so the result can follow the frame directly
// and is empty when there are none. The expected dump thus checks where a label's properties go,
// not what they say.
std::string labelLine(const Label& label)
{
    std::vector<std::string> properties;
    label.describe(properties);
    std::string text;
    for (auto& p : properties)
        text += " " + p;
    return text;
}

TEST_F(ViewDumpTest, OneIndentedLinePerViewWithCompactNumbers)
{
    const std::string expected = "View (0,0,375,667)\n"
                                 "  View tag=7 (0,0,375,64) bg=24C3BE\n"
                                 "    View (0,61.5,375,2.5) bg=198985@0.5 hidden\n"
                                 "      View (0,0,1,1)\n"
                                 "    Label (0,20,375,44)" + labelLine(*title) + "\n"
                                 "  View (10.25,3,17,17) alpha=0.25 radius=8.5\n";
    EXPECT_EQ(dumpViewTree(*root), expected);
}

TEST_F(ViewDumpTest, HiddenSubtreesCanBeLeftOut)
{
    const std::string dump = dumpViewTree(*root, DumpOptions{.skipHidden = true});
    // Only the hidden line has 61.5 in its frame, and only its child is 1 by 1. The title comes
    // after the line in the header, so finding its text shows that the walk goes on past a skipped
    // branch.
    EXPECT_EQ(dump.find("61.5"), std::string::npos);
    EXPECT_EQ(dump.find("(0,0,1,1)"), std::string::npos);
    EXPECT_NE(dump.find("text=\"登录\""), std::string::npos);
}

TEST_F(ViewDumpTest, TheScreenIsTheKeyWindow)
{
    EXPECT_EQ(dumpScreen(), "");
    auto window = std::make_shared<Window>();
    window->addSubview(root);
    window->makeKeyAndVisible();
    const std::string screen = dumpScreen();
    EXPECT_EQ(screen, dumpScreen(*window));
    // The window was made without a frame yet is dumped at 375 by 667, and each view sits one
    // level, two spaces, deeper than when root is dumped alone.
    EXPECT_TRUE(screen.starts_with("Window (0,0,375,667)\n  View (0,0,375,667)\n    View tag=7"));
}

TEST_F(ViewDumpTest, ControlCharactersATextHoldsAreWrittenAsEscapesOnTheViewsOwnLine)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    using namespace std::string_literals;
    // The s suffix keeps the length, so the first text has three characters; as a plain C string
    // it would end at the NUL. Newline and tab get their short escapes, other control characters
    // two hex digits, and Chinese text stays as it is.
    const Case cases[] = {
        {"a\0b"s, "\"a\\x00b\""},
        {"\x01\x1f\x7f"s, "\"\\x01\\x1f\\x7f\""},
        {"一\n二\t\"三\"\\"s, "\"一\\n二\\t\\\"三\\\"\\\\\""},
    };
    auto field = std::make_shared<TextField>(Rect(0, 100, 200, 30));
    root->addSubview(field);
    for (const Case& c : cases) {
        field->setText(c.text);
        const std::string dump = dumpViewTree(*root);
        EXPECT_EQ(dump.find('\0'), std::string::npos) << "a NUL would end the dump where it is printed";
        // The field was added to root last, so its line must end the dump. No font was set on it,
        // hence the default 17.
        EXPECT_TRUE(dump.ends_with("TextField (0,100,200,30) text=" + c.shown + " font=17\n")) << dump;
    }
}

} // namespace
