#pragma once

#include "platform/services/ChatMessage.h"

#include <cstdint>
#include <optional>
#include <memory>
#include <string>

namespace platform {
class Image;
}

// One chat message as the chat screen shows it. Plain storage: status() and messageId() read
// the message record as it is at the moment asked, so a delivery that ends later shows without
// the model being built again. Built by MessageModelManager.
class MessageModel {
public:
    int64_t type = 0; // ChatBodyType of the first body; 0 for none
    int64_t status() const { return message ? static_cast<int64_t>(message->deliveryState) : 0; }
    bool isSender = false;
    bool isRead = false;
    int64_t messageType = 0; // ChatType
    std::string messageId() const { return message ? message->messageId : std::string(); }
    std::string headImageURL;
    std::string nickName;
    std::string username;
    std::string content;
    platform::ChatSize size;
    platform::ChatSize thumbnailSize;
    std::string imageRemoteURL;
    std::string thumbnailRemoteURL;
    std::shared_ptr<platform::Image> image;
    std::shared_ptr<platform::Image> thumbnailImage;
    std::string localPath;
    std::string remotePath;
    int64_t time = 0;
    // The voice body: its local path is the file that plays.
    std::optional<platform::ChatMessageBody> chatVoice;
    bool isPlaying = false;
    bool isPlayed = false;
    std::string address;
    double latitude = 0;
    double longitude = 0;
    std::optional<platform::ChatMessageBody> messageBody;
    platform::ChatMessagePtr message;
};
