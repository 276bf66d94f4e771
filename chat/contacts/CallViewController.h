#pragma once

#include "platform/av/AudioPlayer.h"
#include "platform/av/CaptureDeviceInput.h"
#include "platform/av/CaptureSession.h"
#include "platform/av/CaptureVideoDataOutput.h"
#include "platform/av/CaptureVideoDataOutputSampleBufferDelegate.h"
#include "platform/av/CaptureVideoPreviewLayer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatCallManagerDelegate.h"
#include "platform/services/ChatCallVideoView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class CallCenter;
class DispatchQueue;
}

// The full-screen screen of one voice or video call: who is called and how the call stands,
// answer and reject for an incoming call, hang-up once it runs, silence and loudspeaker
// switches, the duration, the statistics when "showCallInfo" is on, and a result line for the
// conversation when it ends. A video call also shows the other side full screen and a small
// preview of the front camera, whose frames go to the chat client turned a quarter clockwise.
// A cellular call ends the chat call. Closing stops the camera and waits for its queue before
// the call session goes, and posts "callControllerClose" once.
class CallViewController : public platform::ViewController,
                           public platform::AlertViewDelegate,
                           public platform::ChatCallManagerDelegate,
                           public platform::CaptureVideoDataOutputSampleBufferDelegate {
public:
    static constexpr int kFailureAlertTag = 100;

    static std::shared_ptr<CallViewController> initWithSessionIsIncoming(const platform::ChatCallSessionPtr& session, bool isIncoming);
    ~CallViewController() override;

    // Whether a video call may start; shows the camera alert when it may not.
    static bool canVideo();
    static bool isShowCallInfo();

    void viewDidLoad() override;

    const std::string& chatter() const { return chatter_; }
    bool isIncoming() const { return isIncoming_; }
    int timeLength() const { return timeLength_; }
    const std::shared_ptr<platform::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::View>& actionView() const { return actionView_; }
    const std::shared_ptr<platform::View>& topView() const { return topView_; }
    const std::shared_ptr<platform::View>& propertyView() const { return propertyView_; }
    const std::shared_ptr<platform::Label>& sizeLabel() const { return sizeLabel_; }
    const std::shared_ptr<platform::Button>& silenceButton() const { return silenceButton_; }
    const std::shared_ptr<platform::Button>& speakerOutButton() const { return speakerOutButton_; }
    const std::shared_ptr<platform::ChatCallVideoView>& videoView() const { return openGLView_; }
    const std::shared_ptr<platform::CaptureSession>& captureSession() const { return session_; }
    const std::shared_ptr<platform::AudioPlayer>& ringPlayer() const { return ringPlayer_; }
    bool hasFrameBuffer() const { return !imageDataBuffer_.empty(); }
    size_t frameBufferSize() const { return imageDataBuffer_.size(); }
    const std::shared_ptr<platform::DispatchQueue>& captureQueue() const { return captureQueue_; }

    void answerAction();
    void rejectAction();
    void hangupAction();
    void silenceAction();
    void speakerOutAction();
    void viewTapAction();
    void timeTimerAction();
    void _reloadPropertyData();
    void _beginRing();
    void _stopRing();
    void _close();

    void alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;
    void callSessionStatusChanged(const platform::ChatCallSessionPtr& session, int changeReason,
                                  const std::optional<platform::ChatError>& error) override;
    // The camera's frames, on the capture queue.
    void captureOutputDidOutputSampleBuffer(platform::CaptureOutput& output, platform::PixelBuffer& frame) override;

private:
    std::shared_ptr<CallViewController> self();
    void _setupSubviews();
    void _initializeCamera();
    void _insertMessageWithStr(const std::string& text);
    void startCallTimers();
    void stopCamera();
    void cellularCallIncoming();
    std::shared_ptr<platform::TapGestureRecognizer> tapRecognizer();

    std::shared_ptr<platform::Timer> timeTimer_;
    std::shared_ptr<platform::AudioPlayer> ringPlayer_;
    std::shared_ptr<platform::View> topView_;
    std::shared_ptr<platform::Label> statusLabel_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<platform::ImageView> headerImageView_;
    std::shared_ptr<platform::View> smallView_;
    std::shared_ptr<platform::ChatCallVideoView> openGLView_;
    std::shared_ptr<platform::CaptureVideoPreviewLayer> smallCaptureLayer_;
    std::shared_ptr<platform::CaptureSession> session_;
    std::shared_ptr<platform::CaptureVideoDataOutput> captureOutput_;
    std::shared_ptr<platform::CaptureDeviceInput> captureInput_;
    std::shared_ptr<platform::DispatchQueue> captureQueue_;
    std::shared_ptr<platform::View> actionView_;
    std::shared_ptr<platform::Button> silenceButton_;
    std::shared_ptr<platform::Label> silenceLabel_;
    std::shared_ptr<platform::Button> speakerOutButton_;
    std::shared_ptr<platform::Label> speakerOutLabel_;
    std::shared_ptr<platform::Button> rejectButton_;
    std::shared_ptr<platform::Button> answerButton_;
    std::shared_ptr<platform::Button> hangupButton_;
    bool isIncoming_ = false;
    int timeLength_ = 0;
    platform::ChatCallSessionPtr callSession_;
    // What the capture queue reads instead of the session, which the main thread drops.
    std::atomic<bool> inCall_{false};
    std::shared_ptr<platform::TapGestureRecognizer> tapRecognizer_;
    // Touched only on the capture queue while the camera runs.
    std::vector<uint8_t> imageDataBuffer_;
    std::vector<uint8_t> rotatedBuffer_;
    std::string audioCategory_;
    std::shared_ptr<platform::View> propertyView_;
    std::shared_ptr<platform::Label> sizeLabel_;
    std::shared_ptr<platform::Label> timedelayLabel_;
    std::shared_ptr<platform::Label> framerateLabel_;
    std::shared_ptr<platform::Label> lostcntLabel_;
    std::shared_ptr<platform::Label> remoteBitrateLabel_;
    std::shared_ptr<platform::Label> localBitrateLabel_;
    std::shared_ptr<platform::Timer> propertyTimer_;
    std::string chatter_;
    bool closed_ = false;
    std::weak_ptr<platform::CallCenter> watcher_;
};
