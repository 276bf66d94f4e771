// The chat screen's sending: the five kinds of message through the send helper, each shown at
// once and then as its delivery goes; a failed one offers to be sent again; the partner's read
// receipts turn a delivered row to "已读".
#include "chat/ChatViewController.h"

#include "chat/ChatRouterEvents.h"
#include "chat/ChatSendHelper.h"
#include "chat/DXMessageToolBar.h"
#include "chat/IMChatViewCell.h"
#include "chat/MessageModel.h"
#include "chat/MessageModelManager.h"
#include "chat/UIViewControllerHUD.h"

#include "platform/foundation/Bundle.h"
#include "platform/services/ChatClient.h"

#include <algorithm>
#include <any>

namespace {

// Gives null for a time row, so callers walking dataSource_ must test the result before using it.
std::shared_ptr<MessageModel> modelOf(const ChatViewController::Row& row)
{
    const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row);
    return model ? *model : nullptr;
}

} // namespace

// Like the four senders below, passes the message the helper returns straight to addMessage, so
// its row does not wait for delivery. The false argument is the helper's RequireEncryption.
void ChatViewController::sendTextMessage(const std::string& text)
{
    addMessage(ChatSendHelper::sendTextMessageWithStringToUsernameMessageTypeRequireEncryptionExt(text, chatter_, messageType(), false,
                                                                                                  outgoingMessageExt()));
}

void ChatViewController::sendImageMessage(const platform::Image& image)
{
    addMessage(ChatSendHelper::sendImageMessageWithImageToUsernameMessageTypeRequireEncryptionExt(image, chatter_, messageType(), false,
                                                                                                  outgoingMessageExt()));
}

void ChatViewController::sendAudioMessage(const platform::ChatMessageBody& voice)
{
    addMessage(ChatSendHelper::sendVoiceToUsernameMessageTypeRequireEncryptionExt(voice, chatter_, messageType(), false, outgoingMessageExt()));
}

void ChatViewController::sendVideoMessage(const platform::ChatMessageBody& video)
{
    addMessage(ChatSendHelper::sendVideoToUsernameMessageTypeRequireEncryptionExt(video, chatter_, messageType(), false, outgoingMessageExt()));
}

void ChatViewController::sendLocationLatitudeLongitudeAndAddress(double latitude, double longitude, const std::string& address)
{
    addMessage(ChatSendHelper::sendLocationLatitudeLongitudeAddressToUsernameMessageTypeRequireEncryptionExt(
        latitude, longitude, address, chatter_, messageType(), false, outgoingMessageExt()));
}

void ChatViewController::didSendText(const std::string& text)
{
    if (!text.empty())
        sendTextMessage(text);
}

// The error is not looked at here: the outcome is read from the message's own deliveryState.
void ChatViewController::didSendMessage(const platform::ChatMessagePtr& message, const std::optional<platform::ChatError>&)
{
    if (!message)
        return;
    for (const Row& row : dataSource_) {
        auto model = modelOf(row);
        if (model && model->messageId() == message->messageId) {
            // The report may carry another object with the same id; then its state is copied to
            // the record the row shows. If both are the same object, the state is already there.
            if (model->message && model->message != message)
                model->message->deliveryState = message->deliveryState;
            break;
        }
    }
    // Runs even when no row matched, so the visible cells are drawn again from their records
    // either way.
    tableView_->reloadData();
}

// Handles two cases: a message with a row gets a new model and a redraw of that row, and one
// waiting in messages_ only has its record marked. Both go on to the forbidden words hint; a
// message found in neither ends without one.
void ChatViewController::didFailSendingMessage(const std::string& messageId, const std::string& chatter, const platform::ChatError& error)
{
    if (chatter != chatter_)
        return;
    if (const auto row = rowOfMessage(messageId)) {
        auto failed = modelOf(dataSource_[*row]);
        if (!failed->message)
            return;
        // The state is changed before modelWithMessage runs, because the new model is made from
        // this record; the other order would build it from the old state.
        failed->message->deliveryState = platform::ChatDeliveryState::Failed;
        dataSource_[*row] = decorated(MessageModelManager::modelWithMessage(failed->message));
        tableView_->beginUpdates();
        // Only the one row is redrawn. The list is a single section, so a message at index 4 of
        // dataSource_ is row 4 of section 0.
        tableView_->reloadRowsAtIndexPaths({{0, static_cast<int>(*row)}}, platform::TableViewRowAnimation::None);
        tableView_->endUpdates();
    } else {
        // A report may come before the message's row is made: the row shows the record's state
        // when it comes, and the user still hears why.
        const auto waiting = std::find_if(messages_.begin(), messages_.end(), [&](const auto& m) { return m->messageId == messageId; });
        if (waiting == messages_.end())
            return;
        (*waiting)->deliveryState = platform::ChatDeliveryState::Failed;
    }
    if (error.code == platform::ChatError::ForbiddenWords)
        UIViewControllerHUD::showHintYOffset(platform::Bundle::localizedStringForKey("message.forbiddenWords"),
                                             50 - chatToolBar_->frame().height());
}

// The tapped cell travels in the event's user info, and the message is taken from that cell's
// model. A missing key, a value of another type or a cell without a model ends the call quietly.
void ChatViewController::resend(const platform::RouterUserInfo& userInfo)
{
    const auto found = userInfo.find(ChatRouterEvents::kResendCellKey);
    if (found == userInfo.end())
        return;
    // Given a pointer, any_cast answers a wrong type with null instead of throwing.
    const auto* cell = std::any_cast<std::shared_ptr<IMChatViewCell>>(&found->second);
    if (!cell || !*cell || !(*cell)->messageModel())
        return;
    const auto& model = (*cell)->messageModel();
    const int64_t status = model->status();
    // Only status 0 and 3 may be sent again; a message in another state is left alone, so a
    // repeated tap does not send it twice once its status has moved on.
    if (status != 0 && status != 3)
        return;
    platform::ChatClient::shared().asyncResendMessage(model->message);
    // A cell that no longer has a place in the table gives no index path: the redraw is skipped,
    // but the resend has already been asked for.
    if (const auto indexPath = tableView_->indexPathForCell(**cell)) {
        tableView_->beginUpdates();
        tableView_->reloadRowsAtIndexPaths({*indexPath}, platform::TableViewRowAnimation::None);
        tableView_->endUpdates();
    }
}

// Marks the record behind the first row with this id, then reloads the table so that its cell
// picks up the change. An id without a row alters no record.
void ChatViewController::didReceiveHasReadResponse(const std::string& messageId, const std::string&)
{
    for (const Row& row : dataSource_) {
        auto model = modelOf(row);
        if (model && model->messageId() == messageId) {
            if (model->message)
                model->message->isReadAcked = true;
            break;
        }
    }
    tableView_->reloadData();
}
