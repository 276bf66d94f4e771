/*
 * Drives the overlay shown during voice recording with a simulated finger and microphone, and
 * checks its layout, the picture that follows the voice level and the hint that turns red outside
 * the talk button. showTalkButton builds a screen whose input bar uses the overlay under test;
 * pressing the talk button through hold makes the bar call OverlayPlacer, which puts the overlay
 * on the screen. Pressing records nothing by itself here: a test picks the sound with hearPeaksOf
 * and calls startRecording before the hold. The picture is read after advance has let time pass.
 */
#include "chat/DXMessageToolBar.h"
#include "chat/DXRecordView.h"
#include "chat/IMCDDeviceManager.h"

#include "platform/av/AudioRecorder.h"
#include "platform/av/Microphone.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"

namespace {

// Puts the overlay in the middle of the screen when the talk button goes down, as the chat does.
class OverlayPlacer : public DXMessageToolBarDelegate {
public:
    void didChangeFrameToHeight(double) override {}
    bool respondsToDidStartRecordingVoiceAction() const override { return true; }
    void didStartRecordingVoiceAction(platform::View& overlay) override
    {
        overlay.setCenter(screen->center());
        screen->addSubview(overlay.shared_from_this());
    }
    // Not owned, and null until showTalkButton sets it, which must happen before the talk button
    // is pressed.
    platform::View* screen = nullptr;
};

class RecordViewTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The device manager is shared by the whole process, so it is reset before and after each
        // test to keep a recording from reaching the next one.
        IMCDDeviceManager::resetForTesting();
        overlay = DXRecordView::initWithFrame(platform::Rect(0, 0, 140, 140));
    }
    void TearDown() override
    {
        // The views go first, then queued work and the recorder run out, and only then is the
        // manager reset, so that nothing still running meets a manager already reset.
        bar.reset();
        screen.reset();
        window.reset();
        overlay.reset();
        platform::DispatchQueue::global().waitUntilIdle();
        platform::AudioRecorder::waitUntilIdle();
        IMCDDeviceManager::resetForTesting();
        AppTest::TearDown();
    }
    // The microphone hears one sample of the peak in every twenty milliseconds, silence around it.
    static void hearPeaksOf(int16_t peak)
    {
        // 160 samples in twenty milliseconds means 8000 a second. Counting from first, the
        // buffer's place in the whole stream, keeps the peaks evenly spaced across buffers: one
        // that starts at sample 100 has its peak at index 60.
        platform::Microphone::setSource([peak](int64_t first, int, std::span<int16_t> out) {
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = (first + int64_t(i)) % 160 == 0 ? peak : 0;
        });
    }
    void startRecording()
    {
        // The flag is read right after the call, so the helper relies on the completion having run
        // before the call returns. A failed assertion leaves only this helper; the test itself
        // goes on.
        bool started = false;
        IMCDDeviceManager::sharedInstance().asyncStartRecordingWithFileNameCompletion("overlay.wav", [&](auto error) {
            started = !error;
        });
        ASSERT_TRUE(started);
    }
    std::string picture() const
    {
        const auto& image = overlay->recordAnimationView()->image();
        return image ? image->name() : "none";
    }
    // A screen with the input bar at its bottom, in voice mode, its overlay the one under test.
    void showTalkButton()
    {
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, kScreenWidth, kScreenHeight));
        screen = std::make_shared<platform::ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        screen->view()->setBackgroundColor(platform::Color::whiteColor());
        placer->screen = screen->view().get();
        bar = std::make_shared<DXMessageToolBar>(platform::Rect(0, kScreenHeight - 46, kScreenWidth, 46));
        bar->setRecordView(overlay);
        bar->setDelegate(placer);
        screen->view()->addSubview(bar);
        // The bar starts out in text mode; this tap brings up the talk button, and the tap's
        // return value confirms which view received it.
        ASSERT_EQ(platform::finger::tap(*bar->styleChangeButton()), bar->styleChangeButton());
        ASSERT_FALSE(bar->recordButton()->isHidden());
    }
    // The finger goes down inside the talk button and moves through the points (in the button's
    // coordinates), resting before each move while the check of that step runs; it lifts at the
    // last point.
    void hold(const std::vector<platform::Point>& points, const std::function<void(size_t)>& atEach)
    {
        // atEach runs once per point, before the move to it, so step 0 always sees the finger
        // where it went down.
        size_t step = 0;
        ASSERT_EQ(platform::finger::track(*bar->recordButton(), kInside, points, [&] { atEach(step++); }), bar->recordButton());
    }

    static constexpr platform::Point kInside{100, 18};
    // The negative y lies above the button's top edge, which is where sliding up to cancel leads.
    static constexpr platform::Point kOutside{100, -80};
    std::shared_ptr<DXRecordView> overlay;
    std::shared_ptr<OverlayPlacer> placer = std::make_shared<OverlayPlacer>();
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> screen;
    std::shared_ptr<DXMessageToolBar> bar;
};

TEST_F(RecordViewTest, TheSquareHoldsAGreyGroundTheMicrophoneAndTheHint)
{
    // Subviews run from back to front, so this order keeps the hint readable over the picture and
    // the ground.
    const auto& parts = overlay->subviews();
    ASSERT_EQ(parts.size(), 3u);
    const auto& ground = parts[0];
    EXPECT_EQ(ground->frame(), platform::Rect(0, 0, 140, 140));
    EXPECT_EQ(ground->backgroundColor(), platform::Color::grayColor());
    EXPECT_DOUBLE_EQ(ground->alpha(), 0.6);
    EXPECT_DOUBLE_EQ(ground->layer().cornerRadius, 5);
    EXPECT_TRUE(ground->clipsToBounds());
    EXPECT_EQ(parts[1], overlay->recordAnimationView());
    EXPECT_EQ(overlay->recordAnimationView()->frame(), platform::Rect(10, 0, 120, 130));
    EXPECT_EQ(picture(), "VoiceSearchFeedback001");
    const auto& hint = overlay->textLabel();
    EXPECT_EQ(parts[2], hint);
    EXPECT_EQ(hint->frame(), platform::Rect(5, 110, 130, 25));
    EXPECT_EQ(hint->text(), "上滑取消");
    EXPECT_EQ(hint->font(), platform::Font::systemFont(13));
    EXPECT_EQ(hint->textColor(), platform::Color::whiteColor());
    EXPECT_EQ(hint->textAlignment(), platform::TextAlignment::Center);
    EXPECT_TRUE(hint->backgroundColor().isClear());
}

TEST_F(RecordViewTest, ThePictureStepsWithTheLevelByTwentieths)
{
    struct Case {
        double level;
        const char* picture;
    };
    // The picture number is the level times twenty, rounded up, plus one, kept within 1 to 20. So
    // 0.05 gives 1 and picture 002, 0.051 gives 1.02, rounded up to 2, and picture 003, while 1.0
    // would give 21 and stays at 020.
    const Case cases[] = {
        {-0.2, "VoiceSearchFeedback001"}, {0, "VoiceSearchFeedback001"},    {0.0001, "VoiceSearchFeedback002"},
        {0.05, "VoiceSearchFeedback002"}, {0.051, "VoiceSearchFeedback003"}, {0.15, "VoiceSearchFeedback004"},
        {0.5, "VoiceSearchFeedback011"},  {0.85, "VoiceSearchFeedback018"},  {0.9, "VoiceSearchFeedback019"},
        {0.901, "VoiceSearchFeedback020"}, {0.95, "VoiceSearchFeedback020"}, {1.0, "VoiceSearchFeedback020"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DXRecordView::voiceImageNameForLevel(c.level), c.picture) << c.level;
}

TEST_F(RecordViewTest, WhileTheFingerIsDownThePictureFollowsTheVoice)
{
    showTalkButton();
    struct Case {
        int16_t peak;
        const char* picture;
    };
    // The level is the peak as a share of full scale: 16000 / 32767 is about 0.49, times twenty
    // 9.8, rounded up 10, hence picture 011. 3000 gives about 0.09 and picture 003. An average
    // over these mostly silent samples would stay near zero.
    for (const Case c : {Case{32767, "VoiceSearchFeedback020"}, Case{16000, "VoiceSearchFeedback011"},
                         Case{3000, "VoiceSearchFeedback003"}}) {
        hearPeaksOf(c.peak);
        startRecording();
        hold({kInside}, [&](size_t) {
            EXPECT_TRUE(overlay->isMetering());
            advance(0.05);
            EXPECT_EQ(picture(), c.picture) << c.peak;
        });
        EXPECT_FALSE(overlay->isMetering());
        // Lifting the finger ends the metering but not this recording, which the test started
        // itself; it is cancelled so that the next peak gets a fresh one.
        IMCDDeviceManager::sharedInstance().cancelCurrentRecording();
    }
    // Released: a louder voice no longer moves the picture.
    hearPeaksOf(3000);
    startRecording();
    // The check runs while the finger still rests inside, which sets picture 003; then it moves
    // out and lifts there.
    hold({kOutside}, [&](size_t) { advance(0.05); });
    hearPeaksOf(32767);
    advance(1);
    EXPECT_EQ(picture(), "VoiceSearchFeedback003");
}

TEST_F(RecordViewTest, WithNothingRecordingThePictureStaysSilent)
{
    showTalkButton();
    // Metering is on, yet with no recording there is no level to follow, so the first picture
    // stays.
    hold({kInside}, [&](size_t) {
        advance(1);
        EXPECT_TRUE(overlay->isMetering());
        EXPECT_EQ(picture(), "VoiceSearchFeedback001");
    });
}

TEST_F(RecordViewTest, OutsideTheButtonTheHintTurnsRedAndBack)
{
    showTalkButton();
    hearPeaksOf(3000);
    startRecording();
    // Down inside, out, then back in (each check runs while the finger rests before its next move).
    hold({kOutside, kInside, kInside}, [&](size_t step) {
        // Each step sees the result of the move before it: 0 is the press inside, 1 the arrival
        // outside, 2 the return. The repeated last point is there to give step 2 its turn before
        // the finger lifts.
        switch (step) {
        case 0:
            advance(0.05);
            EXPECT_TRUE(overlay->textLabel()->backgroundColor().isClear());
            break;
        case 1:
            // Outside now: the hint on red, the picture still moving.
            EXPECT_EQ(overlay->textLabel()->backgroundColor(), platform::Color::redColor());
            EXPECT_EQ(overlay->textLabel()->text(), "上滑取消");
            // The voice changes during the hold, so a picture frozen on leaving the button would
            // still show 003 and fail.
            hearPeaksOf(32767);
            advance(0.05);
            EXPECT_EQ(picture(), "VoiceSearchFeedback020") << "the picture keeps moving outside";
            EXPECT_EQ(overlay->center(), screen->view()->center());
            shot("chat-recording-overlay-outside");
            break;
        case 2:
            EXPECT_TRUE(overlay->textLabel()->backgroundColor().isClear());
            hearPeaksOf(16000);
            advance(0.05);
            EXPECT_EQ(picture(), "VoiceSearchFeedback011");
            shot("chat-recording-overlay-inside");
            break;
        }
    });
    EXPECT_FALSE(overlay->superview()) << "gone when the finger lifts";
}

} // namespace
