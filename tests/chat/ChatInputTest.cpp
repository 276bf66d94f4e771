/*
 * Drives the chat screen's input bar with simulated touches and driver commands, then checks the
 * bar's frame, the text and the messages that result. A test opens the screen, taps a key at its
 * place in the window, and for voice holds the talk button while time is moved on. Recording takes
 * its sound from a generated wave, and its files go to a folder that some tests look into. Sending
 * may end after the finger has lifted, so tests wait for the message or settle before they count.
 * The row of keys moves with the panel under it, so the points to tap depend on which panel is
 * open.
 */
#include "tests/chat/ChatScreenFixture.h"

#include "app/QXDriver.h"

#include "chat/DXChatBarMoreView.h"
#include "chat/DXFaceView.h"
#include "chat/DXRecordView.h"
#include "chat/FacialView.h"
#include "chat/IMCDDeviceManager.h"
#include "chat/UIViewControllerHUD.h"

#include "platform/av/AudioRecorder.h"
#include "platform/av/CaptureAuthorization.h"
#include "platform/av/Microphone.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// The chat screen with the input bar as a finger uses it: its keys at their places on the
// screen, the emoji and more panels under it, and the talk button that records.
class ChatInputTest : public ChatScreenTest {
protected:
    void SetUp() override
    {
        ChatScreenTest::SetUp();
        IMCDDeviceManager::resetForTesting();
        // A 300 Hz voice at a quarter of full scale.
        platform::Microphone::setSource([](int64_t first, int rate, std::span<int16_t> out) {
            // Each sample is worked out from its place in the whole stream, not in this buffer, so
            // the wave runs on smoothly from one buffer to the next. The peak of 8192 is a quarter
            // of 32768, the range of 16-bit sound.
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = int16_t(std::lround(8192 * std::sin(2 * M_PI * 300 * double(first + int64_t(i)) / rate)));
        });
    }
    void TearDown() override
    {
        // Work in the background and the recorder come to rest before the device manager is reset,
        // so neither is still busy with a recording when its state goes. The base is torn down
        // last, in the reverse order of the set-up.
        platform::DispatchQueue::global().waitUntilIdle();
        platform::AudioRecorder::waitUntilIdle();
        IMCDDeviceManager::resetForTesting();
        ChatScreenTest::TearDown();
    }

    std::shared_ptr<DXMessageToolBar> bar() const { return chat->chatToolBar(); }
    void tapAt(platform::Point point) { platform::finger::tapAt(*delegate->window(), point); }
    // A key of the emoji panel by what it shows.
    void tapFace(const std::string& face)
    {
        // Only a key that a finger could reach counts. If none is found, the assertion ends this
        // helper but not the test that called it.
        auto key = platform::finger::findViewWithText(*bar()->faceView(), face, platform::finger::Search::Reachable);
        ASSERT_TRUE(key) << face;
        platform::finger::tap(*key);
    }
    // Holds the talk button for the seconds, the finger lifting inside it or, when told, far
    // above it.
    void holdTalkButton(double seconds, bool liftOutside = false)
    {
        auto talk = bar()->recordButton();
        // Points are in the button's own coordinates, so a y of -200 lies well above its top edge.
        const platform::Point inside{100, 18};
        const platform::Point lift = liftOutside ? platform::Point{100, -200} : inside;
        // The function given here runs while the finger is down. It keeps the overlay for checks
        // after the lift, notes whether it was showing in the chat view, and lets the seconds
        // pass. The result is the view that took the touch, which must be the talk button.
        ASSERT_EQ(platform::finger::track(*talk, inside, {lift}, [&] {
            overlayWhileHeld = std::dynamic_pointer_cast<DXRecordView>(bar()->recordView());
            overlayShownWhileHeld = overlayWhileHeld->superview() == chat->view();
            advance(seconds);
        }), talk);
    }
    std::vector<std::string> buffered() const
    {
        std::vector<std::string> names;
        // With an error code in place of an exception, a folder that isn't there simply gives an
        // empty list.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(IMCDDeviceManager::recordingFolder(), error))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::shared_ptr<DXRecordView> overlayWhileHeld;
    bool overlayShownWhileHeld = false;
};

TEST_F(ChatInputTest, TheKeysAtTheirPlacesOpenTheEmojiPanelTheMorePanelAndVoice)
{
    open();
    const double W = kScreenWidth, H = kScreenHeight;
    tapAt({305, 644});
    // The bar's row is 46 high and the emoji panel 200, which makes 246. The row's keys rise by
    // the same 200, so the next key is tapped at 644 - 200 = 444.
    EXPECT_EQ(bar()->frame(), platform::Rect(0, H - 246, W, 246)) << "the row rises 200";
    EXPECT_EQ(bar()->activityButtomView(), bar()->faceView());
    EXPECT_EQ(chat->tableView()->frame().maxY(), bar()->frame().y());
    tapFace("😊");
    tapFace("👍");
    EXPECT_EQ(bar()->inputTextView()->text(), "😊👍");
    shot("chat-emoji-panel");

    tapAt({349, 444});
    // The more panel takes 80, so the bar is 46 + 80 = 126 high and its keys lie at 644 - 80 =
    // 564, where the voice key is tapped next. Voice mode has no panel and brings the bar back to
    // 46.
    EXPECT_EQ(bar()->frame(), platform::Rect(0, H - 126, W, 126)) << "80 over the more panel";
    auto more = std::dynamic_pointer_cast<DXChatBarMoreView>(bar()->activityButtomView());
    ASSERT_TRUE(more);
    EXPECT_EQ(more->type(), 0);
    EXPECT_EQ(more->backgroundColor(), platform::Color::rgb255(240, 242, 247));
    EXPECT_EQ(more->delegate(), std::static_pointer_cast<DXChatBarMoreViewDelegate>(chat));
    for (const auto& key : {more->photoButton(), more->locationButton(), more->takePicButton()})
        EXPECT_TRUE(platform::finger::isWithinReach(*key));
    shot("chat-more-panel");

    tapAt({26, 564});
    EXPECT_EQ(bar()->frame(), platform::Rect(0, H - 46, W, 46));
    EXPECT_EQ(bar()->inputTextView()->text(), "") << "voice mode drops the text";
    EXPECT_TRUE(platform::finger::findViewWithText(*chat->view(), "按住说法", platform::finger::Search::Reachable));
    EXPECT_EQ(chat->tableView()->frame().maxY(), H - 46);
    shot("chat-voice");
}

// The input shows its placeholder while it holds nothing, and the driver's finger finds it by
// that as the dump shows it; once it holds text, by the text alone.
TEST_F(ChatInputTest, TheDriversTapFindsTheInputByThePlaceholderItShows)
{
    open();
    auto driver = std::make_shared<QXDriver>();
    auto input = bar()->inputTextView();
    const std::string shown = driver->run("dump");
    EXPECT_NE(shown.find("placeholder=\"说点什么？\""), std::string::npos) << shown;
    const std::string tapped = driver->run("tap 说点什么？");
    EXPECT_EQ(tapped.find("nothing shows"), std::string::npos) << tapped;
    ASSERT_TRUE(input->isFirstResponder());
    driver->run("type 你好");
    EXPECT_EQ(input->text(), "你好");
    EXPECT_EQ(driver->run("dump").find("说点什么？"), std::string::npos) << "the placeholder is gone";
    // The focus is given up first, so that the last check can only pass if the tap on the text
    // brought it back.
    input->resignFirstResponder();
    EXPECT_NE(driver->run("tap 说点什么？").find("nothing shows \"说点什么？\""), std::string::npos);
    EXPECT_EQ(driver->run("tap 你好").find("nothing shows"), std::string::npos);
    EXPECT_TRUE(input->isFirstResponder());
}

TEST_F(ChatInputTest, TheEmojiPanelsSendKeySendsWhatThePanelTyped)
{
    open();
    tapAt({305, 644});
    tapFace("😊");
    tapFace("👍");
    // The delete key's middle lies under the send key; a finger takes its top edge.
    auto page = std::static_pointer_cast<DXFaceView>(bar()->faceView())->facialView();
    // The point is 20 in from the page's right edge and 36 up from its bottom, turned into window
    // coordinates for the tap. One press removes the whole 👍, not just one of its bytes, and
    // leaves 😊.
    platform::finger::tapAt(*delegate->window(), page->convertPointToView({page->bounds().width() - 20, page->bounds().height() - 36}, nullptr));
    EXPECT_EQ(bar()->inputTextView()->text(), "😊");
    platform::finger::tap(*platform::finger::findViewWithText(*bar()->faceView(), "发送", platform::finger::Search::Reachable));
    settle();
    EXPECT_EQ(rows().back(), "me:😊");
    EXPECT_EQ(bar()->inputTextView()->text(), "");
    ASSERT_TRUE(chat->messages().back()->bodies.size() == 1);
    // The row shows the emoji while the message body holds the code, so the two are checked apart.
    EXPECT_EQ(chat->messages().back()->bodies[0].text, "[):]") << "sent as the emoticon's code";
}

TEST_F(ChatInputTest, HoldingTheTalkButtonSendsTheRecordingAsAVoiceMessage)
{
    open();
    tapAt({26, 644});
    const size_t before = rows().size();
    holdTalkButton(2.5);
    ASSERT_TRUE(overlayWhileHeld);
    EXPECT_TRUE(overlayShownWhileHeld) << "the overlay shows over the chat while the finger is down";
    EXPECT_EQ(overlayWhileHeld->center(), chat->view()->center());
    EXPECT_FALSE(overlayWhileHeld->superview()) << "and goes when it lifts";
    // The message may come some time after the finger lifts, so the test waits for a new row
    // before it reads the last one.
    ASSERT_TRUE(runUntil([&] { return rows().size() > before; }));
    settle();
    const auto& model = std::get<std::shared_ptr<MessageModel>>(chat->dataSource().back());
    EXPECT_TRUE(model->isSender);
    EXPECT_EQ(model->type, static_cast<int64_t>(platform::ChatBodyType::Voice));
    ASSERT_TRUE(model->chatVoice);
    // Held for 2.5 seconds, the message says 2: the duration is in whole seconds.
    EXPECT_EQ(model->chatVoice->duration, 2);
    EXPECT_EQ(model->chatVoice->displayName, "audio");
    EXPECT_TRUE(std::filesystem::exists(model->chatVoice->localPath));
    EXPECT_EQ(std::filesystem::path(model->chatVoice->localPath).extension(), ".amr");
    EXPECT_TRUE(bar()->recordButton()->isEnabled());
}

TEST_F(ChatInputTest, TheDriversHoldKeepsAFingerOnTheTalkButtonForTheSeconds)
{
    open();
    auto driver = std::make_shared<QXDriver>();
    driver->run("tap 26,644");
    struct Case {
        const char* command;
        bool sent;
        // A part of the expected output. An empty one is found in any text, so those rows say
        // nothing about what the driver answers.
        std::string answer;
    };
    const Case cases[] = {
        {"hold 按住说法 2", true, ""},
        {"hold 按住说法 0.5", false, ""},
        {"hold 按住说法", false, "hold what, and for how long?"},
        {"hold 没有这个 2", false, "nothing shows \"没有这个\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        advance(1.5); // the button rests after a too-short recording
        const size_t before = chat->messages().size();
        const std::string out = driver->run(c.command);
        EXPECT_NE(out.find(c.answer), std::string::npos) << out;
        settle();
        if (c.sent)
            ASSERT_TRUE(runUntil([&] { return chat->messages().size() > before; }));
        // Waiting for the recorder and settling once more gives a late message time to arrive, so
        // the exact count below would catch one sent when none should be.
        platform::AudioRecorder::waitUntilIdle();
        settle();
        EXPECT_EQ(chat->messages().size(), before + (c.sent ? 1 : 0));
    }
    // Only the first command sends anything, so the last message is still its 2 second recording.
    const auto& model = std::get<std::shared_ptr<MessageModel>>(chat->dataSource().back());
    ASSERT_TRUE(model->chatVoice);
    EXPECT_EQ(model->chatVoice->duration, 2);
}

TEST_F(ChatInputTest, ATooShortRecordingSendsNothingAndRestsTheButtonForASecond)
{
    open();
    tapAt({26, 644});
    const size_t before = rows().size();
    holdTalkButton(0.5);
    auto hud = UIViewControllerHUD::HUD(*chat);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->labelText(), "录音时间太短");
    EXPECT_TRUE(hud->isShowing());
    EXPECT_FALSE(bar()->recordButton()->isEnabled());
    shot("chat-recording-too-short");
    // The two steps stand on either side of the one second rest: at 0.9 the button is still off,
    // and at 0.9 + 0.2 = 1.1 it is on again and the notice is gone.
    advance(0.9);
    EXPECT_FALSE(bar()->recordButton()->isEnabled());
    advance(0.2);
    EXPECT_TRUE(bar()->recordButton()->isEnabled());
    EXPECT_FALSE(hud->isShowing());
    settle();
    EXPECT_EQ(rows().size(), before);
}

TEST_F(ChatInputTest, LiftingTheFingerOutsideThrowsTheRecordingAway)
{
    open();
    tapAt({26, 644});
    const size_t before = rows().size();
    holdTalkButton(2.5, true);
    EXPECT_TRUE(overlayShownWhileHeld);
    EXPECT_FALSE(IMCDDeviceManager::sharedInstance().isRecording());
    settle();
    EXPECT_EQ(rows().size(), before);
    // The row count shows that nothing was sent; the empty folder shows that the file went too.
    EXPECT_TRUE(buffered().empty()) << "no recording is left behind";
}

TEST_F(ChatInputTest, WithTheMicrophoneRefusedTheTalkButtonRecordsNothing)
{
    using platform::av::CaptureAuthorization;
    // Set before the screen opens, so the refusal already holds when the button is pressed.
    CaptureAuthorization::setAuthorizationStatus(CaptureAuthorization::MediaType::Audio, platform::AuthorizationStatus::Denied);
    open();
    tapAt({26, 644});
    const size_t before = rows().size();
    holdTalkButton(2.5);
    EXPECT_FALSE(overlayShownWhileHeld) << "no overlay";
    EXPECT_FALSE(IMCDDeviceManager::sharedInstance().isRecording());
    // A refused microphone ends in the same notice and the same resting button as a recording that
    // is too short, even though the finger was down for 2.5 seconds.
    EXPECT_EQ(UIViewControllerHUD::HUD(*chat)->labelText(), "录音时间太短");
    EXPECT_FALSE(bar()->recordButton()->isEnabled());
    advance(1.1);
    settle();
    EXPECT_EQ(rows().size(), before);
}

TEST_F(ChatInputTest, ARecordingIsNeverNamedAfterOneStillInTheBuffer)
{
    open();
    tapAt({26, 644});
    // Every name of this second but one is taken by a voice kept from earlier.
    const long long second = static_cast<long long>(std::floor(platform::RunLoop::main().now()));
    const std::string folder = IMCDDeviceManager::recordingFolder();
    std::filesystem::create_directories(folder);
    constexpr int kFree = 4242;
    // Each stream is opened and closed at once, which leaves an empty file under that name. Only
    // the name ending in 4242 stays free, so the recording has to find it.
    for (int n = 0; n < 100000; ++n)
        if (n != kFree)
            std::ofstream(folder + "/" + std::to_string(second) + std::to_string(n) + ".amr");
    holdTalkButton(2.5);
    ASSERT_TRUE(runUntil([&] { return !chat->messages().empty() && chat->messages().back()->bodies[0].type == platform::ChatBodyType::Voice; }));
    settle();
    const auto& sent = chat->messages().back()->bodies[0];
    EXPECT_EQ(std::filesystem::path(sent.localPath).filename(), std::to_string(second) + std::to_string(kFree) + ".amr");
    // Looks at every 997th name, about a hundred files in place of all of them. A size of zero
    // shows that the recording did not write over a file that was there before.
    for (int n = 0; n < 100000; n += 997)
        if (n != kFree)
            EXPECT_EQ(std::filesystem::file_size(folder + "/" + std::to_string(second) + std::to_string(n) + ".amr"), 0u) << n;
}

} // namespace
