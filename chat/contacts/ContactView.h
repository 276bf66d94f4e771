#pragma once

#include "chat/contacts/IMRemarkImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A member's tile in the group and chat-room grids: the head with its name, and a delete badge
// at its top right while editing, whose tap hands the tile's index to deleteContact.
class ContactView : public IMRemarkImageView {
public:
    explicit ContactView(platform::Rect frame);

    std::function<void(long long index)> deleteContact;
    const std::shared_ptr<platform::Button>& deleteButton() const { return deleteButton_; }

    void setEditing(bool editing) override;
    void deleteAction();

    // The grid rule the member screens share: five 60-point tiles a row, a slot always kept
    // after the last name (rows = ceil((n + 1) / 5)); the grid's tag is its row count, its frame
    // (10, 20, width − 20, rows × 60). The tiles made, in order.
    static std::vector<std::shared_ptr<ContactView>> refreshScrollView(platform::ScrollView& grid, const std::vector<std::string>& names,
                                                                       double width);

    std::string typeName() const override { return "ContactView"; }

private:
    std::shared_ptr<platform::Button> deleteButton_;
};
