#include "platform/ui/TextView.h"

#include "platform/foundation/Text.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/Finger.h"
#include "platform/ui/TextMeasure.h"
#include "tests/support/TypingCost.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace platform;

namespace {

class RecordingDelegate : public TextViewDelegate {
public:
    std::vector<std::string> log;
    bool beginAnswer = true;
    // Refuses a line break and ends editing instead, as the comment boxes do.
    bool returnEnds = false;

    bool textViewShouldBeginEditing(TextView&) override { return note("shouldBegin"), beginAnswer; }
    void textViewDidBeginEditing(TextView&) override { note("didBegin"); }
    bool textViewShouldEndEditing(TextView&) override { return note("shouldEnd"), true; }
    void textViewDidEndEditing(TextView&) override { note("didEnd"); }
    bool textViewShouldChangeTextInRange(TextView& view, Range range, const std::string& replacement) override
    {
        note("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " \"" + replacement + "\"");
        if (returnEnds && replacement == "\n") {
            view.resignFirstResponder();
            return false;
        }
        return true;
    }
    void textViewDidChange(TextView& view) override { note("didChange " + view.text()); }

    void note(const std::string& line) { log.push_back(line); }
};

using Log = std::vector<std::string>;

class TextViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_shared<TextView>(Rect(0, 0, 200, 80));
        delegate = std::make_shared<RecordingDelegate>();
        view->setDelegate(delegate);
    }
    void TearDown() override { view->resignFirstResponder(); }

    std::shared_ptr<TextView> view;
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(TextViewTest, TypesLineBreaksAndPastesWhole)
{
    ASSERT_TRUE(view->becomeFirstResponder());
    view->insertText("第一行");
    view->insertText("\n");
    view->insertText("pasted text");
    view->deleteBackward();
    EXPECT_EQ(view->text(), "第一行\npasted tex");
    EXPECT_EQ(delegate->log, (Log{"shouldBegin", "didBegin", "change 0,0 \"第一行\"", "didChange 第一行",
                                  "change 3,0 \"\n\"", "didChange 第一行\n", "change 4,0 \"pasted text\"",
                                  "didChange 第一行\npasted text", "change 14,1 \"\"", "didChange 第一行\npasted tex"}));
}

TEST_F(TextViewTest, ADelegateCanTurnTheReturnKeyIntoDone)
{
    delegate->returnEnds = true;
    ASSERT_TRUE(view->becomeFirstResponder());
    view->insertText("ok");
    view->insertText("\n");
    EXPECT_EQ(view->text(), "ok");
    EXPECT_FALSE(view->editing());
    EXPECT_EQ(delegate->log.back(), "didEnd");
}

TEST_F(TextViewTest, RefusedBeginAndReadOnlyViewsTakeNoTyping)
{
    delegate->beginAnswer = false;
    EXPECT_FALSE(view->becomeFirstResponder());
    view->insertText("x");
    EXPECT_EQ(view->text(), "");

    delegate->beginAnswer = true;
    view->setEditable(false);
    EXPECT_FALSE(view->becomeFirstResponder());
    view->setEditable(true);
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setEditable(false);
    EXPECT_FALSE(view->isFirstResponder());
}

TEST_F(TextViewTest, ATapBringsUpTheKeyboardOnlyWhenEditable)
{
    auto screen = std::make_shared<View>(Rect(0, 0, 375, 667));
    screen->addSubview(view);
    view->setEditable(false);
    finger::tap(*view);
    EXPECT_FALSE(view->isFirstResponder());

    view->setEditable(true);
    finger::tap(*view);
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_EQ(delegate->log, (Log{"shouldBegin", "didBegin"}));
    // Typing then goes where the finger left the caret.
    EXPECT_TRUE(finger::type(*view, "好"));
    EXPECT_EQ(view->text(), "好");
}

TEST_F(TextViewTest, DeletingAnEmojiAsksForItsTwoUnits)
{
    view->setText("好😀");
    ASSERT_TRUE(view->becomeFirstResponder());
    delegate->log.clear();
    view->deleteBackward();
    EXPECT_EQ(view->text(), "好");
    EXPECT_EQ(delegate->log, (Log{"change 1,2 \"\"", "didChange 好"}));
}

TEST_F(TextViewTest, FittingHeightWrapsInsideThePlatformsInsets)
{
    view->setFont(Font::systemFont(10));
    // 5-point sides leave 50 for "hello world": two 12-point lines, plus 8 above and below.
    view->setText("hello world");
    EXPECT_EQ(view->sizeThatFits({60, 0}), (Size{60, 40}));
    view->setText("");
    EXPECT_EQ(view->sizeThatFits({60, 0}), (Size{60, 28}));
}

// The caret's line shows within the view's height at its content offset.
bool showsCaret(const TextView& view)
{
    const Rect caret = view.caretRect();
    const double top = view.contentOffset().y;
    return caret.minY() >= top && caret.maxY() <= top + view.bounds().height();
}

TEST_F(TextViewTest, EditingKeepsTheCaretInView)
{
    // A 15-point line at 12 points; 80 high with the 8-point insets above and below.
    std::string hundredLines;
    for (int i = 0; i < 100; ++i)
        hundredLines += "行\n";
    auto screen = std::make_shared<View>(Rect(0, 0, 375, 667));
    screen->addSubview(view);
    ASSERT_TRUE(finger::paste(*view, hundredLines));
    // The caret on the 101st line: 8 + 101 x 15 + 8 of content, its last 80 in view.
    EXPECT_EQ(view->contentSize().height, 1531);
    EXPECT_EQ(view->contentOffset().y, 1531 - 80);
    EXPECT_TRUE(showsCaret(*view));

    struct Step {
        const char* what;
        std::function<void()> edit;
        double offset;
    } steps[] = {
        {"typing at the end stays at the end", [&] { finger::typeOnKeyboard("尾"); }, 1451},
        {"typing at the start goes back up",
         [&] {
             view->setSelectedRange({0, 0});
             finger::typeOnKeyboard("头");
         },
         0},
        {"typing in the middle brings the caret's line to the bottom edge",
         [&] {
             view->setSelectedRange({100, 0});
             finger::typeOnKeyboard("中");
         },
         8 + 50 * 15 + 8 - 80},
        {"deleting back to the top line",
         [&] {
             view->setSelectedRange({2, 0});
             finger::deleteBackward(*view, 1);
         },
         0},
    };
    for (const auto& step : steps) {
        step.edit();
        EXPECT_EQ(view->contentOffset().y, step.offset) << step.what;
        EXPECT_TRUE(showsCaret(*view)) << step.what;
    }

    // Text from code that shrinks brings the view back within it.
    view->setSelectedRange({200, 0});
    finger::typeOnKeyboard("x");
    view->setText("短");
    EXPECT_EQ(view->contentOffset().y, 0);
}

TEST_F(TextViewTest, AQuarterMegabytePasteShowsItsEnd)
{
    std::string text;
    while (text.size() < 240 * 1024)
        text += "意见反馈的内容很长，一直写到最后。The end keeps in view.\n";
    auto screen = std::make_shared<View>(Rect(0, 0, 375, 667));
    screen->addSubview(view);
    ASSERT_TRUE(finger::paste(*view, text));
    EXPECT_GT(view->contentOffset().y, 0);
    EXPECT_EQ(view->contentOffset().y, view->contentSize().height - 80);
    EXPECT_TRUE(showsCaret(*view));
}

// Advances that grow with every byte, so that a mark joining a character widens it as a font's
// glyphs may.
class MarkWideningMeasure : public TextMeasure {
public:
    double width(std::string_view text, const Font& font) const override { return 0.23 * font.pointSize * double(text.size()); }
};

// A view that keeps its lines between edits lays them out as a view given the same text anew:
// the caret stands at the same place at every location, and the content is as large. The pieces
// typed at random places make every way a line can break: long words cut by character, spaces
// hanging off a wrap, wide characters, marks and skin tones joining what is before them, pairs
// cut in half by a range, line breaks, lines of spaces alone.
TEST_F(TextViewTest, AnEditedTextIsLaidOutAsTheSameTextSetAnew)
{
    const std::vector<std::string> pieces = {
        "a",      "bb",      " ",    "   ",  "中",      "文字", "😊",    "🏽",
        "\u0301", "e\u0301", "🇨🇳",   "\n",   "\r",      "\t",   "word", "abcdefghijklmnopqrstuvwxyz",
        "x y",    "。",      "\n\n", "  \n", "\u200d👩",
    };
    struct Restore {
        ~Restore() { TextMeasure::setMeasurer(nullptr); }
    } restore;
    for (auto measure : {std::shared_ptr<TextMeasure>(), std::shared_ptr<TextMeasure>(std::make_shared<MarkWideningMeasure>())}) {
        SCOPED_TRACE(measure ? "advances by the byte" : "the fixed model");
        TextMeasure::setMeasurer(measure);
        view->setText("");
        view->setFrame(Rect(0, 0, 60, 80));
        view->setFont(Font::systemFont(10));
        view->setDelegate(std::weak_ptr<TextViewDelegate>());
        ASSERT_TRUE(view->becomeFirstResponder());
        auto fresh = std::make_shared<TextView>(Rect(0, 0, 60, 80));
        fresh->setFont(Font::systemFont(10));
        std::mt19937 random(20240611);
        const auto pick = [&](size_t below) { return below == 0 ? 0 : size_t(random() % below); };
        for (int step = 0; step < 600; ++step) {
            const size_t length = utf16Length(view->text());
            const size_t location = pick(length + 1);
            // A range now and then, more often as the text grows, so that it stays a few lines long.
            const size_t cut = pick(3) == 0 || length > 120 ? pick(std::min<size_t>(length - location, 40) + 1) : 0;
            view->setSelectedRange({location, cut});
            if (pick(4) == 0)
                view->deleteBackward();
            else
                view->insertText(pieces[pick(pieces.size())]);
            const std::string text = view->text();
            SCOPED_TRACE("step " + std::to_string(step) + ": \"" + text + "\"");
            fresh->setText(text);
            ASSERT_EQ(view->contentSize(), fresh->contentSize());
            const Range caret = view->selectedRange();
            for (size_t at = 0; at <= utf16Length(text); ++at) {
                view->setSelectedRange({at, 0});
                fresh->setSelectedRange({at, 0});
                ASSERT_EQ(view->caretRect(), fresh->caretRect()) << "at " << at;
            }
            view->setSelectedRange(caret);
        }
    }
}

// The chat input types into a text view that grows with its lines: each key measures and counts
// what it changes, the line it lands on, not the whole text, at its end as in the middle. (In the
// middle of a paragraph the lines after the key wrap anew up to where they meet the old ones, at
// the latest at the paragraph's end.)
TEST_F(TextViewTest, AKeyCostsAboutTheSameAtAnyLength)
{
    TypingCost cost;
    auto screen = std::make_shared<View>(Rect(0, 0, 375, 667));
    view->setFrame(Rect(0, 0, 250, 36));
    view->setFont(Font::systemFont(16));
    view->setDelegate(std::weak_ptr<TextViewDelegate>());
    screen->addSubview(view);
    const std::string typing = "练拳 kung fu 😊 ";
    auto filler = [&](size_t bytes) {
        std::string text;
        while (text.size() < bytes)
            text += typing + typing + typing + typing + "\n";
        return text;
    };
    ASSERT_TRUE(finger::paste(*view, filler(1000)));
    const TypingCost::PerKey shortText = cost.typeKeys(typing, 60);
    ASSERT_TRUE(finger::pasteOnKeyboard(filler(32000)));
    const TypingCost::PerKey longText = cost.typeKeys(typing, 60);
    view->setSelectedRange({utf16Length(view->text()) / 2, 0});
    cost.typeKeys(typing, 1);
    const TypingCost::PerKey inTheMiddle = cost.typeKeys(typing, 60);

    for (const auto& [where, key] : {std::pair{"at the end", longText}, std::pair{"in the middle", inTheMiddle}}) {
        SCOPED_TRACE(where);
        EXPECT_LE(key.measured, 2 * shortText.measured + 16) << "short: " << shortText.measured;
        EXPECT_LE(key.converted, 2 * shortText.converted + 16) << "short: " << shortText.converted;
        EXPECT_LT(key.measured, 500u) << "a line's worth, not the text's 33 KB";
        EXPECT_LT(key.converted, 100u);
    }
    EXPECT_GT(shortText.measured, 0u) << "the typed line is measured";
}

} // namespace
