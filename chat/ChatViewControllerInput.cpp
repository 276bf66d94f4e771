// The chat screen's voice input: the input bar's hold-to-talk button records while it is held,
// with the overlay in the middle of the screen; a release inside sends the recording as a voice
// message, a release outside throws it away, and one too short is refused for a second.
#include "chat/ChatViewController.h"

#include "chat/DXMessageToolBar.h"
#include "chat/IMCDDeviceManager.h"
#include "chat/UIViewControllerHUD.h"

#include "platform/av/AudioSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/Device.h"

#include <cmath>
#include <random>

namespace {

// The time in whole seconds, then a random number below 100000, drawn again while a recording
// of that name is in the buffer folder, so no voice is ever recorded over another.
std::string recordingFileName()
{
    static std::mt19937 random{std::random_device{}()};
    const long long seconds = static_cast<long long>(std::floor(platform::RunLoop::main().now()));
    const std::string folder = IMCDDeviceManager::recordingFolder() + "/";
    auto taken = [&folder](const std::string& name) {
        return platform::FileManager::fileExists(folder + name + ".wav") || platform::FileManager::fileExists(folder + name + ".amr");
    };
    // A second's names all taken: no name, and the recorder refuses to start.
    for (int tries = 0; tries < 1000000; ++tries) {
        std::string name = platform::format("%lld%u", seconds, static_cast<unsigned>(random() % 100000));
        if (!taken(name))
            return name;
    }
    return {};
}

} // namespace

bool ChatViewController::canRecord()
{
    // An answer the user gives later does not change this call's result.
    auto allowed = std::make_shared<bool>(true);
    if (platform::Device::current().systemVersionNumber() >= 7.0)
        platform::AudioSession::sharedInstance().requestRecordPermission([allowed](bool granted) { *allowed = granted; });
    return *allowed;
}

void ChatViewController::didStartRecordingVoiceAction(platform::View& recordView)
{
    if (!canRecord())
        return;
    recordView.setCenter(view()->center());
    view()->addSubview(recordView.shared_from_this());
    view()->bringSubviewToFront(recordView);
    IMCDDeviceManager::sharedInstance().asyncStartRecordingWithFileNameCompletion(recordingFileName(), [](auto error) {
        if (error)
            platform::log(platform::Bundle::localizedStringForKey("message.startRecordFail"));
    });
}

void ChatViewController::didCancelRecordingVoiceAction(platform::View&) { IMCDDeviceManager::sharedInstance().cancelCurrentRecording(); }

void ChatViewController::didFinishRecoingVoiceAction(platform::View&)
{
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    IMCDDeviceManager::sharedInstance().asyncStopRecordingWithCompletion([weakSelf](const std::string& path, int seconds, auto error) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (error) {
            self->refuseShortRecording();
            return;
        }
        self->sendAudioMessage(platform::ChatClient::shared().voiceBody(path, "audio", seconds));
    });
}

void ChatViewController::refuseShortRecording()
{
    UIViewControllerHUD::showHudInViewHint(*this, *view(), "录音时间太短");
    chatToolBar_->recordButton()->setEnabled(false);
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    platform::RunLoop::main().performAfterDelay(1.0, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            UIViewControllerHUD::hideHud(*self);
            self->chatToolBar_->recordButton()->setEnabled(true);
        }
    });
}
