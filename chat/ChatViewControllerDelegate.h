#pragma once

#include <optional>
#include <string>

// What a chat screen asks its opener about the senders of the messages it shows. Both are
// optional: none leaves the screen to the user name and the cached profile.
class ChatViewControllerDelegate {
public:
    virtual ~ChatViewControllerDelegate() = default;
    virtual std::optional<std::string> nickNameWithChatter(const std::string& chatter) { return std::nullopt; }
    virtual std::optional<std::string> avatarWithChatter(const std::string& chatter) { return std::nullopt; }
};
