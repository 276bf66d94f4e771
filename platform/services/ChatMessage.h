#pragma once

#include "platform/foundation/Json.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// Who a conversation is with: one person, a group, or a chat room.
enum class ChatType : int { Chat = 0, GroupChat = 1, ChatRoom = 2 };
// The kind of a message body.
enum class ChatBodyType : int { Text = 1, Image = 2, Video = 3, Location = 4, Voice = 5 };
// Where a message is on its way out: 1 when sent, then 2 or 3.
enum class ChatDeliveryState : int { Pending = 0, Delivering = 1, Delivered = 2, Failed = 3 };
// Where an attachment's download is.
enum class ChatDownloadState : int { Downloading = 0, Successed = 1, Failed = 2, Pending = 3 };

struct ChatSize {
    double width = 0;
    double height = 0;
    bool operator==(const ChatSize&) const = default;
};

// One body of a message: its kind and the fields of that kind. Attachments (picture, video,
// voice) have a local file and, once uploaded, the relay's id for it; a picture and a video
// also have a thumbnail.
struct ChatMessageBody {
    ChatBodyType type = ChatBodyType::Text;
    std::string text;
    std::string displayName;
    std::string localPath;
    std::string remotePath;
    std::string fileId;
    ChatSize size;
    std::string thumbnailLocalPath;
    std::string thumbnailRemotePath;
    std::string thumbnailFileId;
    ChatSize thumbnailSize;
    int duration = 0; // seconds: voice and video
    long long fileLength = 0;
    ChatDownloadState downloadStatus = ChatDownloadState::Pending;
    ChatDownloadState thumbnailDownloadStatus = ChatDownloadState::Pending;
    std::string address;
    double latitude = 0;
    double longitude = 0;

    static ChatMessageBody textBody(std::string text);
    static ChatMessageBody locationBody(double latitude, double longitude, std::string address);
};

// A chat message as the client keeps it. The client hands out shared records: a change it
// makes (the delivery state, the read flags) shows in every holder at once. Main thread, but
// for the extension, which the client saves from any thread.
struct ChatMessage {
    std::string messageId;
    // The other side of the conversation: the sender of a received one-to-one message, else the group or room.
    std::string conversationChatter;
    std::string from;
    std::string to;
    // The member who wrote a group or chat room message.
    std::string groupSenderName;
    ChatType chatType = ChatType::Chat;
    long long timestamp = 0; // milliseconds since 1970
    bool isRead = false;
    // The receiver has said it read the message (a receipt came).
    bool isReadAcked = false;
    // The app sent a read receipt for this received message.
    bool isAcked = false;
    ChatDeliveryState deliveryState = ChatDeliveryState::Pending;
    bool requireEncryption = false;
    // The free dictionary that travels with the message; null when it has none.
    Json ext = nullptr;
    std::vector<ChatMessageBody> bodies;

    // A new message to the receiver with these bodies, a fresh id and the time now.
    static std::shared_ptr<ChatMessage> create(const std::string& receiver, std::vector<ChatMessageBody> bodies);

    const ChatMessageBody* firstBody() const { return bodies.empty() ? nullptr : &bodies.front(); }
    ChatMessageBody* firstBody() { return bodies.empty() ? nullptr : &bodies.front(); }
};

using ChatMessagePtr = std::shared_ptr<ChatMessage>;

// The message as the store and the relay keep it, and back. Anything missing or of the wrong
// kind reads as empty; an extension that is no dictionary reads as none.
Json chatMessageToJson(const ChatMessage& message);
ChatMessage chatMessageFromJson(const Json& value);

} // namespace platform
