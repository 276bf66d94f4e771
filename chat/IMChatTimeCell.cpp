/*
 * Gives the time row its fixed look once, at construction, and sets no text itself. Selection
 * style None keeps a tap from highlighting the row.
 */
#include "chat/IMChatTimeCell.h"

IMChatTimeCell::IMChatTimeCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(platform::Color::clear());
    textLabel()->setBackgroundColor(platform::Color::clear());
    textLabel()->setTextAlignment(platform::TextAlignment::Center);
    textLabel()->setFont(platform::Font::systemFont(14));
    textLabel()->setTextColor(platform::Color::grayColor());
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
}
