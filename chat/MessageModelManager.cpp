/*
 * Builds the display model of one chat message by copying, in order, what holds for any message,
 * then what its first body's type needs. The logged-in name from the chat client decides whose
 * message it is. The model keeps the message pointer as well, so its status and id follow the live
 * record, while the copied fields stay as they were at this call. It touches the message itself
 * only for a voice body whose extension is no object.
 */
#include "chat/MessageModelManager.h"

#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "chat/MessageModel.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/Image.h"

std::shared_ptr<MessageModel> MessageModelManager::modelWithMessage(const platform::ChatMessagePtr& message)
{
    auto model = std::make_shared<MessageModel>();
    // The caller gets a model in either case: a null message yields one with default fields, whose
    // status is 0 and id empty.
    if (!message)
        return model;
    const platform::ChatMessageBody* body = message->firstBody();
    const std::string loggedIn = platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username"));
    // Outside a one-to-one chat the person is read from groupSenderName, and that name is what the
    // logged-in user is compared with.
    const std::string sender = message->chatType != platform::ChatType::Chat ? message->groupSenderName : message->from;

    model->isRead = message->isRead;
    model->message = message;
    // Every message that arrives names its sender: one without was written here while logged out
    // of chat (its send failed), and is the user's own.
    model->isSender = message->from.empty() || (!loggedIn.empty() && loggedIn == sender);
    model->isPlaying = false;
    model->messageType = static_cast<int64_t>(message->chatType);
    model->username = sender;
    // Sender, read flag and chat type are already set here, so a message without a body still
    // stands on its proper side, with type 0.
    if (!body)
        return model;
    model->messageBody = *body;
    model->type = static_cast<int64_t>(body->type);

    switch (body->type) {
    case platform::ChatBodyType::Text:
        model->content = ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(body->text);
        break;
    case platform::ChatBodyType::Image:
        model->thumbnailSize = body->thumbnailSize;
        model->size = body->size;
        model->localPath = body->localPath;
        model->thumbnailImage = platform::Image::imageWithContentsOfFile(body->thumbnailLocalPath);
        if (model->isSender)
            model->image = platform::Image::imageWithContentsOfFile(body->thumbnailLocalPath);
        else
            model->imageRemoteURL = body->remotePath;
        break;
    case platform::ChatBodyType::Video:
        model->thumbnailSize = body->size;
        model->size = body->size;
        model->localPath = body->thumbnailLocalPath;
        model->thumbnailImage = platform::Image::imageWithContentsOfFile(body->thumbnailLocalPath);
        model->image = model->thumbnailImage;
        break;
    case platform::ChatBodyType::Location:
        model->address = body->address;
        model->latitude = body->latitude;
        model->longitude = body->longitude;
        break;
    case platform::ChatBodyType::Voice:
        model->time = body->duration;
        model->chatVoice = *body;
        // The played flag lives in the extension. When that is no object, a false flag is stored,
        // which agrees with the model's default and gives MessageReadManager an object it can
        // later mark as played.
        if (message->ext.is_object()) {
            model->isPlayed = platform::boolValue(platform::valueForKey(message->ext, "isPlayed"));
        } else {
            message->ext = platform::Json{{"isPlayed", false}};
            platform::ChatClient::shared().updateMessageExtToDB(*message);
        }
        model->localPath = body->localPath;
        model->remotePath = body->remotePath;
        break;
    }
    return model;
}
