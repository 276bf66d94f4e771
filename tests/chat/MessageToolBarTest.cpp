/*
 * Drives DXMessageToolBar, the bar under a chat, with simulated fingers and keyboard. A tap or
 * typed key changes the bar's mode, text or height, and the bar reports this to its delegate;
 * BarWatcher records those reports so that a test can compare them with what the bar itself shows.
 * The fixture places a new bar at the foot of a visible window, 46 points high, and a test can ask
 * for another with freshBar. Opening a panel or growing the field adds to that height, while the
 * bar's lower edge stays at the foot of the screen. The keyboard is shared, so a bar that is
 * replaced must first give it up.
 */
#include "chat/DXChatBarMoreView.h"
#include "chat/DXFaceView.h"
#include "chat/DXMessageToolBar.h"
#include "chat/DXRecordView.h"
#include "chat/FacialView.h"

#include "platform/ui/Device.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/BundleArt.h"
#include "tests/support/TypingCost.h"

#include <string>
#include <vector>

namespace {

using platform::Rect;

// The chat screen's side of the bar, written down: each call as a line, and the heights told.
class BarWatcher : public DXMessageToolBarDelegate {
public:
    // Heights go in a list of their own, apart from calls, so that the order of the calls can be
    // compared without them.
    void didChangeFrameToHeight(double toHeight) override { heights.push_back(toHeight); }
    bool respondsToDidStyleChangeToRecord() const override { return true; }
    void didStyleChangeToRecord(bool record) override { calls.push_back(record ? "voice" : "text"); }
    bool respondsToInputTextViewWillBeginEditing() const override { return true; }
    void inputTextViewWillBeginEditing(XHMessageTextView&) override { calls.push_back("will edit"); }
    bool respondsToInputTextViewDidBeginEditing() const override { return true; }
    void inputTextViewDidBeginEditing(XHMessageTextView&) override { calls.push_back("did edit"); }
    // The bar asks this before it hands over a text, so clearing takesText plays a delegate that
    // does not want any.
    bool respondsToDidSendText() const override { return takesText; }
    void didSendText(const std::string& text) override { sent.push_back(text); }
    bool respondsToDidStartRecordingVoiceAction() const override { return true; }
    void didStartRecordingVoiceAction(platform::View& overlay) override { heard("start", overlay); }
    bool respondsToDidCancelRecordingVoiceAction() const override { return true; }
    void didCancelRecordingVoiceAction(platform::View& overlay) override { heard("cancel", overlay); }
    bool respondsToDidFinishRecoingVoiceAction() const override { return true; }
    void didFinishRecoingVoiceAction(platform::View& overlay) override { heard("finish", overlay); }
    bool respondsToDidDragOutsideAction() const override { return true; }
    void didDragOutsideAction(platform::View& overlay) override { heard("out", overlay); }
    bool respondsToDidDragInsideAction() const override { return true; }
    void didDragInsideAction(platform::View& overlay) override { heard("in", overlay); }

    // What the overlay was doing when the delegate heard: metering or idle, the hint red or not.
    void heard(const char* what, platform::View& overlay)
    {
        // The cast holds because the bars that report here use the DXRecordView they made
        // themselves; a test that gives such a bar another kind of overlay must change this.
        auto& record = static_cast<DXRecordView&>(overlay);
        // The state is read during the call, since it can change right after. A drag outside, for
        // example, is written as "out metering red", and a normal release as "finish idle".
        calls.push_back(std::string(what) + (record.isMetering() ? " metering" : " idle") +
                        (record.textLabel()->backgroundColor() == platform::Color::redColor() ? " red" : ""));
        // As the chat screen does, the overlay goes on screen when a recording starts.
        if (std::string(what) == "start" && screen)
            screen->addSubview(overlay.shared_from_this());
    }

    bool takesText = true;
    // Not owned: it points to the view of the fixture's controller and is usable as long as that
    // view lives. When null, the overlay is never put on screen.
    platform::View* screen = nullptr;
    std::vector<std::string> calls;
    std::vector<double> heights;
    std::vector<std::string> sent;
};

// Holds the window, controller, bar and watcher for each test. The bar is added to a window that
// is already visible, so taps are delivered to it as on a real screen.
class MessageToolBarTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        window = std::make_shared<platform::Window>(Rect(0, 0, kScreenWidth, kScreenHeight));
        screen = std::make_shared<platform::ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        screen->view()->setBackgroundColor(platform::Color::whiteColor());
        freshBar();
    }
    // A new bar at the bottom of the screen, in text mode at rest, with a new watcher.
    void freshBar()
    {
        // Ending the editing before the old bar is removed puts away the shared keyboard, which
        // would otherwise still be up when the next case starts from rest.
        if (bar) {
            bar->endEditing(true);
            bar->removeFromSuperview();
        }
        watcher = std::make_shared<BarWatcher>();
        watcher->screen = screen->view().get();
        bar = std::make_shared<DXMessageToolBar>(Rect(0, kScreenHeight - 46, kScreenWidth, 46));
        // Set before the bar is placed, so the watcher also hears whatever placing it reports.
        bar->setDelegate(watcher);
        screen->view()->addSubview(bar);
    }
    void TearDown() override
    {
        // The views are released from the inside out, and before the base class takes down what
        // they were running on.
        bar.reset();
        screen.reset();
        window.reset();
        AppTest::TearDown();
    }

    // tap returns the view that took the touch. Comparing it with the key catches a key that is
    // covered or hidden. A failed assertion leaves this helper, not the calling test.
    void tapKey(const std::shared_ptr<platform::Button>& key) { ASSERT_EQ(platform::finger::tap(*key), key); }
    std::string text() const { return bar->inputTextView()->text(); }
    // Asked of the keyboard each time, so the expected heights do not rest on a fixed number.
    double keyboard() const { return platform::Keyboard::shared().height(); }
    // The emoji panel's page and its key of the tag.
    std::shared_ptr<platform::Button> faceKey(int tag) const
    {
        auto page = std::static_pointer_cast<DXFaceView>(bar->faceView())->facialView();
        // The page and the send key have tag 0 too: only the emoji and delete keys count.
        for (const auto& key : platform::finger::findViewsOfType<platform::Button>(*page)) {
            if (key->tag() == tag && key->currentTitle() != "发送")
                return key;
        }
        return nullptr;
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> screen;
    std::shared_ptr<BarWatcher> watcher;
    std::shared_ptr<DXMessageToolBar> bar;
};

// Pins down the row at rest: frames, tags, pictures and titles, and the panels the bar makes when
// it was given none.
TEST_F(MessageToolBarTest, TheRowHoldsTheToggleTheFieldAndTheTwoKeysAtTheirFrames)
{
    EXPECT_EQ(bar->toolbarView()->frame(), Rect(0, 0, kScreenWidth, 46));
    struct Key {
        std::shared_ptr<platform::Button> button;
        int tag;
        Rect frame;
        const char* image;
        const char* highlighted;
    };
    // The keys are 36 points wide, with 8 between the right-hand two: the face key ends at 287 +
    // 36 = 323 and the more key begins at 331. With 5 points above and below, they fill the row's
    // 46.
    for (const Key& k : {Key{bar->styleChangeButton(), 0, Rect(8, 5, 36, 36), "chatBar_record", "chatBar_record"},
                         Key{bar->faceButton(), 1, Rect(287, 5, 36, 36), "chatBar_face", "chatBar_faceSelected"},
                         Key{bar->moreButton(), 2, Rect(331, 5, 36, 36), "chatBar_more", "chatBar_moreSelected"}}) {
        EXPECT_EQ(k.button->tag(), k.tag);
        EXPECT_EQ(k.button->frame(), k.frame) << k.image;
        EXPECT_EQ(k.button->imageForState(platform::ControlStateNormal)->name(), k.image);
        EXPECT_EQ(k.button->imageForState(platform::ControlStateHighlighted)->name(), k.highlighted);
        EXPECT_EQ(k.button->imageForState(platform::ControlStateSelected)->name(), "chatBar_keyboard");
        // The key's own picture is the "off" one; pressed and selected looks are "on".
        EXPECT_EQ(stateLookOf(k.button->imageForState(platform::ControlStateNormal)), ArtLook::Off) << k.image;
        EXPECT_EQ(stateLookOf(k.button->imageForState(platform::ControlStateSelected)), ArtLook::On) << k.image;
        // The voice key is left out because its highlighted picture is the same as its normal one,
        // which has the "off" look.
        if (k.tag != 0)
            EXPECT_EQ(stateLookOf(k.button->imageForState(platform::ControlStateHighlighted)), ArtLook::On) << k.image;
    }
    auto field = bar->inputTextView();
    EXPECT_EQ(field->frame(), Rect(50, 5, 227, 36));
    EXPECT_EQ(field->placeHolder(), "说点什么？");
    EXPECT_EQ(field->returnKeyType(), platform::ReturnKeyType::Send);
    EXPECT_TRUE(field->enablesReturnKeyAutomatically());
    auto talk = bar->recordButton();
    // The talk button and the field share one place, and the mode decides which of them is hidden.
    EXPECT_EQ(talk->frame(), field->frame());
    EXPECT_TRUE(talk->isHidden());
    EXPECT_EQ(talk->titleForState(platform::ControlStateNormal), "按住说法");
    EXPECT_EQ(talk->titleForState(platform::ControlStateHighlighted), "松开发送");
    EXPECT_EQ(talk->backgroundImageForState(platform::ControlStateHighlighted)->name(), "chatBar_recordSelectedBg");
    EXPECT_EQ(stateLookOf(talk->backgroundImageForState(platform::ControlStateNormal)), ArtLook::Off);
    EXPECT_EQ(stateLookOf(talk->backgroundImageForState(platform::ControlStateHighlighted)), ArtLook::On);

    // Made for the bar, as nobody gave it its own.
    auto more = std::dynamic_pointer_cast<DXChatBarMoreView>(bar->moreView());
    ASSERT_TRUE(more);
    EXPECT_EQ(more->type(), 1);
    // Both panels start at y 46, the lower edge of the row, so they are in place as soon as the
    // bar grows to show them.
    EXPECT_EQ(more->frame(), Rect(0, 46, kScreenWidth, 80));
    ASSERT_TRUE(std::dynamic_pointer_cast<DXFaceView>(bar->faceView()));
    EXPECT_EQ(bar->faceView()->frame(), Rect(0, 46, kScreenWidth, 200));
    ASSERT_TRUE(std::dynamic_pointer_cast<DXRecordView>(bar->recordView()));
    EXPECT_EQ(bar->recordView()->frame(), Rect(90, 130, 140, 140));
    EXPECT_EQ(bar->version(), platform::Device::current().systemVersionNumber());
}

// Parts set before the bar gets a superview are kept, and the missing ones are made when it is
// added. The test leaves out the emoji panel to see both.
TEST_F(MessageToolBarTest, PanelsAndOverlayGivenBeforeTheBarIsPlacedAreKept)
{
    auto own = std::make_shared<DXMessageToolBar>(Rect(0, 0, 320, 10));
    EXPECT_EQ(own->frame().height(), 46) << "never lower than its row";
    // Type 0, while the bar makes its own with type 1, so a replaced panel would be a different
    // one in kind too.
    auto more = DXChatBarMoreView::initWithFrameType(Rect(0, 46, 320, 80), 0);
    auto overlay = DXRecordView::initWithFrame(Rect(0, 0, 100, 100));
    own->setMoreView(more);
    own->setRecordView(overlay);
    // The limit for the growing field is cut down to 200, however much is asked for.
    own->setMaxTextInputViewHeight(500);
    EXPECT_EQ(own->maxTextInputViewHeight(), 200);
    screen->view()->addSubview(own);
    EXPECT_EQ(own->moreView(), more);
    EXPECT_EQ(own->recordView(), overlay);
    EXPECT_TRUE(own->faceView()) << "the one not given is made";
    // The right-hand keys are placed from the right edge: on this bar of 320 points the face key
    // starts at 232.
    EXPECT_EQ(own->faceButton()->frame().x(), 320 - 88);
}

// The modes the keys lead to, from text at rest: which key is on, what shows in the row's middle,
// what lies under the row, and the bar's height.
TEST_F(MessageToolBarTest, TheKeysSwitchBetweenTextVoiceEmojiAndMore)
{
    enum Step { Voice, Face, More, Field };
    // The values serve as indexes into panels and below further down, so the order here and in
    // those two arrays must be kept the same.
    enum Under { Nothing, Keyboard, Faces, MorePanel };
    // The flags are the state after the last step. Steps in between are not checked, so a mode
    // that matters needs a case that ends in it.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool voiceOn, faceOn, moreOn;
        bool talking;
        Under under;
    };
    const Case cases[] = {
        {"voice", {Voice}, true, false, false, true, Nothing},
        {"voice, then text: the keyboard", {Voice, Voice}, false, false, false, false, Keyboard},
        {"emoji", {Face}, false, true, false, false, Faces},
        {"emoji twice: the keyboard", {Face, Face}, false, false, false, false, Keyboard},
        {"more", {More}, false, false, true, false, MorePanel},
        {"more twice: the keyboard", {More, More}, false, false, false, false, Keyboard},
        {"more, then emoji", {More, Face}, false, true, false, false, Faces},
        {"emoji, then more", {Face, More}, false, false, true, false, MorePanel},
        {"typing, then emoji", {Field, Face}, false, true, false, false, Faces},
        {"voice, then emoji", {Voice, Face}, false, true, false, false, Faces},
        {"voice, then more", {Voice, More}, false, false, true, false, MorePanel},
        {"emoji, then the field", {Face, Field}, false, false, false, false, Keyboard},
        {"more, then voice", {More, Voice}, true, false, false, true, Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBar();
        for (Step step : c.steps) {
            switch (step) {
            case Voice: tapKey(bar->styleChangeButton()); break;
            case Face: tapKey(bar->faceButton()); break;
            case More: tapKey(bar->moreButton()); break;
            case Field: platform::finger::tap(*bar->inputTextView()); break;
            }
            // Gives the animations time to finish; the frames are compared after that.
            advance(0.5);
        }
        EXPECT_EQ(bar->styleChangeButton()->isSelected(), c.voiceOn);
        EXPECT_EQ(bar->faceButton()->isSelected(), c.faceOn);
        EXPECT_EQ(bar->moreButton()->isSelected(), c.moreOn);
        EXPECT_EQ(bar->recordButton()->isHidden(), !c.talking);
        EXPECT_EQ(bar->inputTextView()->isHidden(), c.talking);
        EXPECT_EQ(platform::Keyboard::shared().isShown(), c.under == Keyboard);
        const std::shared_ptr<platform::View> panels[] = {nullptr, nullptr, bar->faceView(), bar->moreView()};
        // For the keyboard the panel is null as well: it lies under the row without being a view
        // of the bar, yet isShowButtomView still counts it.
        EXPECT_EQ(bar->activityButtomView(), panels[c.under]);
        const double below[] = {0, keyboard(), 200, 80};
        // The bar grows upward by what lies under it. With the emoji panel it is 46 + 200 = 246
        // high and its top is 246 above the foot of the screen.
        EXPECT_EQ(bar->frame(), Rect(0, kScreenHeight - 46 - below[c.under], kScreenWidth, 46 + below[c.under]));
        EXPECT_EQ(bar->isShowButtomView(), c.under != Nothing);
        // A bar that goes straight to voice mode may never change its height, so an empty list
        // stands for the resting 46.
        EXPECT_EQ(watcher->heights.empty() ? 46 : watcher->heights.back(), 46 + below[c.under]) << "the delegate hears the last height";
        if (panels[c.under]) {
            EXPECT_EQ(panels[c.under]->superview().get(), bar.get());
            EXPECT_EQ(panels[c.under]->frame().y(), 46) << "right under the row";
        }
        for (const auto& panel : {bar->faceView(), bar->moreView()}) {
            if (panel != panels[c.under])
                EXPECT_FALSE(panel->superview()) << "only one panel at a time";
        }
    }
}

// The first tap enters voice mode and the second leaves it. Leaving brings up the keyboard, and
// the two editing calls arrive before "text", so a delegate hears of the editing before it hears
// of the new mode.
TEST_F(MessageToolBarTest, TheToggleTellsTheModeAndEditingTellsItsStart)
{
    tapKey(bar->styleChangeButton());
    tapKey(bar->styleChangeButton());
    EXPECT_EQ(watcher->calls, (std::vector<std::string>{"voice", "will edit", "did edit", "text"}));
}

TEST_F(MessageToolBarTest, VoiceModeDropsTheTypedText)
{
    ASSERT_TRUE(platform::finger::type(*bar->inputTextView(), std::string(70, 'x')));
    // The text must have wrapped to a second line, or the return to 36 checked below would prove
    // nothing.
    ASSERT_GT(bar->inputTextView()->frame().height(), 36);
    tapKey(bar->styleChangeButton());
    EXPECT_EQ(text(), "");
    EXPECT_EQ(bar->inputTextView()->frame().height(), 36);
    EXPECT_EQ(bar->frame(), Rect(0, kScreenHeight - 46, kScreenWidth, 46));
    tapKey(bar->styleChangeButton());
    EXPECT_EQ(text(), "") << "nor does it come back";
}

// Types until the field has reached its limit and checks at each round that row, bar and delegate
// agree on the height.
TEST_F(MessageToolBarTest, TheFieldGrowsUpwardToTwoHundredPointsThenScrolls)
{
    platform::finger::tap(*bar->inputTextView());
    const double under = keyboard();
    double last = 36;
    std::string typed;
    while (typed.size() < 2000) {
        // Each round adds 41 characters, so the loop ends after 49 rounds with 2009 of them. The
        // space gives the text a place to wrap.
        ASSERT_TRUE(platform::finger::typeOnKeyboard(std::string(40, 'w') + " "));
        typed += std::string(40, 'w') + " ";
        const double field = bar->inputTextView()->frame().height();
        EXPECT_GE(field, last);
        EXPECT_LE(field, 200);
        // The row keeps 10 points around the field: at the limit of 200 it is 210 high, and the
        // keys end at 205.
        EXPECT_EQ(bar->toolbarView()->frame().height(), 46 + field - 36);
        EXPECT_EQ(bar->frame().height(), 46 + field - 36 + under);
        EXPECT_EQ(bar->frame().maxY(), kScreenHeight);
        EXPECT_EQ(watcher->heights.back(), bar->frame().height());
        EXPECT_EQ(bar->faceButton()->frame().maxY(), bar->toolbarView()->frame().height() - 5) << "the keys stay at the bottom";
        last = field;
    }
    EXPECT_EQ(last, 200);
    // Sent: the field is one line again.
    ASSERT_TRUE(platform::finger::pressReturnKey());
    EXPECT_EQ(watcher->sent, std::vector<std::string>{typed});
    EXPECT_EQ(bar->inputTextView()->frame().height(), 36);
    // The keyboard stays up after sending, so its height is still part of the bar's.
    EXPECT_EQ(bar->frame().height(), 46 + under);
}

// However long the message has grown, a key typed costs about what it cost at the start: the
// field measures the line the key lands on, and the bar's height comes from the lines it keeps.
TEST_F(MessageToolBarTest, AKeyCostsAboutTheSameHoweverLongTheMessage)
{
    // Counts the text work done while typing instead of taking the time, so the result does not
    // depend on how fast the machine is.
    TypingCost cost;
    platform::finger::tap(*bar->inputTextView());
    const std::string typing = "练拳 kung fu 😊 ";
    std::string message;
    while (message.size() < 16000)
        message += typing;
    // One round of typing is 20 bytes, so 1008 bytes are 50 whole rounds and 8 bytes more, which
    // end after the "k" of "kung". The cut does not fall inside a Chinese character or an emoji;
    // another length might.
    ASSERT_TRUE(platform::finger::pasteOnKeyboard(message.substr(0, 1008)));
    const TypingCost::PerKey shortMessage = cost.typeKeys(typing, 60);
    // Added to the text already there, not in place of it, so the second measurement runs on about
    // 17 KB.
    ASSERT_TRUE(platform::finger::pasteOnKeyboard(message));
    const TypingCost::PerKey longMessage = cost.typeKeys(typing, 60);
    // The 16 is slack for small counts: had a short message measured 20 per key, up to 56 would
    // pass for the long one. Growth with the message's length would go far past that.
    EXPECT_LE(longMessage.measured, 2 * shortMessage.measured + 16) << "short: " << shortMessage.measured;
    EXPECT_LE(longMessage.converted, 2 * shortMessage.converted + 16) << "short: " << shortMessage.converted;
    EXPECT_LT(longMessage.measured, 500u) << "a line's worth, not the message's 17 KB";
    EXPECT_EQ(bar->inputTextView()->frame().height(), 200) << "grown to its most lines";
    // The caret is given in the coordinates of the scrolled text, so the offset is taken off to
    // get its place in the visible field. With the 8 points below it, the caret's line ends
    // exactly at the field's height of 200.
    EXPECT_EQ(bar->inputTextView()->caretRect().maxY() + 8 - bar->inputTextView()->contentOffset().y, 200)
        << "the caret's line shows at the foot of the field";
}

// The return key means send: it hands over the whole text and empties the field. It is off for an
// empty field, and a text the delegate does not take is left in place.
TEST_F(MessageToolBarTest, TheReturnKeySendsTheWholeTextAndALineBreakIsNeverTyped)
{
    ASSERT_TRUE(platform::finger::type(*bar->inputTextView(), "你好"));
    ASSERT_TRUE(platform::finger::pressReturnKey());
    EXPECT_EQ(watcher->sent, std::vector<std::string>{"你好"});
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(platform::finger::pressReturnKey()) << "off while the field is empty";
    // Not even a pasted line break gets through the key that is off.
    platform::finger::pasteOnKeyboard("\n");
    EXPECT_EQ(watcher->sent, std::vector<std::string>{"你好"});
    EXPECT_EQ(text(), "");

    // With nobody to take it, the text stays.
    watcher->takesText = false;
    ASSERT_TRUE(platform::finger::typeOnKeyboard("留着"));
    ASSERT_TRUE(platform::finger::pressReturnKey());
    EXPECT_EQ(text(), "留着");
    EXPECT_EQ(watcher->sent.size(), 1u);
}

// Checks the emoji panel's keys against texts of different make-up. Tags 0 and 34 give 😊 and 👍
// here and in the send test.
TEST_F(MessageToolBarTest, EmojiAreAppendedAndTheDeleteKeyTakesOffAWholeCharacter)
{
    struct Case {
        const char* typed;
        std::vector<int> keys; // emoji tags, or the delete key
        const char* text;
    };
    const int del = FacialView::kDeleteTag;
    // One press of delete must remove what the reader sees as one character. The hand with a skin
    // tone is two code points, and taking off the last one alone would leave a plain hand.
    // Pressing delete on an empty text does nothing, as the last two cases show.
    const Case cases[] = {
        {"", {0, 34}, "😊👍"},
        {"ab", {0}, "ab😊"},
        {"a", {0, del}, "a"},
        {"a😊👍", {del, del}, "a"},
        // Not one of the panel's: still the whole emoji, no half of it left.
        {"a😀", {del}, "a"},
        {"a👍🏽", {del}, "a"},
        {"ab", {del}, "a"},
        {"", {del}, ""},
        {"说", {del, del}, ""},
    };
    tapKey(bar->faceButton());
    for (const Case& c : cases) {
        // Replaces what the case before left behind, so the cases do not depend on each other
        // although they share one bar and one open panel.
        bar->inputTextView()->setText(c.typed);
        // The caret at the start: emoji still go at the end.
        bar->inputTextView()->setSelectedRange({0, 0});
        for (int key : c.keys) {
            auto button = faceKey(key);
            ASSERT_TRUE(button);
            tapKey(button);
        }
        EXPECT_EQ(text(), c.text) << c.typed;
    }
}

// The panel has a send key of its own, which works without the keyboard. It sends nothing while
// the field is empty, and after sending, the panel remains open for the next message.
TEST_F(MessageToolBarTest, TheEmojiPanelsSendKeySendsOnlyAText)
{
    tapKey(bar->faceButton());
    auto send = std::dynamic_pointer_cast<platform::Button>(
        platform::finger::findViewWithText(*bar->faceView(), "发送", platform::finger::Search::Reachable));
    ASSERT_TRUE(send);
    tapKey(send);
    EXPECT_TRUE(watcher->sent.empty()) << "nothing typed, nothing sent";
    tapKey(faceKey(0));
    tapKey(faceKey(34));
    tapKey(send);
    EXPECT_EQ(watcher->sent, std::vector<std::string>{"😊👍"});
    EXPECT_EQ(text(), "");
    EXPECT_EQ(bar->activityButtomView(), bar->faceView()) << "the panel stays";
}

// Ends the editing from three states: with a panel open, with the keyboard up and in voice mode.
// The first two go back to the resting 46 points; the third keeps the talk button, since voice
// mode has nothing under the row to close.
TEST_F(MessageToolBarTest, EndingEditingClosesThePanelsButKeepsVoiceMode)
{
    tapKey(bar->moreButton());
    bar->endEditing(true);
    EXPECT_FALSE(bar->moreButton()->isSelected());
    EXPECT_FALSE(bar->activityButtomView());
    EXPECT_EQ(bar->frame(), Rect(0, kScreenHeight - 46, kScreenWidth, 46));

    platform::finger::tap(*bar->inputTextView());
    bar->endEditing(true);
    EXPECT_FALSE(platform::Keyboard::shared().isShown());
    EXPECT_EQ(bar->frame().height(), 46);

    tapKey(bar->styleChangeButton());
    bar->endEditing(true);
    EXPECT_TRUE(bar->styleChangeButton()->isSelected());
    EXPECT_FALSE(bar->recordButton()->isHidden());
}

// Holding the talk button: the overlay and the delegate hear each touch, in the order the chat
// needs: on a release outside the recording is cancelled while the overlay still meters it.
TEST_F(MessageToolBarTest, HoldingTheTalkButtonDrivesTheOverlayAndTheDelegateInOrder)
{
    struct Case {
        const char* name;
        std::vector<platform::Point> moves;
        std::vector<std::string> calls;
    };
    // Points in the talk button's own coordinates. It is 36 high, so y 18 is its middle and y -60
    // lies well above its top edge.
    const platform::Point inside{100, 18}, outside{100, -60};
    // Coming back inside takes the red hint away again, hence "in metering" without "red". At a
    // normal release the metering has already ended when the delegate hears "finish".
    const Case cases[] = {
        {"released inside", {inside}, {"start metering", "finish idle"}},
        {"released outside", {outside}, {"start metering", "out metering red", "cancel metering red"}},
        {"out and back in", {outside, inside}, {"start metering", "out metering red", "in metering", "finish idle"}},
    };
    tapKey(bar->styleChangeButton());
    auto talk = bar->recordButton();
    for (const Case& c : cases) {
        // Drops the "voice" noted when the mode was switched, and the calls of the case before.
        watcher->calls.clear();
        bool onScreen = false;
        // The overlay is gone once the finger lifts, so it has to be looked for during the touch.
        // The flag stays true after the first sighting.
        ASSERT_EQ(platform::finger::track(*talk, inside, c.moves, [&] { onScreen = onScreen || bar->recordView()->superview(); }), talk);
        EXPECT_EQ(watcher->calls, c.calls) << c.name;
        EXPECT_TRUE(onScreen) << c.name;
        EXPECT_FALSE(bar->recordView()->superview()) << c.name << ": taken off when the finger lifts";
        EXPECT_FALSE(std::static_pointer_cast<DXRecordView>(bar->recordView())->isMetering());
    }
}

// A disabled button must not start a recording: after a full press and release the delegate has
// heard nothing.
TEST_F(MessageToolBarTest, ADisabledTalkButtonTakesNoTouch)
{
    tapKey(bar->styleChangeButton());
    watcher->calls.clear();
    bar->recordButton()->setEnabled(false);
    platform::finger::track(*bar->recordButton(), {100, 18}, {{100, 18}});
    EXPECT_TRUE(watcher->calls.empty());
}

TEST_F(MessageToolBarTest, CancellingTheTouchOnlyStopsAndRemovesTheOverlay)
{
    auto overlay = std::static_pointer_cast<DXRecordView>(bar->recordView());
    // Called before the overlay was ever shown, which must do no harm.
    bar->cancelTouchRecord();
    EXPECT_FALSE(overlay->superview());

    // While the finger is still down (the app went to the background).
    tapKey(bar->styleChangeButton());
    watcher->calls.clear();
    // The function given to track runs while the finger is down, which is the moment this test
    // needs. The overlay must be metering and on screen first, so that the cancel has something to
    // undo.
    platform::finger::track(*bar->recordButton(), {100, 18}, {{100, 18}}, [&] {
        ASSERT_TRUE(overlay->isMetering());
        ASSERT_TRUE(overlay->superview());
        bar->cancelTouchRecord();
        EXPECT_FALSE(overlay->isMetering());
        EXPECT_FALSE(overlay->superview());
        EXPECT_EQ(watcher->calls, std::vector<std::string>{"start metering"}) << "the delegate is not told";
    });
}

// A cut placeholder keeps at most 25 units of text, followed by "...", and loses the spaces at its
// ends.
TEST_F(MessageToolBarTest, APlaceholderLongerThanALineIsCutWithoutSplittingAnEmoji)
{
    struct Case {
        std::string placeholder;
        std::string shown;
    };
    // In the third case 2 spaces and 23 letters make 25, and the spaces are then dropped. In the
    // last, an emoji follows 24 letters; it takes two units in UTF-16, so a cut at 25 would split
    // it, and it is left out whole.
    const Case cases[] = {
        {"说点什么？", "说点什么？"},
        {std::string(40, 'a'), std::string(25, 'a') + "..."},
        {"  " + std::string(23, 'b') + "  " + std::string(13, 'c'), std::string(23, 'b') + "..."},
        {std::string(24, 'd') + "😊" + std::string(14, 'e'), std::string(24, 'd') + "..."},
    };
    // A field on its own is enough here, as the cutting happens in setPlaceHolder and needs no
    // bar.
    auto field = std::make_shared<XHMessageTextView>(Rect(0, 0, 200, 36));
    for (const Case& c : cases) {
        field->setPlaceHolder(c.placeholder);
        EXPECT_EQ(field->placeHolder(), c.shown) << c.placeholder;
    }
}

// Walks one bar through its modes and takes a picture of each. Voice mode comes last because it
// drops the typed text, which the earlier pictures are meant to show.
TEST_F(MessageToolBarTest, PicturesOfTheBarWithTheKeyboardAndEachPanel)
{
    platform::finger::tap(*bar->inputTextView());
    platform::finger::typeOnKeyboard("说点什么");
    shot("chat-bar-keyboard");
    tapKey(bar->faceButton());
    shot("chat-bar-emoji");
    tapKey(bar->moreButton());
    shot("chat-bar-more");
    tapKey(bar->styleChangeButton());
    shot("chat-bar-voice");
}

} // namespace
