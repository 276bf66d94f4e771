#pragma once

#include "platform/ui/TableViewCell.h"

#include <string>

// The time row between messages: its text label shows the time, centred, grey, 14 points.
class IMChatTimeCell : public platform::TableViewCell {
public:
    IMChatTimeCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    std::string typeName() const override { return "IMChatTimeCell"; }
};
