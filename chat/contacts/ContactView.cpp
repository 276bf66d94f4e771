/*
 * Lays out square member tiles in a grid and shows or hides each tile's delete badge. A tap on the
 * badge runs deleteAction, which hands the tile's index to the deleteContact callback if one is
 * set.
 */
#include "chat/contacts/ContactView.h"

#include "platform/ui/Image.h"

ContactView::ContactView(platform::Rect frame) : IMRemarkImageView(frame)
{
    deleteButton_ = std::make_shared<platform::Button>(platform::Rect(imageView()->frame().maxX() - 20, 3, 30, 30));
    deleteButton_->setImage(platform::Image::named("group_invitee_delete"), platform::ControlStateNormal);
    deleteButton_->setHidden(true);
    // Capturing this bare is enough, as the tile owns the button that holds the closure.
    deleteButton_->addTarget(this, [this](platform::Control&) { deleteAction(); }, platform::Control::TouchUpInside);
    addSubview(deleteButton_);
}

void ContactView::setEditing(bool editing)
{
    if (editing == this->editing())
        return;
    IMRemarkImageView::setEditing(editing);
    deleteButton_->setHidden(!editing);
}

void ContactView::deleteAction()
{
    if (deleteContact)
        deleteContact(index());
}

std::vector<std::shared_ptr<ContactView>> ContactView::refreshScrollView(platform::ScrollView& grid, const std::vector<std::string>& names,
                                                                         double width)
{
    constexpr int kPerRow = 5;
    constexpr double kSide = 60;
    // Walks a copy, because removing a subview changes the list being read.
    for (const auto& subview : std::vector<std::shared_ptr<platform::View>>(grid.subviews()))
        subview->removeFromSuperview();
    const int count = int(names.size());
    // Integer division rounds up: 4 names give 9 / 5 = 1 row, 5 names give 10 / 5 = 2.
    const int rows = (count + 1 + kPerRow - 1) / kPerRow;
    grid.setTag(rows);
    grid.setFrame(platform::Rect(10, 20, width - 20, rows * kSide));
    grid.setContentSize({width - 20, rows * kSide});
    std::vector<std::shared_ptr<ContactView>> tiles;
    for (int k = 0; k < count; ++k) {
        // Tile 7 lands in column 2 of row 1, at (120, 60).
        auto tile = std::make_shared<ContactView>(platform::Rect(kSide * (k % kPerRow), kSide * (k / kPerRow), kSide, kSide));
        tile->setIndex(k);
        tile->setImage(platform::Image::named("chatListCellHead.png"));
        tile->setRemark(names[size_t(k)]);
        grid.addSubview(tile);
        tiles.push_back(tile);
    }
    return tiles;
}
