#pragma once

#include <optional>
#include <string>

// What a chat screen may ask its owner about the people in it. A delegate that does not answer
// an operation leaves it to the screen (none).
class ChatViewControllerDelegate {
public:
    virtual ~ChatViewControllerDelegate() = default;

    // The avatar's URL for the chat user.
    virtual std::optional<std::string> avatarWithChatter(const std::string&) { return std::nullopt; }
    // The name to show for the chat user.
    virtual std::optional<std::string> nickNameWithChatter(const std::string&) { return std::nullopt; }
};
