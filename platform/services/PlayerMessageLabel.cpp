/*
 * Styles the label and ties its visibility to its text, so a player clears an old failure by
 * showing an empty message.
 */
#include "platform/services/PlayerMessageLabel.h"

namespace platform {

PlayerMessageLabel::PlayerMessageLabel()
{
    setFont(Font::systemFont(14));
    setTextColor(Color::whiteColor());
    setTextAlignment(TextAlignment::Center);
    setHidden(true);
}

void PlayerMessageLabel::showMessage(const std::string& message)
{
    setText(message);
    setHidden(message.empty());
}

std::string PlayerMessageLabel::failureText(int code) { return "视频加载失败 (" + std::to_string(code) + ")"; }

} // namespace platform
