/*
 * Builds chat messages and turns them into JSON and back. A new message gets a random id and the
 * current time, while one read from JSON takes both from the stored keys. Each message converter
 * hands its list of bodies to a matching body converter, so a key name changed on one side must be
 * changed on the other. Enums are written as their integer values, which makes those numbers part
 * of the format: renumbering an enum changes what existing JSON means.
 */
#include "platform/services/ChatMessage.h"

#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"

#include <cmath>
#include <cstdio>

namespace platform {

namespace {

Json sizeToJson(ChatSize size) { return Json{{"width", size.width}, {"height", size.height}}; }

ChatSize sizeFromJson(const Json& value)
{
    return {doubleValue(valueForKey(value, "width")), doubleValue(valueForKey(value, "height"))};
}

// Empty strings are left out to keep the object small in keys, while numbers, sizes and states are
// written even when zero. A text body thus carries its type and text plus the numeric fields, but
// no path or address keys unless they were set.
Json bodyToJson(const ChatMessageBody& body)
{
    Json json{{"type", static_cast<int>(body.type)}};
    auto put = [&json](const char* key, const std::string& value) {
        if (!value.empty())
            json[key] = value;
    };
    put("text", body.text);
    put("displayName", body.displayName);
    put("localPath", body.localPath);
    put("remotePath", body.remotePath);
    put("fileId", body.fileId);
    put("thumbnailLocalPath", body.thumbnailLocalPath);
    put("thumbnailRemotePath", body.thumbnailRemotePath);
    put("thumbnailFileId", body.thumbnailFileId);
    put("address", body.address);
    json["size"] = sizeToJson(body.size);
    json["thumbnailSize"] = sizeToJson(body.thumbnailSize);
    json["duration"] = body.duration;
    json["fileLength"] = body.fileLength;
    json["downloadStatus"] = static_cast<int>(body.downloadStatus);
    json["thumbnailDownloadStatus"] = static_cast<int>(body.thumbnailDownloadStatus);
    json["latitude"] = body.latitude;
    json["longitude"] = body.longitude;
    return json;
}

// Accepts only the numbers 0 to 3, so the cast cannot yield a state outside that range. A missing
// or non-numeric value gives the fallback, and so does a number such as 4 or -1.
ChatDownloadState downloadStateOf(const Json& value, ChatDownloadState fallback)
{
    if (!isNumeric(value))
        return fallback;
    const int state = intValue(value);
    return state >= 0 && state <= 3 ? static_cast<ChatDownloadState>(state) : fallback;
}

ChatMessageBody bodyFromJson(const Json& json)
{
    ChatMessageBody body;
    body.type = static_cast<ChatBodyType>(intValue(valueForKey(json, "type")));
    body.text = stringValue(valueForKey(json, "text"));
    body.displayName = stringValue(valueForKey(json, "displayName"));
    body.localPath = stringValue(valueForKey(json, "localPath"));
    body.remotePath = stringValue(valueForKey(json, "remotePath"));
    body.fileId = stringValue(valueForKey(json, "fileId"));
    body.thumbnailLocalPath = stringValue(valueForKey(json, "thumbnailLocalPath"));
    body.thumbnailRemotePath = stringValue(valueForKey(json, "thumbnailRemotePath"));
    body.thumbnailFileId = stringValue(valueForKey(json, "thumbnailFileId"));
    body.address = stringValue(valueForKey(json, "address"));
    body.size = sizeFromJson(valueForKey(json, "size"));
    body.thumbnailSize = sizeFromJson(valueForKey(json, "thumbnailSize"));
    body.duration = intValue(valueForKey(json, "duration"));
    body.fileLength = longLongValue(valueForKey(json, "fileLength"));
    // Pending is the fallback for both states, so a body whose JSON lacks them reads as not yet
    // downloaded.
    body.downloadStatus = downloadStateOf(valueForKey(json, "downloadStatus"), ChatDownloadState::Pending);
    body.thumbnailDownloadStatus = downloadStateOf(valueForKey(json, "thumbnailDownloadStatus"), ChatDownloadState::Pending);
    body.latitude = doubleValue(valueForKey(json, "latitude"));
    body.longitude = doubleValue(valueForKey(json, "longitude"));
    return body;
}

std::string newMessageId()
{
    // Three 32-bit numbers at 8 hex digits each make 24 characters, and the last byte holds the
    // terminator. The zero padding keeps the length fixed: 0x1f is written as 0000001f.
    char text[25];
    std::snprintf(text, sizeof text, "%08x%08x%08x", randomUInt32(), randomUInt32(), randomUInt32());
    return text;
}

} // namespace

ChatMessageBody ChatMessageBody::textBody(std::string text)
{
    ChatMessageBody body;
    body.type = ChatBodyType::Text;
    body.text = std::move(text);
    return body;
}

ChatMessageBody ChatMessageBody::locationBody(double latitude, double longitude, std::string address)
{
    ChatMessageBody body;
    body.type = ChatBodyType::Location;
    body.latitude = latitude;
    body.longitude = longitude;
    body.address = std::move(address);
    return body;
}

// Prepares an outgoing message: the receiver is both the addressee and the conversation it is
// filed under. The sender is not filled in here, nor is the chat type, so the caller sets them
// where the defaults do not fit.
std::shared_ptr<ChatMessage> ChatMessage::create(const std::string& receiver, std::vector<ChatMessageBody> bodies)
{
    auto message = std::make_shared<ChatMessage>();
    message->messageId = newMessageId();
    message->to = receiver;
    message->conversationChatter = receiver;
    // The loop's clock is scaled by 1000 and rounded to the nearest whole number, so 12.3456
    // becomes 12346.
    message->timestamp = std::llround(RunLoop::main().now() * 1000);
    // The user's own message has nothing left to read, so it starts as read.
    message->isRead = true;
    message->bodies = std::move(bodies);
    return message;
}

Json chatMessageToJson(const ChatMessage& message)
{
    // Bodies are collected in order, and the reader appends them in the same order.
    Json bodies = Json::array();
    for (const auto& body : message.bodies)
        bodies.push_back(bodyToJson(body));
    return Json{{"messageId", message.messageId},
                {"conversationChatter", message.conversationChatter},
                {"from", message.from},
                {"to", message.to},
                {"groupSenderName", message.groupSenderName},
                {"chatType", static_cast<int>(message.chatType)},
                {"timestamp", message.timestamp},
                {"isRead", message.isRead},
                {"isReadAcked", message.isReadAcked},
                {"isAcked", message.isAcked},
                {"deliveryState", static_cast<int>(message.deliveryState)},
                {"requireEncryption", message.requireEncryption},
                {"ext", message.ext.is_object() ? message.ext : Json()},
                {"bodies", std::move(bodies)}};
}

ChatMessage chatMessageFromJson(const Json& value)
{
    ChatMessage message;
    message.messageId = stringValue(valueForKey(value, "messageId"));
    message.conversationChatter = stringValue(valueForKey(value, "conversationChatter"));
    message.from = stringValue(valueForKey(value, "from"));
    message.to = stringValue(valueForKey(value, "to"));
    message.groupSenderName = stringValue(valueForKey(value, "groupSenderName"));
    const int type = intValue(valueForKey(value, "chatType"));
    // Values outside 0 to 2 fall back to Chat, so a stored 5 still gives a usable type instead of
    // an enum value no case handles.
    message.chatType = type >= 0 && type <= 2 ? static_cast<ChatType>(type) : ChatType::Chat;
    message.timestamp = longLongValue(valueForKey(value, "timestamp"));
    message.isRead = boolValue(valueForKey(value, "isRead"));
    message.isReadAcked = boolValue(valueForKey(value, "isReadAcked"));
    message.isAcked = boolValue(valueForKey(value, "isAcked"));
    const int state = intValue(valueForKey(value, "deliveryState"));
    // The same guard with the range 0 to 3: an unknown delivery state is read as Pending.
    message.deliveryState = state >= 0 && state <= 3 ? static_cast<ChatDeliveryState>(state) : ChatDeliveryState::Pending;
    message.requireEncryption = boolValue(valueForKey(value, "requireEncryption"));
    const Json& ext = valueForKey(value, "ext");
    message.ext = ext.is_object() ? ext : Json();
    const Json& bodies = valueForKey(value, "bodies");
    // Without an array the message keeps an empty body list. Elements that are not objects are
    // dropped, so an array of three with one stray string gives two bodies.
    if (bodies.is_array()) {
        for (const auto& body : bodies) {
            if (body.is_object())
                message.bodies.push_back(bodyFromJson(body));
        }
    }
    return message;
}

} // namespace platform
