/*
 * Runs the screen of one voice or video call, from ringing or connecting to the closing message.
 * The buttons only ask the call manager for something; its status reports reach
 * callSessionStatusChanged, which changes the labels and buttons, starts the timers and closes the
 * screen. Failure, a hang-up that returns an error and an incoming cellular call also end in
 * _close, which may therefore run more than once. The process-wide cellular watcher holds the
 * screen strongly, so the screen lives until _close or a newer call screen releases that watcher.
 */
#include "chat/contacts/CallViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "platform/av/AudioSession.h"
#include "platform/av/CaptureAuthorization.h"
#include "platform/av/CaptureDevice.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/services/CallCenter.h"
#include "platform/services/ChatCallManager.h"
#include "platform/services/ChatMessage.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

#include <fstream>
#include <sstream>

namespace {

std::string callText(const char* key) { return platform::Bundle::localizedStringForKey(key); }

const platform::Color kCallButtonColor = platform::Color::rgb255(191, 48, 49);

// The one cellular-call watcher of the process: each call screen makes its own and so lets go
// of the last one's. Never destroyed: a screen it still holds at exit must not close itself
// after the main loop has gone.
std::shared_ptr<platform::CallCenter>& callWatcher()
{
    static auto* watcher = new std::shared_ptr<platform::CallCenter>();
    return *watcher;
}

std::shared_ptr<platform::Label> callLabel(platform::Rect frame, double fontSize)
{
    auto label = std::make_shared<platform::Label>(frame);
    label->setBackgroundColor(platform::Color::clear());
    label->setTextColor(platform::Color::whiteColor());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::systemFont(fontSize));
    return label;
}

} // namespace

// Registration needs a shared_ptr to the screen, which does not exist yet inside a constructor;
// hence this factory. A null session is accepted and leaves the chat name empty.
std::shared_ptr<CallViewController> CallViewController::initWithSessionIsIncoming(const platform::ChatCallSessionPtr& session,
                                                                                 bool isIncoming)
{
    auto screen = std::make_shared<CallViewController>();
    screen->callSession_ = session;
    screen->isIncoming_ = isIncoming;
    screen->timeLength_ = 0;
    // Copied because _close drops the session, while the name may still be wanted afterwards.
    screen->chatter_ = session ? session->sessionChatter : std::string();
    auto& calls = platform::ChatCallManager::shared();
    calls.removeDelegate(screen.get());
    calls.addDelegate(std::static_pointer_cast<platform::ChatCallManagerDelegate>(screen));

    auto watcher = platform::CallCenter::create();
    // The handler's strong capture keeps the screen alive as long as the watcher exists. The
    // screen refers back to the watcher weakly, so the two form no cycle.
    watcher->setCallEventHandler([screen](const platform::CellularCall& call) {
        if (call.callState != platform::CallStateIncoming)
            return;
        platform::log("Call is incoming");
        // The telephony queue is no place for the screen's work.
        platform::RunLoop::main().post([screen] { screen->cellularCallIncoming(); });
    });
    // Replacing the watcher drops the former one here, and with it the handler's hold on the
    // former call screen.
    callWatcher() = watcher;
    screen->watcher_ = watcher;
    return screen;
}

// Covers a screen that goes without _close having run. It must not use self(), because
// shared_from_this no longer works during destruction. The camera stops first, so no frame is
// being handled while the members go.
CallViewController::~CallViewController()
{
    stopCamera();
    if (ringPlayer_)
        ringPlayer_->pause();
    if (timeTimer_)
        timeTimer_->invalidate();
    if (propertyTimer_)
        propertyTimer_->invalidate();
    platform::ChatCallManager::shared().removeDelegate(this);
}

// Valid only while a shared_ptr owns the screen, so not in the constructor or the destructor.
std::shared_ptr<CallViewController> CallViewController::self()
{
    return std::static_pointer_cast<CallViewController>(shared_from_this());
}

// Tells whether a video call may start. Systems below 7.0 pass without a check; from 7.0 on any
// status other than Authorized shows an alert and gives false.
bool CallViewController::canVideo()
{
    if (platform::Device::current().systemVersionNumber() < 7.0)
        return true;
    if (platform::av::CaptureAuthorization::authorizationStatusForMediaType(platform::av::CaptureAuthorization::MediaType::Video) ==
        platform::AuthorizationStatus::Authorized)
        return true;
    platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        callText("setting.cameraNoAuthority"), callText("setting.cameraAuthority"), {}, callText("ok"), {})
        ->show();
    return false;
}

bool CallViewController::isShowCallInfo() { return platform::UserDefaults::standardUserDefaults().boolForKey("showCallInfo"); }

void CallViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    _setupSubviews();
    nameLabel_->setText(chatter_);
    if (callSession_ && callSession_->type == platform::ChatCallSession::Video) {
        _initializeCamera();
        // The session is used without a null check, so _initializeCamera has to have set it by
        // now.
        session_->startRunning();
        view()->addGestureRecognizer(tapRecognizer());
        // Views added during the camera setup would lie above the two panels, so the panels are
        // raised again to keep the name and the buttons visible and within reach.
        view()->bringSubviewToFront(*topView_);
        view()->bringSubviewToFront(*actionView_);
        callSession_->displayView = openGLView_;
    }
    // An incoming call starts with answer and refuse, an outgoing one with hang-up alone. Silence
    // and speaker are added once the call is connected.
    if (isIncoming_) {
        statusLabel_->setText(callText("call.waiting"));
        actionView_->addSubview(answerButton_);
        actionView_->addSubview(rejectButton_);
    } else {
        statusLabel_->setText(callText("call.connecting"));
        actionView_->addSubview(hangupButton_);
    }
}

// Creates both panels and all the buttons, but puts no button into a panel: viewDidLoad and
// callSessionStatusChanged add those that fit the state of the call.
void CallViewController::_setupSubviews()
{
    setEdgesForExtendedLayout(0);
    if (auto stack = navigationController())
        stack->setNavigationBarHidden(true, false);
    view()->setBackgroundColor(platform::Color::whiteColor());
    const double VW = view()->frame().width();
    const double VH = view()->frame().height();

    auto background = std::make_shared<platform::ImageView>(platform::Rect(0, 0, VW, VH));
    background->setImage(platform::Image::named("callBg.png"));
    background->setContentMode(platform::ContentMode::ScaleToFill);
    view()->addSubview(background);

    // Inside the panel's 150 the status takes 20 to 40, the time 40 to 55, the picture 60 to 110
    // and the name 115 to 135.
    topView_ = std::make_shared<platform::View>(platform::Rect(0, 0, VW, 150));
    topView_->setBackgroundColor(platform::Color::clear());
    view()->addSubview(topView_);
    statusLabel_ = callLabel(platform::Rect(10, 20, VW - 20, 20), 15);
    topView_->addSubview(statusLabel_);
    timeLabel_ = callLabel(platform::Rect(0, statusLabel_->frame().maxY(), VW, 15), 12);
    topView_->addSubview(timeLabel_);
    headerImageView_ = std::make_shared<platform::ImageView>(platform::Rect((VW - 50) / 2, statusLabel_->frame().maxY() + 20, 50, 50));
    headerImageView_->setImage(platform::Image::named("chatListCellHead"));
    topView_->addSubview(headerImageView_);
    nameLabel_ = callLabel(platform::Rect(0, headerImageView_->frame().maxY() + 5, VW, 20), 14);
    nameLabel_->setText(chatter_);
    topView_->addSubview(nameLabel_);

    actionView_ = std::make_shared<platform::View>(platform::Rect(0, VH - 180, VW, 180));
    actionView_->setBackgroundColor(platform::Color::clear());
    view()->addSubview(actionView_);

    // H is half the panel's width and M the margin that centres a 40 wide button in a half. At
    // width 320 they are 160 and 60, so silence starts at x 60 and speaker at 220.
    const double H = actionView_->frame().width() / 2;
    const double M = (H - 40) / 2;
    std::weak_ptr<CallViewController> weak = self();
    // The screen owns its buttons, so their handlers hold it weakly. The inner lambda copies the
    // weak pointer; the outer one may refer to it because it is used only within this method.
    auto button = [this, &weak](platform::Rect frame, void (CallViewController::*action)()) {
        auto made = std::make_shared<platform::Button>(frame);
        made->addTarget(this, [weak, action](platform::Control&) {
            if (auto alive = weak.lock())
                ((*alive).*action)();
        }, platform::Control::TouchUpInside);
        return made;
    };
    silenceButton_ = button(platform::Rect(M, 20, 40, 40), &CallViewController::silenceAction);
    silenceButton_->setImage(platform::Image::named("call_silence"), platform::ControlStateNormal);
    silenceButton_->setImage(platform::Image::named("call_silence_h"), platform::ControlStateSelected);
    silenceLabel_ = callLabel(platform::Rect(30, silenceButton_->frame().maxY() + 5, H - 60, 20), 13);
    silenceLabel_->setText(callText("call.silence"));
    speakerOutButton_ = button(platform::Rect(H + M, 20, 40, 40), &CallViewController::speakerOutAction);
    speakerOutButton_->setImage(platform::Image::named("call_out"), platform::ControlStateNormal);
    speakerOutButton_->setImage(platform::Image::named("call_out_h"), platform::ControlStateSelected);
    speakerOutLabel_ = callLabel(platform::Rect(H + 30, speakerOutButton_->frame().maxY() + 5, H - 60, 20), 13);
    speakerOutLabel_->setText(callText("call.speaker"));

    // The round buttons end at 60 and their labels at 85, which puts this row at 115 to 155 inside
    // the panel's 180.
    const double buttonsY = speakerOutLabel_->frame().maxY() + 30;
    // At width 320 refuse spans 30 to 130, answer 190 to 290, and hang-up, centred on the whole
    // width, 60 to 260. Hang-up overlaps the other two, so they are not shown together.
    rejectButton_ = button(platform::Rect((H - 100) / 2, buttonsY, 100, 40), &CallViewController::rejectAction);
    rejectButton_->setTitle(callText("call.reject"), platform::ControlStateNormal);
    answerButton_ = button(platform::Rect(H + (H - 100) / 2, buttonsY, 100, 40), &CallViewController::answerAction);
    answerButton_->setTitle(callText("call.answer"), platform::ControlStateNormal);
    hangupButton_ = button(platform::Rect((VW - 200) / 2, buttonsY, 200, 40), &CallViewController::hangupAction);
    hangupButton_->setTitle(callText("call.hangup"), platform::ControlStateNormal);
    for (const auto& call : {rejectButton_, answerButton_, hangupButton_})
        call->setBackgroundColor(kCallButtonColor);
}

std::shared_ptr<platform::TapGestureRecognizer> CallViewController::tapRecognizer()
{
    // Made on first use and then kept, so repeated calls give the same recognizer.
    if (!tapRecognizer_) {
        tapRecognizer_ = std::make_shared<platform::TapGestureRecognizer>();
        std::weak_ptr<CallViewController> weak = self();
        tapRecognizer_->addTarget(this, [weak](platform::GestureRecognizer&) {
            if (auto alive = weak.lock())
                alive->viewTapAction();
        });
    }
    return tapRecognizer_;
}

void CallViewController::timeTimerAction()
{
    // Counts timer ticks of one second. Besides the display, the count tells
    // callSessionStatusChanged whether the call ever ran.
    timeLength_ += 1;
    const int s = timeLength_;
    std::string text;
    // For 4530 seconds the parts are 4530 / 3600 = 1, 930 / 60 = 15 and 4530 % 60 = 30, shown as
    // 1:15:30. Below an hour 75 gives 1:15, and below a minute 42 gives 00:42.
    if (s >= 3600)
        text = platform::format("%i:%i:%i", s / 3600, (s % 3600) / 60, s % 60);
    else if (s < 60)
        text = platform::format("00:%i", s);
    else
        text = platform::format("%i:%i", s / 60, s % 60);
    timeLabel_->setText(text);
}

// Starts counting from zero. An earlier timer is stopped before it is replaced; otherwise a second
// Connected report would leave two timers adding to the same count.
void CallViewController::startCallTimers()
{
    timeLength_ = 0;
    std::weak_ptr<CallViewController> weak = self();
    if (timeTimer_)
        timeTimer_->invalidate();
    timeTimer_ = platform::RunLoop::main().scheduleTimer(1, true, [weak](platform::Timer&) {
        if (auto alive = weak.lock())
            alive->timeTimerAction();
    });
    // The setting is read once per connection. The figures are filled at once and then every two
    // seconds, so the first ones do not have to wait for the timer.
    if (isShowCallInfo()) {
        _reloadPropertyData();
        if (propertyTimer_)
            propertyTimer_->invalidate();
        propertyTimer_ = platform::RunLoop::main().scheduleTimer(2, true, [weak](platform::Timer&) {
            if (auto alive = weak.lock())
                alive->_reloadPropertyData();
        });
    }
}

// Moves the screen along with the call. Reports for other calls are ignored, and so are those that
// arrive after _close, since it has dropped the session.
void CallViewController::callSessionStatusChanged(const platform::ChatCallSessionPtr& session, int changeReason,
                                                  const std::optional<platform::ChatError>& error)
{
    if (!session || !callSession_ || session->sessionId != callSession_->sessionId)
        return;
    // Any report about this call ends the waiting display and the ringing, whether it brings
    // success or failure.
    UIViewControllerHUD::hideHud(*this);
    _stopRing();
    // The screen stays open behind the alert; alertViewClickedButtonAtIndex ends the call and
    // closes it when the user dismisses the alert.
    if (error) {
        statusLabel_->setText(callText("call.connectFailed"));
        _insertMessageWithStr(callText("call.failed"));
        auto alert = platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
            callText("error"), error->description, std::static_pointer_cast<platform::AlertViewDelegate>(self()), callText("ok"), {});
        // The tag is how the alert callback recognizes this alert.
        alert->setTag(kFailureAlertTag);
        alert->show();
        return;
    }
    const int status = session->status;
    if (status == platform::ChatCallSession::Disconnected) {
        inCall_ = false;
        statusLabel_->setText(callText("call.suspended"));
        std::string result = callText("call.over");
        // Zero means that not one second was counted, so the reason picks the text; a call that
        // has run is simply over. Reasons 3 and 4 are the values hangupAction and rejectAction
        // give to asyncEndCall.
        if (timeLength_ == 0) {
            switch (changeReason) {
            case 5: result = callText("call.in"); break;
            case 4: result = callText("call.rejected"); break;
            case 3: result = callText("call.cancel"); break;
            default: break;
            }
        }
        // Inserted before _close, while the session that names the chat partner is still there.
        _insertMessageWithStr(result);
        _close();
    } else if (status == platform::ChatCallSession::Connected) {
        inCall_ = true;
        switch (int(session->connectType)) {
        case platform::ChatCallSession::Relay: statusLabel_->setText(callText("call.speak.relay")); break;
        case platform::ChatCallSession::Direct: statusLabel_->setText(callText("call.speak.direct")); break;
        default: statusLabel_->setText(callText("call.speak")); break;
        }
        // An outgoing call has its hang-up button already; an incoming one changes over to it
        // here.
        if (isIncoming_) {
            answerButton_->removeFromSuperview();
            rejectButton_->removeFromSuperview();
            actionView_->addSubview(hangupButton_);
        }
        actionView_->addSubview(silenceButton_);
        actionView_->addSubview(silenceLabel_);
        actionView_->addSubview(speakerOutButton_);
        actionView_->addSubview(speakerOutLabel_);
        startCallTimers();
    }
}

// Leaves a note of the call's outcome in the chat. The message is not sent from here but posted to
// observers, marked as read and delivered beforehand.
void CallViewController::_insertMessageWithStr(const std::string& text)
{
    auto message = platform::ChatMessage::create(callSession_ ? callSession_->sessionChatter : chatter_,
                                                 {platform::ChatMessageBody::textBody(text)});
    message->isRead = true;
    message->deliveryState = platform::ChatDeliveryState::Delivered;
    platform::NotificationCenter::defaultCenter().post("insertCallMessage", platform::ChatMessagePtr(message));
}

void CallViewController::answerAction()
{
    UIViewControllerHUD::showHint(callText("call.init"));
    _stopRing();
    auto& audio = platform::AudioSession::sharedInstance();
    // Remembered so that hangupAction can put it back. The category and activation are touched
    // only when the present category is a different one.
    audioCategory_ = audio.category();
    if (audioCategory_ != platform::AudioSession::CategoryPlayAndRecord) {
        audio.setCategory(platform::AudioSession::CategoryPlayAndRecord);
        audio.setActive(true);
    }
    // This only asks for the connection; the buttons and timers change when the Connected report
    // arrives.
    if (callSession_)
        platform::ChatCallManager::shared().asyncAnswerCall(callSession_->sessionId);
}

// Refuses the call with reason 4. If the request is accepted the screen waits for the Disconnected
// report, which also inserts the message; on an error it closes at once.
void CallViewController::rejectAction()
{
    if (timeTimer_)
        timeTimer_->invalidate();
    _stopRing();
    UIViewControllerHUD::showHint(callText("call.rejected"));
    const auto error = platform::ChatCallManager::shared().asyncEndCall(callSession_ ? callSession_->sessionId : std::string(), 4);
    if (error)
        _close();
}

void CallViewController::hangupAction()
{
    // The picture and both timers stop right away, without waiting for the service to confirm the
    // end of the call.
    if (openGLView_)
        openGLView_->setHidden(true);
    if (timeTimer_)
        timeTimer_->invalidate();
    if (propertyTimer_)
        propertyTimer_->invalidate();
    _stopRing();
    UIViewControllerHUD::showHint(callText("call.dealloc"));
    auto& audio = platform::AudioSession::sharedInstance();
    // Nothing saved (never answered here): the category stays.
    if (!audioCategory_.empty())
        audio.setCategory(audioCategory_);
    audio.setActive(true);
    // Without a session an empty id is passed. As with refusing, success leaves the closing to the
    // status report and an error closes the screen here.
    const auto error = platform::ChatCallManager::shared().asyncEndCall(callSession_ ? callSession_->sessionId : std::string(), 3);
    if (error)
        _close();
}

void CallViewController::silenceAction()
{
    // The button's selected state is the record of whether silence is on, so it is switched first
    // and the new value is passed on.
    silenceButton_->setSelected(!silenceButton_->isSelected());
    if (callSession_)
        platform::ChatCallManager::shared().markCallSession(callSession_->sessionId, silenceButton_->isSelected());
}

void CallViewController::speakerOutAction()
{
    auto& audio = platform::AudioSession::sharedInstance();
    // Reads the state before it is switched below: an unselected button means the sound now goes
    // to the speaker.
    audio.overrideOutputAudioPort(speakerOutButton_->isSelected() ? platform::AudioSession::PortOverride::None
                                                                   : platform::AudioSession::PortOverride::Speaker);
    audio.setActive(true);
    speakerOutButton_->setSelected(!speakerOutButton_->isSelected());
}

// Shows or hides both panels. On a video call this uncovers the picture, and the figures move into
// the freed space.
void CallViewController::viewTapAction()
{
    topView_->setHidden(!topView_->isHidden());
    actionView_->setHidden(!actionView_->isHidden());
    if (!propertyView_)
        return;
    platform::Rect frame = propertyView_->frame();
    // The figures sit 90 above the panel, or above the lower edge when the panel is hidden. In a
    // view 568 high the panel starts at 388, so y is 298 with it and 478 without it.
    frame.origin.y = (actionView_->isHidden() ? view()->frame().height() : actionView_->frame().y()) - 90;
    propertyView_->setFrame(frame);
}

void CallViewController::_reloadPropertyData()
{
    const auto stats = platform::ChatCallManager::shared().getVideoCallStatisticsInfo();
    // A voice call has no labels to fill.
    if (!sizeLabel_)
        return;
    // The one check above stands for all six labels, so they have to be created together.
    sizeLabel_->setText(platform::format("%@%i/%i", callText("call.videoSize"), stats.videoWidth, stats.videoHeight));
    timedelayLabel_->setText(platform::format("%@%i", callText("call.videoTimedelay"), stats.timeDelay));
    framerateLabel_->setText(platform::format("%@%i", callText("call.videoFramerate"), stats.frameRate));
    lostcntLabel_->setText(platform::format("%@%i", callText("call.videoLostcnt"), stats.lostCount));
    localBitrateLabel_->setText(platform::format("%@%i", callText("call.videoLocalBitrate"), stats.localBitrate));
    remoteBitrateLabel_->setText(platform::format("%@%i", callText("call.videoRemoteBitrate"), stats.remoteBitrate));
}

void CallViewController::_beginRing()
{
    _stopRing();
    // Made at build time with the other sample media.
    const std::string path = platform::FileManager::stringByAppendingPathComponent(platform::Paths::sampleMedia(), "callRing.mp3");
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::string error;
    ringPlayer_ = platform::AudioPlayer::initWithData(bytes.str(), error);
    // A failed load leaves the player null, which _stopRing and the destructor allow for; the call
    // goes on without a sound.
    if (!ringPlayer_) {
        platform::log("call ring: " + error);
        return;
    }
    // A negative count repeats the sound until it is paused.
    ringPlayer_->setNumberOfLoops(-1);
    if (ringPlayer_->prepareToPlay())
        ringPlayer_->play();
}

void CallViewController::_stopRing()
{
    // Pausing keeps the player. With no player this does nothing, so it can be called from every
    // path.
    if (ringPlayer_)
        ringPlayer_->pause();
}

void CallViewController::alertViewClickedButtonAtIndex(platform::AlertView& alertView, int)
{
    // The button index does not matter, as the failure alert has a single button.
    if (alertView.tag() != kFailureAlertTag)
        return;
    // The session's id is needed for this request, so the session is dropped only afterwards.
    platform::ChatCallManager::shared().asyncEndCall(callSession_ ? callSession_->sessionId : std::string(), 0);
    callSession_.reset();
    _close();
}

// Gives way to a telephone call, whether this one is connected or still ringing. It runs on the
// main loop, where the watcher's handler posts it.
void CallViewController::cellularCallIncoming()
{
    if (timeTimer_)
        timeTimer_->invalidate();
    _stopRing();
    // Ends the call with the same reason as hangupAction, but closes without looking at the
    // result.
    platform::ChatCallManager::shared().asyncEndCall(callSession_ ? callSession_->sessionId : std::string(), 3);
    _close();
}

// Stops capture, waits for the frame in progress and only then detaches input and output. The
// final reset makes a further call return at once, so both _close and the destructor may use it.
void CallViewController::stopCamera()
{
    if (!session_)
        return;
    session_->stopRunning();
    // The capture queue may be inside a frame: it finishes before anything it reads goes.
    if (captureQueue_)
        captureQueue_->waitUntilIdle();
    if (captureInput_)
        session_->removeInput(captureInput_);
    if (captureOutput_)
        session_->removeOutput(captureOutput_);
    session_.reset();
}

void CallViewController::_close()
{
    // The watcher's handler may hold the last reference to this screen.
    auto keep = self();
    // Everything from here to the closed_ check can be repeated without harm: each step tests for
    // what it removes, or has nothing left to do the second time.
    inCall_ = false;
    stopCamera();
    callSession_.reset();
    if (openGLView_)
        openGLView_->setHidden(true);
    if (propertyView_) {
        propertyView_->removeFromSuperview();
        propertyView_.reset();
    }
    UIViewControllerHUD::hideHud(*this);
    // Timers are both stopped and dropped, since letting go of the pointer alone may not stop a
    // timer the run loop still has.
    for (auto* timer : {&timeTimer_, &propertyTimer_}) {
        if (*timer)
            (*timer)->invalidate();
        timer->reset();
    }
    if (smallCaptureLayer_) {
        // The layer leaves its view before the pointer is dropped, because the removal needs the
        // layer itself.
        if (smallView_)
            smallView_->layer().removeSublayer(*smallCaptureLayer_);
        smallCaptureLayer_.reset();
        if (smallView_)
            smallView_->removeFromSuperview();
        smallView_.reset();
    }
    if (openGLView_)
        openGLView_->removeFromSuperview();
    // Only the first pass gets beyond this, so the closing notice is posted and the screen
    // dismissed once.
    if (closed_)
        return;
    closed_ = true;
    std::weak_ptr<CallViewController> weak = keep;
    // Put off until the present handler has returned, as _close is often called from a button, an
    // alert or a delegate report. The weak pointer does not prolong the screen's life; the audio
    // session is switched off and the notice posted even if it has gone.
    platform::RunLoop::main().post([weak] {
        platform::AudioSession::sharedInstance().setActive(false);
        // Holds the screen through the rest of the block, where dropping the watcher may release
        // the last other reference. The watcher is dropped only if it is still this screen's, so
        // that a newer call keeps its own.
        auto alive = weak.lock();
        if (alive)
            platform::ChatCallManager::shared().removeDelegate(alive.get());
        platform::NotificationCenter::defaultCenter().post("callControllerClose");
        if (alive)
            alive->dismissViewControllerAnimated(true);
        // Closed for good: the cellular watcher goes with it.
        if (alive && callWatcher() && callWatcher() == alive->watcher_.lock())
            callWatcher().reset();
    });
}
