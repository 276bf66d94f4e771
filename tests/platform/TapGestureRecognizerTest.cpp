/*
 * Checks how taps are shared out between tap recognisers, controls and text inputs, by driving
 * simulated fingers through a small view tree and comparing what fired. The fixture nests a
 * window, a screen and a photo, and hooks up recognisers that append their label to one shared
 * list, so an expected list checks both who fired and in what order. Small delegates steer or
 * observe the outcome: one answers whether a recogniser may begin or share a tap, one logs the
 * start of editing into the same list, and one scrolls a form while an input is being edited. The
 * later tests add buttons, text inputs and scrolling on top of the plain recogniser rules.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// Both answers are plain fields, so a test can change them between taps without replacing the
// delegate. The defaults let a recogniser begin but not share a tap.
class Answers : public GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begins; }
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&, GestureRecognizer&) override
    {
        return simultaneous;
    }
    bool begins = true;
    bool simultaneous = false;
};

// Writes down when a text input starts editing, beside the recognisers' entries.
class BeginLog : public TextFieldDelegate, public TextViewDelegate {
public:
    // Holds the list by reference, so the list must outlive this object. The test hands in the
    // fixture's own list, which puts editing entries and recogniser entries in one sequence.
    explicit BeginLog(std::vector<std::string>& log) : log_(log) {}
    void textFieldDidBeginEditing(TextField& field) override { log_.push_back("field"); }
    void textViewDidBeginEditing(TextView& view) override { log_.push_back("text view"); }

private:
    std::vector<std::string>& log_;
};

class TapGestureRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object is shared by the whole process, so it is reset before the window
        // becomes key and again in TearDown. Otherwise one test's state could reach the next.
        Application::shared().resetForTesting();
        window->makeKeyAndVisible();
        window->addSubview(screen);
        screen->addSubview(photo);
    }
    void TearDown() override { Application::shared().resetForTesting(); }

    // Callers may drop the returned pointer, since the view keeps the recogniser working; keep it
    // only to change settings or read the state later. The label goes into the list as it stands
    // for a recognised tap and with a "?" added for another state, so a callback in an unexpected
    // state breaks the exact list comparisons.
    std::shared_ptr<TapGestureRecognizer> recognizer(View& view, const std::string& label, int taps = 1)
    {
        auto r = std::make_shared<TapGestureRecognizer>();
        r->setNumberOfTapsRequired(taps);
        r->addTarget(this, [this, label](GestureRecognizer& g) {
            fired.push_back(label + (g.state() == GestureRecognizer::State::Recognized ? "" : "?"));
        });
        view.addGestureRecognizer(r);
        return r;
    }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    // The 64-point vertical offset makes window coordinates differ from the screen's own, so a
    // mix-up between the two shows up in location checks.
    std::shared_ptr<View> screen = std::make_shared<View>(Rect(0, 64, 375, 603));
    std::shared_ptr<View> photo = std::make_shared<View>(Rect(0, 0, 375, 300));
    std::vector<std::string> fired;
};

TEST_F(TapGestureRecognizerTest, ASingleTapReachesTheInnermostTapRecogniserWithItsLocation)
{
    auto outer = recognizer(*screen, "screen");
    auto inner = recognizer(*photo, "photo");
    EXPECT_EQ(finger::tap(*photo), photo);
    EXPECT_EQ(fired, (std::vector<std::string>{"photo"}));
    // The tap lands in the middle of the photo: 375 / 2 = 187.5 and 300 / 2 = 150. With nullptr
    // the location is in window coordinates, which adds the screen's offset: 150 + 64 = 214.
    EXPECT_EQ(inner->locationInView(photo.get()), (Point{187.5, 150}));
    EXPECT_EQ(inner->locationInView(nullptr), (Point{187.5, 214}));
    EXPECT_EQ(outer->state(), GestureRecognizer::State::Failed);

    // Taken with two fingers only: a one-finger tap passes it by.
    inner->setNumberOfTouchesRequired(2);
    finger::tap(*photo);
    EXPECT_EQ(fired, (std::vector<std::string>{"photo", "screen"}));
}

TEST_F(TapGestureRecognizerTest, ARecogniserThatMayNotBeginLeavesTheTapToTheNextOne)
{
    recognizer(*screen, "screen");
    auto inner = recognizer(*photo, "photo");
    auto answers = std::make_shared<Answers>();
    answers->begins = false;
    inner->setDelegate(answers);
    finger::tap(*photo);
    EXPECT_EQ(fired, (std::vector<std::string>{"screen"}));
    EXPECT_EQ(inner->state(), GestureRecognizer::State::Failed);

    // Switched off, it is not asked at all.
    answers->begins = true;
    // The delegate allows beginning again, so the second "screen" entry can come only from the
    // recogniser being disabled.
    inner->setEnabled(false);
    finger::tap(*photo);
    EXPECT_EQ(fired, (std::vector<std::string>{"screen", "screen"}));
}

TEST_F(TapGestureRecognizerTest, RecognisersThatMayRecogniseTogetherBothFire)
{
    auto outer = recognizer(*screen, "screen");
    auto inner = recognizer(*photo, "photo");
    auto answers = std::make_shared<Answers>();
    answers->simultaneous = true;
    // Only the outer recogniser has a delegate, so consent from one of the two is enough. The
    // inner one still fires first.
    outer->setDelegate(answers);
    finger::tap(*photo);
    EXPECT_EQ(fired, (std::vector<std::string>{"photo", "screen"}));
}

TEST_F(TapGestureRecognizerTest, ADoubleTapWinsOverASingleTapThatWaitsForIt)
{
    auto single = recognizer(*photo, "single");
    auto twice = recognizer(*photo, "double", 2);

    // Without waiting, the first tap of two already counts as a single tap.
    EXPECT_EQ(finger::doubleTap(*photo), photo);
    // Two taps give a single "single": the second tap completes the double tap and does not count
    // as another single one.
    EXPECT_EQ(fired, (std::vector<std::string>{"single", "double"}));

    fired.clear();
    single->requireGestureRecognizerToFail(twice);
    finger::doubleTap(*photo);
    EXPECT_EQ(fired, (std::vector<std::string>{"double"}));
    // A single tap: the double-tap recogniser fails, so the single one fires.
    fired.clear();
    finger::tap(*photo);
    EXPECT_EQ(fired, (std::vector<std::string>{"single"}));
    // A double-tap recogniser that may not begin does not hold the single one back.
    fired.clear();
    auto answers = std::make_shared<Answers>();
    answers->begins = false;
    twice->setDelegate(answers);
    finger::doubleTap(*photo);
    // Here both taps count as single ones, because the double-tap recogniser drops out each time
    // and the wait ends in its failure.
    EXPECT_EQ(fired, (std::vector<std::string>{"single", "single"}));
}

// The recogniser sits on an ancestor of the button, not on the button itself. In that position the
// button wins the tap and the recogniser stays silent, with touch cancelling on or off.
TEST_F(TapGestureRecognizerTest, ControlsKeepTheirTapsWhateverTheRecogniserCancels)
{
    auto button = std::make_shared<Button>(Rect(10, 10, 100, 44));
    photo->addSubview(button);
    int pressed = 0;
    button->addTarget(this, [&](Control&) { ++pressed; }, TouchUpInside);
    auto endEditing = recognizer(*screen, "screen");
    for (bool cancels : {true, false}) {
        endEditing->setCancelsTouchesInView(cancels);
        EXPECT_EQ(finger::tap(*button), button);
    }
    EXPECT_EQ(pressed, 2);
    EXPECT_TRUE(fired.empty());
    // A double tap on a button is two taps of the button.
    finger::doubleTap(*button);
    EXPECT_EQ(pressed, 4);
}

TEST_F(TapGestureRecognizerTest, ATextInputStillTakesItsTapAfterTheRecogniserThatEndsEditing)
{
    auto field = std::make_shared<TextField>(Rect(10, 10, 200, 30));
    auto textView = std::make_shared<TextView>(Rect(10, 60, 300, 100));
    photo->addSubview(field);
    photo->addSubview(textView);
    auto log = std::make_shared<BeginLog>(fired);
    field->setDelegate(log);
    textView->setDelegate(log);
    // The forms' recogniser: a tap anywhere ends the screen's editing.
    auto endEditing = recognizer(*screen, "screen");
    // A second target on the same recogniser. It has to run before the tapped input starts
    // editing; if it ran afterwards, it would end the editing that the tap had just begun.
    endEditing->addTarget(this, [this](GestureRecognizer&) { screen->endEditing(true); });
    for (bool cancels : {true, false}) {
        SCOPED_TRACE(cancels ? "cancelling touches" : "letting touches through");
        endEditing->setCancelsTouchesInView(cancels);
        fired.clear();
        EXPECT_EQ(finger::tap(*textView), textView);
        EXPECT_TRUE(textView->isFirstResponder());
        EXPECT_EQ(finger::tap(*field), field);
        EXPECT_TRUE(field->isFirstResponder());
        EXPECT_FALSE(textView->isFirstResponder());
        // The recogniser ends the editing of the others first, so the tapped input keeps the keyboard.
        EXPECT_EQ(fired, (std::vector<std::string>{"screen", "text view", "screen", "field"}));
        // Leaves no input editing, so the second pass starts from the same state as the first.
        field->resignFirstResponder();
    }
    // A text view that cannot be edited is a plain view under the recogniser.
    textView->setEditable(false);
    fired.clear();
    // The tap helper returns the view that took the tap. Here that is the screen, whose recogniser
    // fired, and no longer the text view under the finger.
    EXPECT_EQ(finger::tap(*textView), screen);
    EXPECT_EQ(fired, std::vector<std::string>{"screen"});
    EXPECT_FALSE(textView->isFirstResponder());
}

// A form that scrolls each input up above the keyboard as it starts editing, and back down when a
// tap elsewhere ends the editing, as the register form does.
class ScrollingForm : public TextFieldDelegate, public TextViewDelegate {
public:
    void textFieldDidBeginEditing(TextField& field) override { raise(field); }
    void textViewDidBeginEditing(TextView& view) override { raise(view); }
    // Scrolls so that the input's top edge sits 10 points below the top of the form: an input at y
    // = 64 gives an offset of 54, one at y = 118 gives 108.
    void raise(View& input) { form->setContentOffset({0, input.frame().y() - 10}); }

    std::shared_ptr<ScrollView> form;
};

TEST_F(TapGestureRecognizerTest, ATapMovesEditingToAnotherInputWhileTheFormIsScrolledForTheKeyboard)
{
    auto form = std::make_shared<ScrollView>(Rect(0, 0, 375, 500));
    form->setContentSize({375, 900});
    photo->addSubview(form);
    auto code = std::make_shared<TextField>(Rect(10, 64, 300, 44));
    auto password = std::make_shared<TextField>(Rect(10, 118, 300, 44));
    auto note = std::make_shared<TextView>(Rect(10, 172, 300, 44));
    for (const auto& input : std::vector<std::shared_ptr<View>>{code, password, note})
        form->addSubview(input);
    auto scrolling = std::make_shared<ScrollingForm>();
    scrolling->form = form;
    code->setDelegate(scrolling);
    password->setDelegate(scrolling);
    note->setDelegate(scrolling);
    auto endEditing = recognizer(*screen, "screen");
    // Captures the local form by reference, so this target may fire only while the test body is
    // running.
    endEditing->addTarget(this, [&](GestureRecognizer&) {
        screen->endEditing(true);
        form->setContentOffset({0, 0});
    });

    // A finger from a test or the driver, and a click in the window.
    const std::vector<std::pair<const char*, std::function<void(View&)>>> fingers = {
        {"finger", [](View& view) { finger::tap(view); }},
        {"click",
         [this](View& view) {
             // The centre is converted to window coordinates at the moment of the tap, so the
             // form's current scroll offset is already taken into account.
             const Point at = view.convertPointToView({view.bounds().midX(), view.bounds().midY()}, nullptr);
             auto touch = Touch::begin(*window, at);
             // A failed ASSERT returns from this lambda only; the test goes on, and the checks
             // after the call then report the missing focus.
             ASSERT_TRUE(touch);
             touch->end(at);
         }},
    };
    for (const auto& [how, tap] : fingers) {
        SCOPED_TRACE(how);
        tap(*code);
        ASSERT_TRUE(code->isFirstResponder());
        EXPECT_EQ(form->contentOffset().y, 54);
        EXPECT_TRUE(finger::typeOnKeyboard("1234"));
        // One tap on the next field, though the form scrolls back down under the finger.
        tap(*password);
        // With the offset at 54, the password field's centre is at window y = 64 + 118 - 54 + 22 =
        // 150. Once the recogniser scrolls the form back to 0, that point lies over the code
        // field, which spans 128 to 172. Focus must therefore follow the view that was touched at
        // the start, not whatever is under the finger after scrolling.
        EXPECT_TRUE(password->isFirstResponder());
        EXPECT_TRUE(finger::typeOnKeyboard("secret"));
        EXPECT_EQ(password->text(), "secret");
        EXPECT_EQ(form->contentOffset().y, 108);
        tap(*note);
        EXPECT_TRUE(note->isFirstResponder());
        EXPECT_TRUE(finger::typeOnKeyboard("你好"));
        EXPECT_EQ(note->text(), "你好");
        EXPECT_EQ(code->text(), "1234");
        // Puts focus, scroll offset and texts back, so the second way of tapping meets the same
        // form and its exact text checks do not depend on the first.
        screen->endEditing(true);
        form->setContentOffset({0, 0});
        code->setText("");
        password->setText("");
        note->setText("");
    }
}

// The counterpart of the button test: here the recogniser is attached to the control itself, so it
// does get the tap. With touch cancelling left at its default, the control's own action is
// suppressed; with cancelling off, both happen.
TEST_F(TapGestureRecognizerTest, RecognisersOnAControlItselfSeeItsTapsFirst)
{
    auto layer = std::make_shared<Control>(Rect(0, 0, 200, 200));
    photo->addSubview(layer);
    int touched = 0;
    layer->addTarget(this, [&](Control&) { ++touched; }, TouchUpInside);
    auto single = recognizer(*layer, "single");
    EXPECT_EQ(finger::tap(*layer), layer);
    EXPECT_EQ(fired, (std::vector<std::string>{"single"}));
    EXPECT_EQ(touched, 0) << "the recogniser cancels the control's touch";
    single->setCancelsTouchesInView(false);
    finger::tap(*layer);
    EXPECT_EQ(touched, 1);

    fired.clear();
    auto twice = recognizer(*layer, "double", 2);
    // The waiting rule works on a control as it does on a plain view: the first tap is held back,
    // and the completed double tap leaves only "double" in the list.
    single->requireGestureRecognizerToFail(twice);
    finger::doubleTap(*layer);
    EXPECT_EQ(fired, (std::vector<std::string>{"double"}));
}

} // namespace
