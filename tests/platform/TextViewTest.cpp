#include "platform/ui/TextView.h"

#include "platform/ui/Finger.h"

#include <gtest/gtest.h>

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

} // namespace
