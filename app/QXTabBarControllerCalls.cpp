// The tab bar controller's call paths and opened notifications. Nothing in the app posts
// "callOutWithChatter", and the controller hears the call manager only after a call screen
// closed, so these wait for screens that place calls and for a handler of tapped notifications.
#include "app/QXTabBarController.h"

#include "app/QXNavigationController.h"
#include "chat/ChatViewController.h"
#include "chat/contacts/CallViewController.h"
#include "platform/av/AudioSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatCallManager.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"

namespace {

std::string callText(const char* key) { return platform::Bundle::localizedStringForKey(key); }

// The call service's code of a call that could not be taken.
constexpr int kCallInitFailed = 1035;
constexpr int kEndReasonFailure = 3;
constexpr double kCallTimeout = 50;

// A new chat for an opened notification, titled with its group's subject or its chatter.
std::shared_ptr<ChatViewController> chatForNotification(const platform::Json& userInfo)
{
    const std::string chatter = platform::stringValue(platform::valueForKey(userInfo, "ConversationChatter"));
    const int messageType = platform::intValue(platform::valueForKey(userInfo, "MessageType"));
    auto chat = ChatViewController::initWithChatterConversationType(chatter, QXTabBarController::conversationTypeFromMessageType(messageType));
    std::string title = chatter;
    if (messageType == 1) {
        for (const auto& group : platform::ChatClient::shared().groupList()) {
            if (group.groupId == chatter) {
                title = group.groupSubject;
                break;
            }
        }
    }
    chat->setTitStr(title);
    return chat;
}

} // namespace

int QXTabBarController::conversationTypeFromMessageType(int type) { return type >= 0 && type < 3 ? type : 0; }

bool QXTabBarController::canRecord()
{
    // An answer the user gives later comes after this call has returned: it must not write here.
    auto allowed = std::make_shared<bool>(true);
    if (platform::Device::current().systemVersionNumber() >= 7.0)
        platform::AudioSession::sharedInstance().requestRecordPermission([allowed](bool granted) { *allowed = granted; });
    const bool permitted = *allowed;
    if (!permitted) {
        auto alert = platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
            callText("setting.microphoneNoAuthority"), callText("setting.microphoneAuthority"),
            std::dynamic_pointer_cast<platform::AlertViewDelegate>(shared_from_this()), callText("ok"), {});
        alert->show();
    }
    return permitted;
}

void QXTabBarController::callOutWithChatter(const platform::Notification& notification)
{
    const auto* object = std::any_cast<platform::Json>(&notification.object);
    if (!object || !object->is_object() || !canRecord())
        return;
    const std::string chatter = platform::stringValue(platform::valueForKey(*object, "chatter"));
    const int type = platform::intValue(platform::valueForKey(*object, "type"));
    if (type != 0 && type != 1)
        return;
    auto& calls = platform::ChatCallManager::shared();
    std::optional<platform::ChatError> error;
    auto session = type == 1 ? calls.asyncMakeVideoCall(chatter, kCallTimeout, error) : calls.asyncMakeVoiceCall(chatter, kCallTimeout, error);
    if (session && !error) {
        calls.removeDelegate(this);
        return;
    }
    if (!error)
        return;
    auto alert = platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(callText("error"), error->description, {},
                                                                                                    callText("ok"), {});
    alert->show();
}

void QXTabBarController::callControllerClose(const platform::Notification&)
{
    platform::ChatCallManager::shared().addDelegate(std::dynamic_pointer_cast<platform::ChatCallManagerDelegate>(shared_from_this()));
}

void QXTabBarController::callSessionStatusChanged(const platform::ChatCallSessionPtr& session, int,
                                                  const std::optional<platform::ChatError>&)
{
    if (!session || session->status != platform::ChatCallSession::Accepted)
        return;
    bool take = !platform::UserDefaults::standardUserDefaults().boolForKey("isShowPicker") && canRecord();
    if (take && session->type == platform::ChatCallSession::Video)
        take = platform::Application::shared().applicationState() == platform::ApplicationState::Active && CallViewController::canVideo();
    auto& calls = platform::ChatCallManager::shared();
    if (!take) {
        const platform::ChatError failure{kCallInitFailed, callText("call.initFailed")};
        platform::log("call " + session->sessionId + ": " + failure.description);
        calls.asyncEndCall(session->sessionId, kEndReasonFailure);
        return;
    }
    calls.removeDelegate(this);
    auto call = CallViewController::initWithSessionIsIncoming(session, true);
    call->setModalPresentationStyle(platform::ModalPresentationStyle::OverFullScreen);
    presentViewController(call, false);
}

void QXTabBarController::didReceiveLocalNotification(const platform::LocalNotification& notification)
{
    const platform::Json& userInfo = notification.userInfo;
    if (userInfo.is_null() || (userInfo.is_object() && userInfo.empty()))
        return;
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(arrayView_.size()))
        return;
    // The tab shown is this controller's stack: its root stands where the controller itself would.
    const std::shared_ptr<platform::NavigationController> stack = arrayView_[selectedIndex_];
    if (auto chat = std::dynamic_pointer_cast<ChatViewController>(stack->topViewController()))
        chat->hideImagePicker();
    const std::string chatter = platform::stringValue(platform::valueForKey(userInfo, "ConversationChatter"));
    while (auto top = stack->topViewController()) {
        if (stack->viewControllers().size() == 1) {
            stack->pushViewController(chatForNotification(userInfo), false);
            return;
        }
        if (auto chat = std::dynamic_pointer_cast<ChatViewController>(top)) {
            if (chat->chatter() == chatter)
                return;
            stack->popViewControllerAnimated(false);
            stack->pushViewController(chatForNotification(userInfo), false);
            return;
        }
        stack->popViewControllerAnimated(false);
    }
}
