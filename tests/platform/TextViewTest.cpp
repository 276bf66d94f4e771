#include "platform/ui/TextView.h"

#include "platform/ui/Finger.h"

#include <gtest/gtest.h>

#include <functional>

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

} // namespace
