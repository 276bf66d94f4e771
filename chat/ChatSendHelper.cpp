/*
 * Turns a text, picture, voice, video or location into one outgoing chat message and hands it to
 * the chat client. The forms taking isChatGroup map it to a number and call their messageType
 * twins; those obtain a body and pass it to a single method that builds the message and sends it.
 * Receiver, encryption flag and extension pass through the layers untouched until that last
 * method, so a rule for outgoing messages belongs there. The class keeps no state between calls.
 */
#include "chat/ChatSendHelper.h"

#include "chat/ChatImageOptions.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "platform/services/ChatClient.h"

using platform::ChatMessageBody;
using platform::ChatMessagePtr;
using platform::Json;

// The common end of the other senders: it alone creates the message and talks to the client. Type
// and extension are normalised here, so callers may pass them raw.
ChatMessagePtr ChatSendHelper::sendMessageMessageBodyMessageTypeRequireEncryptionExt(const std::string& username, const ChatMessageBody& body,
                                                                                    int messageType, bool requireEncryption, const Json& ext)
{
    // The braces make a list of one body; the fields below must be set before the message goes to
    // the client.
    auto message = platform::ChatMessage::create(username, {body});
    message->requireEncryption = requireEncryption;
    // Only 0 to 2 may be cast to ChatType. For example 1 becomes the enumerator with value 1,
    // while -1 or 7 falls back to Chat instead of producing a value outside the range.
    message->chatType = messageType >= 0 && messageType <= 2 ? static_cast<platform::ChatType>(messageType) : platform::ChatType::Chat;
    // Only a JSON object is kept as the extension; an array, a string or a number is replaced by
    // an empty Json without any error.
    message->ext = ext.is_object() ? ext : Json();
    // The caller gets the pointer the client returns, not the local one.
    return platform::ChatClient::shared().asyncSendMessage(message);
}

// The text is converted before the body is built, so the message returned to the caller also holds
// the codes rather than the emoji typed.
ChatMessagePtr ChatSendHelper::sendTextMessageWithStringToUsernameMessageTypeRequireEncryptionExt(const std::string& text, const std::string& toUser,
                                                                                                 int messageType, bool requireEncryption, const Json& ext)
{
    return sendMessageMessageBodyMessageTypeRequireEncryptionExt(
        toUser, ChatMessageBody::textBody(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(text)), messageType, requireEncryption, ext);
}

ChatMessagePtr ChatSendHelper::sendImageMessageWithImageToUsernameMessageTypeRequireEncryptionExt(const platform::Image& image,
                                                                                                 const std::string& toUser, int messageType,
                                                                                                 bool requireEncryption, const Json& ext)
{
    const ChatImageOptions options;
    // The client builds the body from the picture. The quality comes from a default-made
    // ChatImageOptions, so changing the default there changes each picture sent through here.
    const ChatMessageBody body = platform::ChatClient::shared().imageBody(image, "image", options.compressionQuality);
    return sendMessageMessageBodyMessageTypeRequireEncryptionExt(toUser, body, messageType, requireEncryption, ext);
}

// The voice body arrives finished; nothing is recorded or converted here.
ChatMessagePtr ChatSendHelper::sendVoiceToUsernameMessageTypeRequireEncryptionExt(const ChatMessageBody& voice, const std::string& toUser,
                                                                                 int messageType, bool requireEncryption, const Json& ext)
{
    return sendMessageMessageBodyMessageTypeRequireEncryptionExt(toUser, voice, messageType, requireEncryption, ext);
}

// As with voice, the caller prepares the video body beforehand.
ChatMessagePtr ChatSendHelper::sendVideoToUsernameMessageTypeRequireEncryptionExt(const ChatMessageBody& video, const std::string& toUser,
                                                                                 int messageType, bool requireEncryption, const Json& ext)
{
    return sendMessageMessageBodyMessageTypeRequireEncryptionExt(toUser, video, messageType, requireEncryption, ext);
}

ChatMessagePtr ChatSendHelper::sendLocationLatitudeLongitudeAddressToUsernameMessageTypeRequireEncryptionExt(
    double latitude, double longitude, const std::string& address, const std::string& toUser, int messageType, bool requireEncryption,
    const Json& ext)
{
    // Latitude comes before longitude in both calls; both are doubles, so the compiler would not
    // notice a swap.
    return sendMessageMessageBodyMessageTypeRequireEncryptionExt(toUser, ChatMessageBody::locationBody(latitude, longitude, address),
                                                                 messageType, requireEncryption, ext);
}

ChatMessagePtr ChatSendHelper::sendTextMessageWithStringToUsernameIsChatGroupRequireEncryptionExt(const std::string& text, const std::string& toUser,
                                                                                                 bool isChatGroup, bool requireEncryption, const Json& ext)
{
    // True gives 1 and false gives 0, so type 2 can't be reached through this form; it needs the
    // messageType one.
    return sendTextMessageWithStringToUsernameMessageTypeRequireEncryptionExt(text, toUser, isChatGroup ? 1 : 0, requireEncryption, ext);
}

ChatMessagePtr ChatSendHelper::sendImageMessageWithImageToUsernameIsChatGroupRequireEncryptionExt(const platform::Image& image,
                                                                                                 const std::string& toUser, bool isChatGroup,
                                                                                                 bool requireEncryption, const Json& ext)
{
    // Only the type is derived here; picture encoding stays in the messageType form, so both forms
    // send the same body.
    return sendImageMessageWithImageToUsernameMessageTypeRequireEncryptionExt(image, toUser, isChatGroup ? 1 : 0, requireEncryption, ext);
}

ChatMessagePtr ChatSendHelper::sendVoiceToUsernameIsChatGroupRequireEncryptionExt(const ChatMessageBody& voice, const std::string& toUser,
                                                                                 bool isChatGroup, bool requireEncryption, const Json& ext)
{
    return sendVoiceToUsernameMessageTypeRequireEncryptionExt(voice, toUser, isChatGroup ? 1 : 0, requireEncryption, ext);
}

ChatMessagePtr ChatSendHelper::sendVideoToUsernameIsChatGroupRequireEncryptionExt(const ChatMessageBody& video, const std::string& toUser,
                                                                                 bool isChatGroup, bool requireEncryption, const Json& ext)
{
    return sendVideoToUsernameMessageTypeRequireEncryptionExt(video, toUser, isChatGroup ? 1 : 0, requireEncryption, ext);
}

ChatMessagePtr ChatSendHelper::sendLocationLatitudeLongitudeAddressToUsernameIsChatGroupRequireEncryptionExt(
    double latitude, double longitude, const std::string& address, const std::string& toUser, bool isChatGroup, bool requireEncryption,
    const Json& ext)
{
    // The flag becomes 1 or 0 in the place of messageType, and the coordinates keep their order.
    return sendLocationLatitudeLongitudeAddressToUsernameMessageTypeRequireEncryptionExt(latitude, longitude, address, toUser,
                                                                                        isChatGroup ? 1 : 0, requireEncryption, ext);
}
