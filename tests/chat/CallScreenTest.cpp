/*
 * Plays both sides of a chat call against the call screen. The test receives a call through the
 * manager's control, presents the screen over the front controller, taps its buttons and then
 * reports status changes as the other side would. Taps ask the manager to answer or end, while the
 * screen mostly changes when a report arrives, so many checks come in pairs, before and after the
 * report. Notifications for the result line and the closing are collected by the fixture. The
 * later tests cover cellular calls, camera permission, the turning and pacing of video frames, and
 * the ring.
 */
#include "tests/chat/SampleChatScreenTest.h"

#include "app/QXTabBarController.h"
#include "chat/contacts/CallViewController.h"
#include "platform/av/AudioSession.h"
#include "platform/av/CaptureAuthorization.h"
#include "platform/av/PixelBuffer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/CallCenter.h"
#include "platform/services/ChatCallManager.h"
#include "platform/services/ChatCallManagerControl.h"
#include "platform/ui/AlertView.h"

#include <cstring>

namespace {

using platform::ChatCallSession;

// The call screen presented over the front screen, as the sample main screen presents it, with
// the call manager's other side played by the test.
class CallScreenTest : public SampleChatScreenTest {
protected:
    void SetUp() override
    {
        SampleChatScreenTest::SetUp();
        auto& center = platform::NotificationCenter::defaultCenter();
        // Both observers are registered under the fixture's address, which lets TearDown remove
        // them in one call.
        center.addObserver(this, "insertCallMessage", [this](const platform::Notification& note) {
            // The pointer form of any_cast gives null for an object of another type instead of
            // throwing, and the second condition skips an empty message pointer. A line reads like
            // 已取消 to 10002.
            if (const auto* message = std::any_cast<platform::ChatMessagePtr>(&note.object); message && *message)
                resultLines.push_back((*message)->firstBody()->text + " to " + (*message)->to);
        });
        center.addObserver(this, "callControllerClose", [this](const platform::Notification&) { ++closes; });
    }
    void TearDown() override
    {
        // The handlers hold this, and the notification centre outlives the fixture, so they go
        // before anything else is taken down.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        SampleChatScreenTest::TearDown();
    }

    platform::ChatCallManagerControl calls() { return platform::ChatCallManager::shared().control(); }

    std::shared_ptr<CallViewController> present(const platform::ChatCallSessionPtr& session, bool incoming)
    {
        auto call = CallViewController::initWithSessionIsIncoming(session, incoming);
        call->setModalPresentationStyle(platform::ModalPresentationStyle::OverFullScreen);
        auto front = window().rootViewController();
        // Climbs to the controller shown last, so that the call screen is presented from the front
        // even when something already covers the root.
        while (front->presentedViewController())
            front = front->presentedViewController();
        front->presentViewController(call, false);
        platform::RunLoop::main().drain();
        window().layoutIfNeeded();
        return call;
    }
    std::shared_ptr<CallViewController> incoming(int type = ChatCallSession::Voice)
    {
        // The test presents the call screens: the app's tab bar, which hears calls again once a
        // call screen closed, stays out of it.
        platform::ChatCallManager::shared().removeDelegate(QXTabBarController::share().get());
        // Kept in the fixture because report() speaks for this session. A second incoming()
        // replaces it, and reports then concern the newer call.
        session = calls().receiveCall("10002", type);
        platform::RunLoop::main().drain();
        return present(session, true);
    }
    // Changes the status of the current session and drains the main loop, so the screen has
    // handled the report when this returns. Reason, error and connect type matter only to some
    // statuses, hence the defaults.
    void report(int status, int reason = 0, std::optional<platform::ChatError> error = std::nullopt,
                int connectType = ChatCallSession::Direct)
    {
        calls().changeStatus(session->sessionId, status, reason, error, connectType);
        platform::RunLoop::main().drain();
    }
    bool isPresented(const std::shared_ptr<CallViewController>& call) { return call->presentingViewController() != nullptr; }

    platform::ChatCallSessionPtr session;
    std::vector<std::string> resultLines;
    int closes = 0;
};

// A camera frame of W x H with rows padded to the strides: luma bytes from the list, row by row,
// then chroma pairs; padding bytes 0xEE.
std::shared_ptr<platform::PixelBuffer> frameOf(int width, int height, size_t lumaStride, size_t chromaStride,
                                               const std::vector<uint8_t>& luma, const std::vector<uint8_t>& chroma)
{
    auto frame = platform::PixelBuffer::createBiPlanar(width, height, lumaStride, chromaStride);
    // The plane addresses are fetched while the buffer is locked, and the lock is released before
    // the frame is handed out, so a later check for a leftover lock concerns the screen alone.
    frame->lockBaseAddress();
    uint8_t* y = frame->baseAddressOfPlane(0);
    uint8_t* c = frame->baseAddressOfPlane(1);
    // The filler makes stride mistakes visible: code that reads rows as if they were packed would
    // pick up 0xEE. With a width of 4 and a stride of 64, the second row comes from luma[4] and is
    // written at byte 64.
    std::memset(y, 0xEE, lumaStride * size_t(height));
    // The chroma plane has half as many rows as the luma plane, but a row is still width bytes
    // long, since it holds width / 2 pairs of two bytes.
    std::memset(c, 0xEE, chromaStride * size_t(height / 2));
    for (int r = 0; r < height; ++r)
        std::memcpy(y + size_t(r) * lumaStride, luma.data() + size_t(r * width), size_t(width));
    for (int r = 0; r < height / 2; ++r)
        std::memcpy(c + size_t(r) * chromaStride, chroma.data() + size_t(r * width), size_t(width));
    frame->unlockBaseAddress();
    return frame;
}

} // namespace

TEST_F(CallScreenTest, AnIncomingCallWaitsThenRunsWithItsDurationAndEndsWithAResultLine)
{
    auto call = incoming();
    EXPECT_TRUE(shows("等待接听…"));
    EXPECT_TRUE(shows("10002"));
    EXPECT_TRUE(shows("接听"));
    EXPECT_FALSE(shows("挂断"));
    shot("call-incoming");

    ASSERT_TRUE(tapText("接听"));
    EXPECT_EQ(calls().answered(), std::vector<std::string>{session->sessionId});
    EXPECT_EQ(platform::AudioSession::sharedInstance().category(), platform::AudioSession::CategoryPlayAndRecord);
    EXPECT_TRUE(shows("等待接听…")) << "answering waits for the report";

    // Relay selects the text with 中转. The report also swaps the answer button for the one that
    // hangs up and brings up the mute button.
    report(ChatCallSession::Connected, 0, std::nullopt, ChatCallSession::Relay);
    EXPECT_TRUE(shows("通话中（中转）"));
    EXPECT_TRUE(shows("挂断"));
    EXPECT_FALSE(shows("接听"));
    EXPECT_TRUE(shows("静音"));
    struct Step {
        double seconds;
        const char* text;
    };
    // The clock runs to each total in turn.
    const Step steps[] = {{1, "00:1"}, {59, "00:59"}, {60, "1:0"}, {3599, "59:59"}, {3600, "1:0:0"}};
    double elapsed = 0;
    for (const auto& step : steps) {
        // Steps hold totals, so the clock moves by the difference: 1, 58, 1, 3539 and 1 seconds.
        advance(step.seconds - elapsed);
        elapsed = step.seconds;
        EXPECT_EQ(call->timeLabel()->text(), step.text) << step.seconds;
    }
    shot("call-running");

    platform::finger::tap(*call->silenceButton());
    platform::finger::tap(*call->speakerOutButton());
    EXPECT_EQ(calls().silenced(), (std::vector<std::pair<std::string, bool>>{{session->sessionId, true}}));
    EXPECT_EQ(platform::AudioSession::sharedInstance().portOverride(), platform::AudioSession::PortOverride::Speaker);

    ASSERT_TRUE(tapText("挂断"));
    // Hanging up a running call ends it with reason 3; refusing a waiting one, tested further
    // down, uses 4.
    EXPECT_EQ(calls().ended().back(), std::make_pair(session->sessionId, 3));
    EXPECT_TRUE(isPresented(call)) << "the end waits for the report";
    // For a call that had not run, reason 4 would read 对方已拒绝. Here the call was running, and that
    // outweighs the reason.
    report(ChatCallSession::Disconnected, 4);
    EXPECT_EQ(resultLines, std::vector<std::string>{"通话结束 to 10002"}) << "a counted call is over whatever the reason";
    EXPECT_FALSE(isPresented(call));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(platform::AudioSession::sharedInstance().isActive());
}

TEST_F(CallScreenTest, ACallEndedBeforeItRanSaysWhyAndStatusTextsFollowTheConnectType)
{
    struct Case {
        int reason;
        const char* line;
    };
    for (const Case& c : {Case{5, "对方未接听"}, Case{4, "对方已拒绝"}, Case{3, "已取消"}, Case{1, "通话结束"}}) {
        // The lines add up over the rounds, and the comparison below expects exactly one.
        resultLines.clear();
        auto call = incoming();
        report(ChatCallSession::Disconnected, c.reason);
        EXPECT_EQ(resultLines, std::vector<std::string>{std::string(c.line) + " to 10002"}) << c.reason;
        EXPECT_FALSE(isPresented(call));
    }
    struct Connect {
        int type;
        const char* text;
    };
    for (const Connect& c : {Connect{ChatCallSession::Direct, "通话中（直连）"}, Connect{ChatCallSession::None, "通话中"}}) {
        auto call = incoming();
        report(ChatCallSession::Connected, 0, std::nullopt, c.type);
        EXPECT_EQ(call->statusLabel()->text(), c.text);
        // No end is reported in these rounds, so the screen would stay up and the next call would
        // be presented on top of it.
        call->dismissViewControllerAnimated(false);
    }
}

TEST_F(CallScreenTest, AReportForAnotherCallChangesNothing)
{
    auto call = incoming();
    // Received through the control and not through incoming(), so the fixture's session and the
    // screen stay with 10002. The reported end with reason 3 would write a result line if the
    // screen took it for its own.
    auto other = calls().receiveCall("10003", ChatCallSession::Voice);
    platform::RunLoop::main().drain();
    calls().changeStatus(other->sessionId, ChatCallSession::Connected);
    calls().changeStatus(other->sessionId, ChatCallSession::Disconnected, 3);
    platform::RunLoop::main().drain();
    EXPECT_EQ(call->statusLabel()->text(), "等待接听…");
    EXPECT_TRUE(resultLines.empty());
    EXPECT_TRUE(isPresented(call));
}

TEST_F(CallScreenTest, AFailureShowsItsAlertAndOnlyItsButtonEndsTheCallWithReasonZero)
{
    auto call = incoming();
    // The error comes with a status that is not an end. The result line is written at once, while
    // ending the call and closing the screen are left to the alert's button.
    report(ChatCallSession::Connecting, 0, platform::ChatError{1003, "网络不可用"});
    EXPECT_EQ(call->statusLabel()->text(), "连接失败");
    EXPECT_EQ(resultLines, std::vector<std::string>{"通话失败 to 10002"});
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "网络不可用");
    EXPECT_TRUE(isPresented(call)) << "the screen waits for the alert";
    EXPECT_TRUE(calls().ended().empty());
    shot("call-failed");
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));
    platform::RunLoop::main().drain();
    EXPECT_EQ(calls().ended(), (std::vector<std::pair<std::string, int>>{{session->sessionId, 0}}));
    EXPECT_FALSE(isPresented(call));
    EXPECT_EQ(closes, 1);
}

TEST_F(CallScreenTest, RejectWaitsForTheReportUnlessTheEndFails)
{
    auto call = incoming();
    ASSERT_TRUE(tapText("拒绝"));
    // The refusal reaches the manager as reason 4, but the screen stays until the report confirms
    // it.
    EXPECT_EQ(calls().ended().back().second, 4);
    EXPECT_TRUE(isPresented(call));
    report(ChatCallSession::Disconnected, 4);
    EXPECT_EQ(resultLines, std::vector<std::string>{"对方已拒绝 to 10002"});

    resultLines.clear();
    auto second = incoming();
    // When the manager cannot end the call, the screen closes without waiting for a report. No
    // report was handled, so no result line is expected either.
    calls().failNextEnd(1004, "超时");
    ASSERT_TRUE(tapText("拒绝"));
    platform::RunLoop::main().drain();
    EXPECT_FALSE(isPresented(second)) << "a failed end closes at once";
    EXPECT_TRUE(resultLines.empty());
}

TEST_F(CallScreenTest, ACellularCallEndsTheChatCallAndClosesOnce)
{
    auto call = incoming();
    report(ChatCallSession::Connected);
    platform::CallCenter::ring(platform::CallStateDialing);
    // The event is handled away from the main thread first. Waiting for that before draining the
    // main loop makes sure that an unwanted reaction would have shown by the next check.
    platform::CallCenter::waitUntilIdle();
    platform::RunLoop::main().drain();
    EXPECT_TRUE(isPresented(call)) << "only incoming cellular calls count";
    platform::CallCenter::ring(platform::CallStateIncoming);
    // The closing passes through another thread and then the main loop, so the test runs until it
    // happens instead of draining once.
    ASSERT_TRUE(runUntil([&] { return !isPresented(call); }));
    EXPECT_EQ(calls().ended().back(), std::make_pair(session->sessionId, 3));
    EXPECT_TRUE(resultLines.empty()) << "no result line from the screen itself";
    platform::RunLoop::main().drain();
    EXPECT_EQ(closes, 1);
    // A second ring after the closing: were the screen still listening, the count of closings
    // would rise to 2.
    platform::CallCenter::ring(platform::CallStateIncoming);
    platform::CallCenter::waitUntilIdle();
    platform::RunLoop::main().drain();
    EXPECT_EQ(closes, 1) << "the closed screen watches no more";
}

TEST_F(CallScreenTest, VideoNeedsTheCameraAndAnUndecidedCameraAnswersNo)
{
    using platform::av::CaptureAuthorization;
    for (auto status : {platform::AuthorizationStatus::NotDetermined, platform::AuthorizationStatus::Denied}) {
        // Clears the alert of the round before, so the count of one belongs to this status.
        platform::AlertView::resetForTesting();
        CaptureAuthorization::setAuthorizationStatus(CaptureAuthorization::MediaType::Video, status);
        EXPECT_FALSE(CallViewController::canVideo());
        ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
        EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->title(), "无法使用相机");
    }
    platform::AlertView::resetForTesting();
    CaptureAuthorization::setAuthorizationStatus(CaptureAuthorization::MediaType::Video, platform::AuthorizationStatus::Authorized);
    EXPECT_TRUE(CallViewController::canVideo());
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
}

TEST_F(CallScreenTest, VideoFramesAreTurnedAQuarterClockwiseAndHandedOverOnlyWhileTheCallRuns)
{
    platform::UserDefaults::standardUserDefaults().setBool("showCallInfo", true);
    // The first two figures, 352 and 288, are the ones expected in the size label once the call
    // runs.
    calls().setStatistics({352, 288, 40, 15, 2, 300, 280});
    auto call = incoming(ChatCallSession::Video);
    ASSERT_NE(call->videoView(), nullptr);
    EXPECT_EQ(call->videoView()->sessionPreset(), "AVCaptureSessionPreset352x288");
    EXPECT_EQ(session->displayView.lock(), call->videoView());
    // Calls the capture callback directly and not through the camera's queue, so a frame has been
    // dealt with when this returns and the record can be read at once.
    auto handOver = [&](const std::shared_ptr<platform::PixelBuffer>& frame) {
        call->captureOutputDidOutputSampleBuffer(*platform::CaptureVideoDataOutput::create(), *frame);
    };
    const std::vector<uint8_t> luma{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    const std::vector<uint8_t> chroma{'u', 'U', 'v', 'V'}; // (u0, v0 as 'U') ... pairs: Cb then Cr
    // The call is still waiting: the frame is dropped, and no buffer is set aside for turning it.
    handOver(frameOf(4, 2, 4, 4, luma, chroma));
    EXPECT_TRUE(calls().localFrames().empty()) << "not before the call runs";
    EXPECT_FALSE(call->hasFrameBuffer());

    report(ChatCallSession::Connected);
    EXPECT_EQ(call->sizeLabel()->text(), "分辨率：352/288");
    struct Case {
        const char* what;
        std::shared_ptr<platform::PixelBuffer> frame;
        bool failLock;
        std::vector<uint8_t> expected; // empty: dropped
        int width, height;
    };
    // Luma turns into four rows of two; the one chroma row (Cb u, v; Cr U, V) into two rows of one.
    const std::vector<uint8_t> turned{'e', 'a', 'f', 'b', 'g', 'c', 'h', 'd', 'u', 'v', 'U', 'V'};
    // Padding must not change the result, so the second case expects the same bytes as the first.
    // The last case is smaller than the frames before it and has to yield 6 bytes, with nothing
    // left over from the 12 used earlier.
    const Case cases[] = {
        {"W 4, H 2", frameOf(4, 2, 4, 4, luma, chroma), false, turned, 4, 2},
        {"padded strides", frameOf(4, 2, 64, 80, luma, chroma), false, turned, 4, 2},
        {"a failed lock", frameOf(4, 2, 4, 4, luma, chroma), true, {}, 0, 0},
        {"a new size", frameOf(2, 2, 16, 16, {'p', 'q', 'r', 's'}, {'x', 'y'}), false, {'r', 'p', 's', 'q', 'x', 'y'}, 2, 2},
    };
    for (const auto& c : cases) {
        // Counted anew for each frame, since a dropped one has to leave the record as it was and a
        // good one adds exactly one entry.
        const size_t before = calls().localFrames().size();
        c.frame->setFailsLock(c.failLock);
        handOver(c.frame);
        const auto frames = calls().localFrames();
        if (c.expected.empty()) {
            EXPECT_EQ(frames.size(), before) << c.what;
            continue;
        }
        ASSERT_EQ(frames.size(), before + 1) << c.what;
        EXPECT_EQ(std::get<0>(frames.back()), c.expected) << c.what;
        EXPECT_EQ(std::get<1>(frames.back()), c.width) << c.what << ": the camera's width, unswapped";
        EXPECT_EQ(std::get<2>(frames.back()), c.height) << c.what;
        // The frame has to be unlocked again once the callback is through.
        EXPECT_FALSE(c.frame->isLocked()) << c.what;
    }

    // The preset's frame.
    std::vector<uint8_t> bigLuma(352 * 288), bigChroma(352 * 144);
    for (size_t i = 0; i < bigLuma.size(); ++i)
        bigLuma[i] = uint8_t(i % 251);
    handOver(frameOf(352, 288, 384, 384, bigLuma, bigChroma));
    EXPECT_EQ(call->frameBufferSize(), 152064u);
    const auto frames = calls().localFrames();
    EXPECT_EQ(std::get<0>(frames.back()).size(), 152064u);
    EXPECT_EQ(std::get<1>(frames.back()), 352);
    EXPECT_EQ(std::get<2>(frames.back()), 288);
    // Row 0 of the turned picture is column 0 from the bottom up.
    EXPECT_EQ(std::get<0>(frames.back())[0], bigLuma[287 * 352]);
    EXPECT_EQ(std::get<0>(frames.back())[287], bigLuma[0]);
    shot("call-video");

    // Odd sizes never make a frame.
    EXPECT_EQ(platform::PixelBuffer::createBiPlanar(5, 2, 8, 8), nullptr);
    // The size is even here; the refusal is due to the luma stride of 3, too short for a row of 4.
    EXPECT_EQ(platform::PixelBuffer::createBiPlanar(4, 2, 3, 8), nullptr);

    ASSERT_TRUE(tapText("挂断"));
    report(ChatCallSession::Disconnected, 3);
    EXPECT_EQ(call->captureSession(), nullptr) << "closing stops and drops the camera";
    // The camera is gone by now, so a frame is handed over by hand to show that a late one would
    // be dropped as well.
    const size_t after = calls().localFrames().size();
    handOver(frameOf(4, 2, 4, 4, luma, chroma));
    EXPECT_EQ(calls().localFrames().size(), after) << "nothing after the call";
}

TEST_F(CallScreenTest, TheCameraFeedsTheCallThroughItsQueueAtMostFifteenTimesASecond)
{
    auto call = incoming(ChatCallSession::Video);
    report(ChatCallSession::Connected);
    ASSERT_NE(call->captureSession(), nullptr);
    EXPECT_TRUE(call->captureSession()->isRunning());
    // A second in steps of 1/30: the camera may film every other one.
    for (int step = 0; step < 30; ++step) {
        advance(1.0 / 30);
        // Waiting for the queue after each step lets a frame be finished before the clock moves
        // on, so the count does not depend on how fast the test machine is.
        call->captureQueue()->waitUntilIdle();
    }
    const auto frames = calls().localFrames();
    // Fifteen frames are expected in the second; one more or less is allowed for where the first
    // frame falls and for rounding in the sum of the steps.
    EXPECT_GE(frames.size(), 14u);
    EXPECT_LE(frames.size(), 16u);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(std::get<0>(frames.back()).size(), 152064u);
    EXPECT_EQ(std::get<1>(frames.back()), 352);
}

TEST_F(CallScreenTest, TheRingIsTheBuiltMp3LoopingUntilStopped)
{
    auto call = incoming();
    EXPECT_EQ(call->ringPlayer(), nullptr) << "nothing starts the ring by itself";
    // The ring is started directly, since receiving a call does not start it.
    call->_beginRing();
    ASSERT_NE(call->ringPlayer(), nullptr) << "callRing.mp3 is made with the sample media";
    EXPECT_EQ(call->ringPlayer()->numberOfLoops(), -1);
    EXPECT_NEAR(call->ringPlayer()->duration(), 3.0, 0.1);
    EXPECT_TRUE(call->ringPlayer()->isPlaying());
    // Ten seconds are more than three rounds of the 3-second sound, so a player that did not loop
    // would have stopped.
    advance(10);
    EXPECT_TRUE(call->ringPlayer()->isPlaying()) << "it loops without end";
    report(ChatCallSession::Connected);
    EXPECT_FALSE(call->ringPlayer()->isPlaying()) << "every report stops it";
}
