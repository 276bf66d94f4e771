#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/ChatMessage.h"

#include <string>

namespace platform {
class Image;
}

// The one place outgoing chat messages are made: one body for one receiver, with its chat type,
// encryption flag and extension (null: none), handed to the chat client to send in the background.
// Each returns the message at once, delivering; the client's events tell the rest. No checks:
// what is given goes to the client as it is. Main thread.
class ChatSendHelper {
public:
    // Emoji go out as their bracketed codes.
    static platform::ChatMessagePtr sendTextMessageWithStringToUsernameMessageTypeRequireEncryptionExt(
        const std::string& text, const std::string& toUser, int messageType, bool requireEncryption, const platform::Json& ext);
    // Display name "image", JPEG at quality 0.6; the client makes the thumbnail.
    static platform::ChatMessagePtr sendImageMessageWithImageToUsernameMessageTypeRequireEncryptionExt(
        const platform::Image& image, const std::string& toUser, int messageType, bool requireEncryption, const platform::Json& ext);
    static platform::ChatMessagePtr sendVoiceToUsernameMessageTypeRequireEncryptionExt(
        const platform::ChatMessageBody& voice, const std::string& toUser, int messageType, bool requireEncryption, const platform::Json& ext);
    static platform::ChatMessagePtr sendVideoToUsernameMessageTypeRequireEncryptionExt(
        const platform::ChatMessageBody& video, const std::string& toUser, int messageType, bool requireEncryption, const platform::Json& ext);
    static platform::ChatMessagePtr sendLocationLatitudeLongitudeAddressToUsernameMessageTypeRequireEncryptionExt(
        double latitude, double longitude, const std::string& address, const std::string& toUser, int messageType,
        bool requireEncryption, const platform::Json& ext);
    static platform::ChatMessagePtr sendMessageMessageBodyMessageTypeRequireEncryptionExt(
        const std::string& username, const platform::ChatMessageBody& body, int messageType, bool requireEncryption,
        const platform::Json& ext);

    // The older forms: a group chat (type 1) or not (type 0).
    static platform::ChatMessagePtr sendTextMessageWithStringToUsernameIsChatGroupRequireEncryptionExt(
        const std::string& text, const std::string& toUser, bool isChatGroup, bool requireEncryption, const platform::Json& ext);
    static platform::ChatMessagePtr sendImageMessageWithImageToUsernameIsChatGroupRequireEncryptionExt(
        const platform::Image& image, const std::string& toUser, bool isChatGroup, bool requireEncryption, const platform::Json& ext);
    static platform::ChatMessagePtr sendVoiceToUsernameIsChatGroupRequireEncryptionExt(
        const platform::ChatMessageBody& voice, const std::string& toUser, bool isChatGroup, bool requireEncryption, const platform::Json& ext);
    static platform::ChatMessagePtr sendVideoToUsernameIsChatGroupRequireEncryptionExt(
        const platform::ChatMessageBody& video, const std::string& toUser, bool isChatGroup, bool requireEncryption, const platform::Json& ext);
    static platform::ChatMessagePtr sendLocationLatitudeLongitudeAddressToUsernameIsChatGroupRequireEncryptionExt(
        double latitude, double longitude, const std::string& address, const std::string& toUser, bool isChatGroup,
        bool requireEncryption, const platform::Json& ext);
};
