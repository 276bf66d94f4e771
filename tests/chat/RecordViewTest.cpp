#include "chat/DXRecordView.h"
#include "chat/IMCDDeviceManager.h"

#include "platform/av/AudioRecorder.h"
#include "platform/av/Microphone.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"

namespace {

class RecordViewTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        IMCDDeviceManager::resetForTesting();
        overlay = DXRecordView::initWithFrame(platform::Rect(0, 0, 140, 140));
    }
    void TearDown() override
    {
        overlay.reset();
        platform::DispatchQueue::global().waitUntilIdle();
        platform::AudioRecorder::waitUntilIdle();
        IMCDDeviceManager::resetForTesting();
        AppTest::TearDown();
    }
    // The microphone hears one sample of the peak in every twenty milliseconds, silence around it.
    static void hearPeaksOf(int16_t peak)
    {
        platform::Microphone::setSource([peak](int64_t first, int, std::span<int16_t> out) {
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = (first + int64_t(i)) % 160 == 0 ? peak : 0;
        });
    }
    void startRecording()
    {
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

    std::shared_ptr<DXRecordView> overlay;
};

TEST_F(RecordViewTest, TheSquareHoldsAGreyGroundTheMicrophoneAndTheHint)
{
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
    struct Case {
        int16_t peak;
        const char* picture;
    };
    for (const Case c : {Case{32767, "VoiceSearchFeedback020"}, Case{16000, "VoiceSearchFeedback011"},
                         Case{3000, "VoiceSearchFeedback003"}}) {
        hearPeaksOf(c.peak);
        startRecording();
        overlay->recordButtonTouchDown();
        EXPECT_TRUE(overlay->isMetering());
        advance(0.05);
        EXPECT_EQ(picture(), c.picture) << c.peak;
        overlay->recordButtonTouchUpInside();
        EXPECT_FALSE(overlay->isMetering());
        IMCDDeviceManager::sharedInstance().cancelCurrentRecording();
    }
    // Released: a louder voice no longer moves the picture.
    hearPeaksOf(3000);
    startRecording();
    overlay->recordButtonTouchDown();
    advance(0.05);
    overlay->recordButtonTouchUpOutside();
    hearPeaksOf(32767);
    advance(1);
    EXPECT_EQ(picture(), "VoiceSearchFeedback003");
}

TEST_F(RecordViewTest, WithNothingRecordingThePictureStaysSilent)
{
    overlay->recordButtonTouchDown();
    advance(1);
    EXPECT_TRUE(overlay->isMetering());
    EXPECT_EQ(picture(), "VoiceSearchFeedback001");
}

TEST_F(RecordViewTest, OutsideTheButtonTheHintTurnsRedAndBack)
{
    hearPeaksOf(3000);
    startRecording();
    overlay->recordButtonTouchDown();
    advance(0.05);
    overlay->recordButtonDragOutside();
    EXPECT_EQ(overlay->textLabel()->backgroundColor(), platform::Color::redColor());
    EXPECT_EQ(overlay->textLabel()->text(), "上滑取消");
    hearPeaksOf(32767);
    advance(0.05);
    EXPECT_EQ(picture(), "VoiceSearchFeedback020") << "the picture keeps moving outside";

    // The overlay as the chat shows it, in the middle of the screen, the finger outside.
    auto window = std::make_shared<platform::Window>(platform::Rect(0, 0, 375, 667));
    auto screen = std::make_shared<platform::ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    screen->view()->setBackgroundColor(platform::Color::whiteColor());
    overlay->setCenter(screen->view()->center());
    screen->view()->addSubview(overlay);
    shot("chat-recording-overlay-outside");

    overlay->recordButtonDragInside();
    EXPECT_TRUE(overlay->textLabel()->backgroundColor().isClear());
    hearPeaksOf(16000);
    advance(0.05);
    EXPECT_EQ(picture(), "VoiceSearchFeedback011");
    shot("chat-recording-overlay-inside");
    overlay->removeFromSuperview();
}

} // namespace
