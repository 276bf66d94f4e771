/*
 * Drives a simulated finger over a small view tree and checks who receives each touch, what typing
 * changes and what searches find. A tap starts from the target view's position but goes to
 * whatever hit testing finds there, then up to a control or recogniser that takes it; the call
 * returns the view that took it. Typing taps the input first and then sends characters through its
 * delegate. The fixture puts one button on a screen in a key window and counts its taps.
 * Table-driven tests share their views between cases, so each round restores the tree before
 * arranging its own situation.
 */
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A recogniser that takes single taps, as the tap recogniser will.
class TapRecognizer : public GestureRecognizer {
public:
    bool recognizesTap() const override { return true; }
};

// Goes by the tag rather than the type: a view tagged 99 is kept from the recogniser whatever its
// class.
class RefusesTouchesOnButtons : public GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, View& touched) override
    {
        return touched.tag() != 99;
    }
};

// Refuses every change that would make the text longer than the limit (a phone-number field).
class MaxLengthDelegate : public TextFieldDelegate {
public:
    explicit MaxLengthDelegate(size_t limit) : limit_(limit) {}
    bool textFieldShouldChangeCharactersInRange(TextField& field, Range range, const std::string& replacement) override
    {
        // The return key arrives as a newline. It passes even when the field is full, so that
        // textFieldShouldReturn is still reached.
        if (replacement == "\n")
            return true;
        // Works out the length after the change, in UTF-16 units. With a limit of 11 and 11 digits
        // present, one more gives 11 - 0 + 1 = 12 and is refused; replacing a selected digit gives
        // 11 - 1 + 1 = 11 and passes.
        return utf16Length(field.text()) - range.length + utf16Length(replacement) <= limit_;
    }
    bool textFieldShouldReturn(TextField&) override
    {
        ++returns;
        return true;
    }
    // Lets a test see that the return key reached the delegate, since it leaves no trace in the
    // text.
    int returns = 0;

private:
    size_t limit_;
};

// Saying no to editing keeps the field from becoming first responder, so typing has nowhere to go.
class RefusesFocus : public TextFieldDelegate {
public:
    bool textFieldShouldBeginEditing(TextField&) override { return false; }
};

class FingerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Application is shared by the whole process, so it is cleared before the window becomes
        // key as well as after the test.
        Application::shared().resetForTesting();
        window->makeKeyAndVisible();
        window->addSubview(screen);
        screen->addSubview(button);
        button->setTitle("登录");
        button->addTarget(this, [this](Control&) { ++taps; }, TouchUpInside);
    }
    void TearDown() override
    {
        // The first responder is also process-wide; without this, a field focused in one test
        // would still have the keyboard in the next.
        if (auto* responder = Responder::firstResponder())
            responder->resignFirstResponder();
        Application::shared().resetForTesting();
    }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    // The offset of 64 separates screen coordinates from window coordinates, so a mistaken
    // conversion shows up in the tests.
    std::shared_ptr<View> screen = std::make_shared<View>(Rect(0, 64, 375, 603));
    // The centre is (70, 122) in the screen and, 64 lower, (70, 186) in the window; several tests
    // below use these points.
    std::shared_ptr<Button> button = std::make_shared<Button>(Rect(20, 100, 100, 44));
    int taps = 0;
};

// Each case changes one condition on the path from the window to the button. Hiding, disabling,
// covering or clipping by bounds must all stop the tap, while a cover that takes no touches must
// let it pass.
TEST_F(FingerTest, ATapReachesAButtonOnlyWhenTheButtonIsWhatTheFingerHits)
{
    struct TapCase {
        const char* name;
        std::function<void()> arrange;
        bool reachesButton;
    };
    // Fills the whole screen view, so it lies over the button wherever the button can be hit.
    auto cover = std::make_shared<View>(Rect(0, 0, 375, 603));
    const TapCase cases[] = {
        {"plain", [] {}, true},
        {"covered by a later sibling", [&] { screen->addSubview(cover); }, false},
        {"covered by a view that lets touches through",
         [&] {
             screen->addSubview(cover);
             cover->setUserInteractionEnabled(false);
         },
         true},
        {"hidden", [&] { button->setHidden(true); }, false},
        {"outside its superview's bounds", [&] { button->setFrame(Rect(20, 700, 100, 44)); }, false},
        {"disabled", [&] { button->setEnabled(false); }, false},
        {"in a superview that takes no touches", [&] { screen->setUserInteractionEnabled(false); }, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Undo whatever the previous case did, so that cases can be added or reordered freely. The
        // button's frame matters too: one case moves it to y 700, below the screen's height of
        // 603.
        cover->removeFromSuperview();
        cover->setUserInteractionEnabled(true);
        button->setHidden(false);
        button->setEnabled(true);
        button->setFrame(Rect(20, 100, 100, 44));
        screen->setUserInteractionEnabled(true);
        taps = 0;
        testCase.arrange();
        auto received = finger::tap(*button);
        EXPECT_EQ(taps, testCase.reachesButton ? 1 : 0);
        // The receiver is compared just for successful taps; in the other cases it depends on what
        // lay in the way.
        if (testCase.reachesButton)
            EXPECT_EQ(received, button);
    }
}

TEST_F(FingerTest, ATapInsideAControlsSubviewGoesToTheControl)
{
    // A plain view over the whole button takes the hit itself, so the tap has to climb to the
    // enclosing control.
    auto badge = std::make_shared<View>(Rect(0, 0, 100, 44));
    button->addSubview(badge);
    EXPECT_EQ(finger::tap(*badge), button);
    EXPECT_EQ(taps, 1);
}

TEST_F(FingerTest, ACoveredButtonReportsWhatTookTheTap)
{
    // The sheet has neither control nor recogniser. The tap stops there and names the sheet, so a
    // failing test can tell what was in the way instead of merely seeing no effect.
    auto sheet = std::make_shared<View>(window->bounds());
    window->addSubview(sheet);
    EXPECT_EQ(finger::tap(*button), sheet);
    // (20 + 50, 64 + 100 + 22) is the button's centre in the window, so tapping by point must
    // agree with tapping by view.
    EXPECT_EQ(finger::tapAt(*window, {70, 186}), sheet);
    EXPECT_EQ(taps, 0);
    sheet->removeFromSuperview();
    EXPECT_EQ(finger::tapAt(*window, {70, 186}), button);
    EXPECT_EQ(taps, 1);
}

TEST_F(FingerTest, WithNoControlARecogniserOnTheWayUpTakesTheTap)
{
    auto recognizer = std::make_shared<TapRecognizer>();
    int recognized = 0;
    recognizer->addTarget(this, [&](GestureRecognizer&) { ++recognized; });
    screen->addGestureRecognizer(recognizer);
    auto avatar = std::make_shared<View>(Rect(200, 100, 50, 50));
    screen->addSubview(avatar);

    // The avatar is hit, but the view returned is the one whose recogniser took the tap.
    EXPECT_EQ(finger::tap(*avatar), screen);
    EXPECT_EQ(recognized, 1);
    // The avatar's centre in the screen's own coordinates: 200 + 25 and 100 + 25.
    EXPECT_EQ(recognizer->locationInView(screen.get()), (Point{225, 125}));
    // The button keeps its own taps; the recogniser above it does not fire.
    finger::tap(*button);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(recognized, 1);
    // A delegate can keep touches on some views from the recogniser.
    auto refusing = std::make_shared<RefusesTouchesOnButtons>();
    recognizer->setDelegate(refusing);
    // Now the delegate refuses the touch, no other taker is found on the way up, and the tap is
    // reported on the avatar itself.
    avatar->setTag(99);
    EXPECT_EQ(finger::tap(*avatar), avatar);
    EXPECT_EQ(recognized, 1);
}

TEST_F(FingerTest, ATreeOutsideAnyWindowIsHitTestedFromItsRoot)
{
    // With no window above it, the topmost superview serves as the starting point for hit testing.
    auto loose = std::make_shared<View>(Rect(0, 0, 375, 667));
    auto looseButton = std::make_shared<Button>(Rect(10, 10, 50, 50));
    loose->addSubview(looseButton);
    int looseTaps = 0;
    looseButton->addTarget(this, [&](Control&) { ++looseTaps; }, TouchUpInside);
    EXPECT_EQ(finger::tap(*looseButton), looseButton);
    EXPECT_EQ(looseTaps, 1);
}

TEST_F(FingerTest, TypingGoesCharacterByCharacterThroughTheDelegate)
{
    auto field = std::make_shared<TextField>(Rect(20, 200, 200, 30));
    screen->addSubview(field);
    auto delegate = std::make_shared<MaxLengthDelegate>(11);
    field->setDelegate(delegate);

    // All 15 digits are offered one by one: the first 11 fit and the last four are refused
    // separately. The call still returns true, because it reports that typing was possible, not
    // that the text was accepted whole.
    EXPECT_TRUE(finger::type(*field, "138001380001234"));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "13800138000");
    EXPECT_TRUE(finger::deleteBackward(*field, 3));
    EXPECT_EQ(field->text(), "13800138");
    // Return reaches the delegate once and leaves no newline in a single-line field.
    EXPECT_TRUE(finger::pressReturn(*field));
    EXPECT_EQ(delegate->returns, 1);
    EXPECT_EQ(field->text(), "13800138");
    // A paste is one change: refused whole when it would pass the limit.
    finger::paste(*field, "12345");
    // 8 + 5 = 13 is over the limit of 11, so not even the three digits that would have fitted are
    // added.
    EXPECT_EQ(field->text(), "13800138");
}

TEST_F(FingerTest, TypingTapsTheInputFirstSoOnlyWhatAFingerReachesTakesIt)
{
    auto scroller = std::make_shared<ScrollView>(Rect(0, 200, 375, 200));
    // At an offset of 300 the visible part is 300 to 500. The field (20 to 50) and the text view
    // (80 to 180) both lie above it, which is what the scrolled-out case needs.
    scroller->setContentSize(Size(375, 1000));
    screen->addSubview(scroller);
    auto field = std::make_shared<TextField>(Rect(20, 20, 200, 30));
    auto textView = std::make_shared<TextView>(Rect(20, 80, 300, 100));
    scroller->addSubview(field);
    scroller->addSubview(textView);
    auto cover = std::make_shared<View>(Rect(0, 0, 375, 603));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool reached;
    } cases[] = {
        {"plain", [] {}, true},
        {"covered by a later sibling", [&] { screen->addSubview(cover); }, false},
        {"under a view that lets touches through",
         [&] {
             screen->addSubview(cover);
             cover->setUserInteractionEnabled(false);
         },
         true},
        {"hidden",
         [&] {
             field->setHidden(true);
             textView->setHidden(true);
         },
         false},
        {"scrolled out of the scroll view", [&] { scroller->setContentOffset(Point(0, 300)); }, false},
        {"in a view that takes no touches", [&] { scroller->setUserInteractionEnabled(false); }, false},
        {"focused but covered", [&] {
             // Focus is given before the cover goes on: holding the keyboard already is not
             // enough, because type has to tap the input again.
             field->becomeFirstResponder();
             screen->addSubview(cover);
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset sits inside the inner loop, so the second input doesn't inherit the text,
        // cover or scroll position left by the first.
        for (auto* input : {static_cast<View*>(field.get()), static_cast<View*>(textView.get())}) {
            cover->removeFromSuperview();
            cover->setUserInteractionEnabled(true);
            field->setHidden(false);
            textView->setHidden(false);
            scroller->setContentOffset(Point(0, 0));
            scroller->setUserInteractionEnabled(true);
            field->setText("");
            textView->setText("");
            c.arrange();
            // The typed pointer is used here instead of the common View pointer, so each call
            // passes its own input class.
            const bool typed = input == field.get() ? finger::type(*field, "ab") : finger::type(*textView, "ab");
            EXPECT_EQ(typed, c.reached) << input->typeName();
            // A refused attempt must leave the text empty, not just return false.
            EXPECT_EQ(finger::textOf(*input), c.reached ? "ab" : "") << input->typeName();
            // Drop the keyboard between rounds, so that success comes from this round's tap and
            // not from old focus.
            if (auto* responder = Responder::firstResponder())
                responder->resignFirstResponder();
        }
    }
}

TEST_F(FingerTest, TheKeyboardTypesOnlyIntoTheInputThatIsEditing)
{
    auto field = std::make_shared<TextField>(Rect(20, 200, 200, 30));
    screen->addSubview(field);
    // Nothing is being edited yet, so there is no keyboard: typing, return and delete all report
    // false.
    EXPECT_FALSE(finger::typeOnKeyboard("a"));
    EXPECT_FALSE(finger::pressReturn(*field));
    // Text set by code does not start editing, so the delete below has no effect on it.
    field->setText("abc");
    EXPECT_FALSE(finger::deleteBackward(*field));
    EXPECT_EQ(field->text(), "abc");

    ASSERT_TRUE(finger::type(*field, "d"));
    // The keyboard stays on the field it came up for, shown or not.
    field->setHidden(true);
    // Unlike type, typeOnKeyboard doesn't tap first, so hiding the field makes no difference. From
    // "abcd", "e" is added and deleted again, then "好" is added.
    EXPECT_TRUE(finger::typeOnKeyboard("e"));
    EXPECT_TRUE(finger::deleteBackward(*field));
    EXPECT_TRUE(finger::typeOnKeyboard("好"));
    EXPECT_EQ(field->text(), "abcd好");
}

TEST_F(FingerTest, ANumberPadTypesOnlyDigitsButTakesAnyPaste)
{
    auto field = std::make_shared<TextField>(Rect(20, 200, 200, 30));
    screen->addSubview(field);
    field->setKeyboardType(KeyboardType::NumberPad);
    EXPECT_TRUE(finger::type(*field, "007"));
    // Each string holds a character the pad has no key for, and the whole string is refused:
    // "12ab" does not leave "12" behind, as the unchanged "007" shows below.
    for (const char* missing : {"12ab", "3.9", "-5", " 1", "\n"})
        EXPECT_FALSE(finger::type(*field, missing)) << missing;
    // The number pad has no return key either.
    EXPECT_FALSE(finger::pressReturn(*field));
    EXPECT_EQ(field->text(), "007");
    // Pasting doesn't go through the keys, so the minus sign gets in; code that needs digits can't
    // rely on the keyboard type alone.
    EXPECT_TRUE(finger::paste(*field, "-5"));
    EXPECT_EQ(field->text(), "007-5");
    EXPECT_FALSE(finger::typeOnKeyboard("a"));

    field->setKeyboardType(KeyboardType::DecimalPad);
    // The decimal pad adds the dot but still no letters, so "007-5" grows to "007-5.5".
    EXPECT_TRUE(finger::type(*field, ".5"));
    EXPECT_FALSE(finger::type(*field, "e"));
    EXPECT_EQ(field->text(), "007-5.5");
}

TEST_F(FingerTest, AFieldThatRefusesFocusTakesNoTyping)
{
    auto field = std::make_shared<TextField>(Rect(20, 200, 200, 30));
    screen->addSubview(field);
    auto refusing = std::make_shared<RefusesFocus>();
    field->setDelegate(refusing);
    // The tap lands on the field, yet the delegate refuses editing, so no character is delivered.
    EXPECT_FALSE(finger::type(*field, "abc"));
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(FingerTest, TextViewsTakeLineBreaksAndDeleteEmojiWhole)
{
    auto textView = std::make_shared<TextView>(Rect(20, 300, 300, 100));
    screen->addSubview(textView);
    // The emoji is two code points, a thumb and a skin tone. One delete must remove both; removing
    // just the last would leave a differently coloured thumb.
    EXPECT_TRUE(finger::type(*textView, "好\n👍🏽"));
    EXPECT_EQ(textView->text(), "好\n👍🏽");
    finger::deleteBackward(*textView);
    EXPECT_EQ(textView->text(), "好\n");
}

TEST_F(FingerTest, FindersReadWhatTheUserSees)
{
    auto title = std::make_shared<Label>(Rect(0, 20, 375, 44));
    title->setText("设置");
    auto hiddenTitle = std::make_shared<Label>();
    hiddenTitle->setText("设置");
    hiddenTitle->setHidden(true);
    auto field = std::make_shared<TextField>();
    field->setPlaceholder("请输入手机号");
    field->setTag(101);
    // At index 0 the hidden title comes first in tree order, so a plain search returns it and a
    // visible-only search has to pass over it.
    screen->insertSubviewAtIndex(hiddenTitle, 0);
    screen->addSubview(title);
    screen->addSubview(field);

    EXPECT_EQ(finger::findViewWithText(*window, "登录"), button);
    EXPECT_EQ(finger::findViewWithText(*window, "设置"), hiddenTitle);
    EXPECT_EQ(finger::findViewWithText(*window, "设置", finger::Search::VisibleOnly), title);
    EXPECT_EQ(finger::findViewsWithText(*window, "设置").size(), 2u);
    // A placeholder counts as the field's text while the field is empty. Once "138" is set it is
    // no longer shown, so searching for it finds nothing.
    EXPECT_EQ(finger::findViewWithText(*window, "请输入手机号"), field);
    field->setText("138");
    EXPECT_EQ(finger::findViewWithText(*window, "请输入手机号"), nullptr);
    EXPECT_EQ(finger::findViewWithText(*window, "138"), field);
    EXPECT_EQ(finger::findViewWithTag(*window, 101), field);
    EXPECT_EQ(finger::findViewWithText(*window, "没有"), nullptr);

    auto buttons = finger::findViewsOfType<Button>(*window);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0], button);
    EXPECT_EQ(finger::findViewsOfType<Label>(*window).size(), 3u); // two titles and the button's label
}

// Seeing differs from touching: a view counts when it paints something at the point, whether or
// not it takes touches, and a view that paints nothing there is looked through.
TEST_F(FingerTest, TheEyeSeesTheFrontViewThatShowsSomethingThere)
{
    const Point middle{70, 186}; // the button's centre, in the window
    // Same frame as the button but behind it, so it shows whenever the button and the views above
    // draw nothing at the point.
    auto caption = std::make_shared<Label>(Rect(20, 100, 100, 44));
    caption->setText("展示");
    screen->insertSubviewAtIndex(caption, 0);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // A function rather than a stored view, so the expected view is looked up after arrange
        // has run.
        std::function<std::shared_ptr<View>()> seen;
    };
    auto over = std::make_shared<View>(Rect(0, 0, 375, 603));
    // Covers y 80 to 180 of the screen; the point looked at is y 186 - 64 = 122 there, well
    // inside.
    auto picture = std::make_shared<ImageView>(Rect(0, 80, 375, 100));
    const Case cases[] = {
        {"a button without face shows the caption under it", [] {}, [&] { return caption; }},
        {"a clear background image shows nothing",
         [&] { button->setBackgroundImage(Image::solidColor(Color::clear(), {2, 2})); }, [&] { return caption; }},
        {"a coloured background image shows",
         [&] { button->setBackgroundImage(Image::solidColor(Color::redColor(), {2, 2})); }, [&] { return button; }},
        {"a title shows as the button's label", [&] { button->setTitle("登录"); },
         [&] { return std::static_pointer_cast<View>(button->titleLabel()); }},
        {"a coloured view in front", [&] {
             over->setBackgroundColor(Color::whiteColor());
             screen->addSubview(over);
         }, [&] { return over; }},
        {"a bordered box shows its border, not its middle", [&] {
             // A border of 1 runs along the edges of a 375 by 603 box, far from the point (70,
             // 122), and the inside stays clear.
             over->layer().borderWidth = 1;
             over->layer().borderColor = Color::blackColor();
             screen->addSubview(over);
         }, [&] { return caption; }},
        {"a picture that takes no touches", [&] {
             // No call disables touches here: an image view takes none by default, yet its picture
             // still hides what lies behind.
             picture->setImage(Image::solidColor(Color::blueColor(), {2, 2}));
             screen->addSubview(picture);
         }, [&] { return picture; }},
        {"a picture view without a picture", [&] { screen->addSubview(picture); }, [&] { return caption; }},
        {"a hidden coloured view", [&] {
             over->setBackgroundColor(Color::whiteColor());
             over->setHidden(true);
             screen->addSubview(over);
         }, [&] { return caption; }},
        {"a caption clipped away by its holder", [&] {
             // The holder ends at 10 by 10 and clips, while the caption starts at (20, 100).
             // Adding the caption to it also takes the caption out of the screen, so nothing is
             // seen at all.
             auto holder = std::make_shared<View>(Rect(0, 0, 10, 10));
             holder->setClipsToBounds(true);
             holder->addSubview(caption);
             screen->addSubview(holder);
         }, [&] { return std::shared_ptr<View>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp gave the button a title, whose label would otherwise be seen in front of the
        // caption in each case.
        button->setTitle("");
        button->setBackgroundImage(nullptr);
        over->removeFromSuperview();
        over->setHidden(false);
        over->setBackgroundColor(Color::clear());
        over->layer().borderWidth = 0;
        picture->removeFromSuperview();
        picture->setImage(nullptr);
        // Put back at the bottom each time, because the clipping case moves the caption into
        // another view.
        screen->insertSubviewAtIndex(caption, 0);
        c.arrange();
        EXPECT_EQ(finger::viewSeenAt(*window, middle), c.seen());
    }
}

TEST_F(FingerTest, OnlyWhatAFingerReachesIsFoundToTap)
{
    // Two tab roots, one in front of the other, each with a "展示" and a view tagged 101, at
    // places of their own; what the front one shows is found, the covered one is not.
    button->removeFromSuperview();
    auto back = std::make_shared<View>(Rect(0, 0, 375, 603));
    auto front = std::make_shared<View>(Rect(0, 0, 375, 603));
    // Both roots fill the screen and are opaque, so the one added last hides the other completely.
    for (auto& root : {back, front}) {
        root->setBackgroundColor(Color::whiteColor());
        screen->addSubview(root);
    }
    // Away from the front button's place, so it is the front root itself that hides this caption,
    // not the button with the same text.
    auto backCaption = std::make_shared<Label>(Rect(150, 300, 30, 20));
    backCaption->setText("展示");
    backCaption->setTag(101);
    back->addSubview(backCaption);
    auto backButton = std::make_shared<Button>(Rect(20, 400, 100, 44));
    // This tag exists in the back root alone, so a reachable search for it must find nothing while
    // that root is covered.
    backButton->setTag(102);
    back->addSubview(backButton);
    auto frontButton = std::make_shared<Button>(Rect(80, 10, 80, 30));
    frontButton->setTitle("展示");
    frontButton->setTag(101);
    front->addSubview(frontButton);

    // This is why tests that tap should search with Reachable: the default search can return a
    // view no finger could get to.
    EXPECT_EQ(finger::findViewWithText(*window, "展示"), backCaption) << "the tree's order alone finds the covered one first";
    EXPECT_EQ(finger::findViewWithText(*window, "展示", finger::Search::Reachable), frontButton);
    EXPECT_EQ(finger::findViewWithTag(*window, 101, finger::Search::Reachable), frontButton);
    EXPECT_EQ(finger::findViewWithTag(*window, 102, finger::Search::Reachable), nullptr);
    EXPECT_FALSE(finger::isWithinReach(*backCaption));
    EXPECT_FALSE(finger::isWithinReach(*backButton));
    EXPECT_EQ(finger::findViewsWithTag(*window, 101, finger::Search::Reachable),
              (std::vector<std::shared_ptr<View>>{frontButton}));
    EXPECT_EQ(finger::findViewsWithTag(*window, 101).size(), 2u);
    EXPECT_EQ(finger::findViewsOfType<Button>(*window, finger::Search::Reachable), (std::vector<std::shared_ptr<Button>>{frontButton}));

    // The other tab comes to the front.
    screen->bringSubviewToFront(*back);
    // After the swap the same searches give the opposite answers, so reach is worked out from the
    // current order of the views.
    EXPECT_EQ(finger::findViewWithText(*window, "展示", finger::Search::Reachable), backCaption);
    EXPECT_EQ(finger::findViewWithTag(*window, 102, finger::Search::Reachable), backButton);
    EXPECT_FALSE(finger::isWithinReach(*frontButton));
}

// The caption and the button share one frame, so each arrangement shows how the two differ: a
// caption is within reach when it can be seen, a button also when a touch gets through to it.
TEST_F(FingerTest, WhatCoversAViewDecidesWhetherItIsWithinReach)
{
    auto caption = std::make_shared<Label>(Rect(20, 100, 100, 44));
    caption->setText("展示");
    auto over = std::make_shared<View>(Rect(0, 0, 375, 603));
    auto picture = std::make_shared<ImageView>(Rect(0, 80, 375, 100));
    picture->setImage(Image::solidColor(Color::blueColor(), {2, 2}));
    // Just 50 high, so once it clips, both views at y 100 are cut away.
    auto holder = std::make_shared<View>(Rect(0, 0, 375, 50));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool captionReached;
        // Differs from the caption's answer in the picture case: the picture hides the caption,
        // but it takes no touches and the button under it still gets them.
        bool buttonReached;
    };
    const Case cases[] = {
        {"a caption over its button", [&] { screen->addSubview(caption); }, true, true},
        {"a caption under a clear button", [&] {
             screen->insertSubviewAtIndex(caption, 0);
             button->setBackgroundImage(Image::solidColor(Color::clear(), {2, 2}));
         }, true, true},
        {"both under the screen pushed over them", [&] {
             screen->addSubview(caption);
             over->setBackgroundColor(Color::whiteColor());
             screen->addSubview(over);
         }, false, false},
        {"both under a sheet's dimming", [&] {
             screen->addSubview(caption);
             // A view that is partly see-through still covers: at an opacity of 0.3 it counts as
             // what is seen, and it takes the touch as well.
             over->setBackgroundColor(Color::blackColor().withAlpha(0.3));
             screen->addSubview(over);
         }, false, false},
        {"both under a picture that takes no touches", [&] {
             screen->addSubview(caption);
             screen->addSubview(picture);
         }, false, true},
        {"both in a hidden view", [&] {
             screen->addSubview(caption);
             screen->setHidden(true);
         }, false, false},
        {"both clipped away", [&] {
             holder->setClipsToBounds(true);
             // This moves the button out of the screen, which is why the reset adds it back for
             // each case.
             holder->addSubview(button);
             holder->addSubview(caption);
             screen->addSubview(holder);
         }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary list converts the different classes to plain View pointers, so one loop
        // can detach them all.
        for (auto& view : std::vector<std::shared_ptr<View>>{caption, over, picture, holder})
            view->removeFromSuperview();
        screen->addSubview(button);
        screen->setHidden(false);
        button->setBackgroundImage(nullptr);
        button->setTitle("");
        c.arrange();
        EXPECT_EQ(finger::isWithinReach(*caption), c.captionReached);
        // The search must agree with isWithinReach, since a test usually finds a view first and
        // then taps it.
        EXPECT_EQ(finger::findViewWithText(*window, "展示", finger::Search::Reachable), c.captionReached ? caption : nullptr);
        EXPECT_EQ(finger::isWithinReach(*button), c.buttonReached);
    }
}

// The caption lies exactly over the button. A recogniser alone does not make it take the tap: its
// user interaction must be enabled too, otherwise the touch goes through to the button.
TEST_F(FingerTest, ATapOnACaptionReachesItOnlyWhenItTakesTouches)
{
    auto caption = std::make_shared<Label>(Rect(20, 100, 100, 44));
    caption->setText("展示");
    screen->addSubview(caption);
    int recognized = 0;
    struct Case {
        const char* name;
        bool recogniser;
        bool enabled;
        int buttonTaps;
        int recognised;
    };
    const Case cases[] = {
        {"a plain caption", false, false, 1, 0},
        {"a caption whose recogniser was never let have touches", true, false, 1, 0},
        {"a caption enabled for its recogniser", true, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Iterates over a copy, because removing a recogniser changes the list being walked.
        for (auto& r : std::vector(caption->gestureRecognizers()))
            caption->removeGestureRecognizer(*r);
        if (c.recogniser) {
            auto recognizer = std::make_shared<TapRecognizer>();
            recognizer->addTarget(this, [&](GestureRecognizer&) { ++recognized; });
            caption->addGestureRecognizer(recognizer);
        }
        caption->setUserInteractionEnabled(c.enabled);
        taps = 0;
        recognized = 0;
        auto found = finger::findViewWithText(*window, "展示", finger::Search::Reachable);
        // The caption is found in all three cases, as it can be seen; who gets the tap is a
        // separate question, answered below.
        ASSERT_EQ(found, caption);
        finger::tap(*found);
        EXPECT_EQ(taps, c.buttonTaps);
        EXPECT_EQ(recognized, c.recognised);
    }
}

} // namespace
