// The call paths of the chat screen: a call being placed covers the chat and a closing call
// screen uncovers it, a call's result joins the chat of its own conversation, and a call or an
// interrupted recording stops the voice that plays.
#include "chat/ChatViewController.h"

#include "chat/DXMessageToolBar.h"
#include "chat/IMCDDeviceManager.h"
#include "chat/MessageModel.h"
#include "chat/MessageReadManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/ImagePickerController.h"

void ChatViewController::handleCallNotification(const platform::Notification& notification)
{
    const auto* object = std::any_cast<platform::Json>(&notification.object);
    setIsInvisible(object && object->is_object());
}

void ChatViewController::insertCallMessage(const platform::Notification& notification)
{
    const auto* held = std::any_cast<platform::ChatMessagePtr>(&notification.object);
    if (!held || !*held)
        return;
    const platform::ChatMessagePtr& message = *held;
    // Calls are one to one: the result belongs to the chat with the other side, no other.
    if (conversationType_ != 0 || message->conversationChatter != chatter_)
        return;
    addMessage(message);
    if (conversation_)
        conversation_->addMessage(message);
}

void ChatViewController::callSessionStatusChanged(const platform::ChatCallSessionPtr&, int changeReason,
                                                  const std::optional<platform::ChatError>&)
{
    if (changeReason == 0 && IMCDDeviceManager::sharedInstance().isPlaying())
        stopAudioPlayingWithChangeCategory(false);
}

void ChatViewController::didInterruptionRecordAudio()
{
    if (chatToolBar_)
        chatToolBar_->cancelTouchRecord();
    markAllRead();
    stopAudioPlayingWithChangeCategory(true);
}

void ChatViewController::stopAudioPlayingWithChangeCategory(bool changeCategory)
{
    auto& device = IMCDDeviceManager::sharedInstance();
    device.stopPlayingWithChangeCategory(changeCategory);
    device.disableProximitySensor();
    device.setDelegate({});
    isPlayingAudio_ = false;
    auto stopped = MessageReadManager::defaultManager()->stopMessageAudioModel();
    if (!stopped)
        return;
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    platform::RunLoop::main().post([weakSelf, id = stopped->messageId()] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (const auto row = self->rowOfMessage(id))
            self->tableView_->reloadRowsAtIndexPaths({{0, static_cast<int>(*row)}}, platform::TableViewRowAnimation::None);
    });
}

void ChatViewController::hideImagePicker()
{
    if (imagePicker_ && imagePicker_->presentingViewController())
        imagePicker_->dismissViewControllerAnimated(true, [] { platform::UserDefaults::standardUserDefaults().setBool("isShowPicker", false); });
    setIsInvisible(false);
}
