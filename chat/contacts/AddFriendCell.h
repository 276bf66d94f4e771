#pragma once

#include "chat/contacts/BaseTableViewCell.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// The add-friend result row: the base row with a narrower name and a dark "add" label at the
// right, placed where the cell's width put it when it was made.
class AddFriendCell : public BaseTableViewCell {
public:
    AddFriendCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<platform::Label>& addLabel() const { return addLabel_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<platform::Label> addLabel_;
};
