/*
 * Shows up to three square pictures side by side in a table row, each with a smaller button in its
 * corner. The constructor builds the slots and tags them by position, connectButtons wires their
 * taps, and setImageArrAndXz finds them again by tag to fill or hide them. Taps reach the delegate
 * with the slot number and the cell's index path.
 */
#include "media/xzImageCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

namespace {

constexpr int kSlots = 3;
constexpr double kGap = 5;
constexpr double kCellMarkSide = 50;

double slotSide()
{
    // Two gaps lie between three slots and none at the edges: a screen 310 wide gives (310 - 10) /
    // 3 = 100, with slots at 0, 105 and 210.
    return (platform::Screen::main().bounds().width() - 2 * kGap) / kSlots;
}

} // namespace

std::shared_ptr<xzImageCell> xzImageCell::initWithStyleReuseIdentifier(platform::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<xzImageCell>(style, reuseIdentifier);
    // Has to follow make_shared: in the constructor weak_from_this is still empty, and the taps
    // would find no cell.
    cell->connectButtons();
    return cell;
}

xzImageCell::xzImageCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(platform::Color::clear());
    const double side = slotSide();
    for (int i = 0; i < kSlots; ++i) {
        auto slot = std::make_shared<platform::View>(platform::Rect(i * (side + kGap), 0, side, side));
        // Each kind of view has its own tag base plus the slot number. The ranges must not
        // overlap, since lookups search the whole content view by tag.
        slot->setTag(kSlotTag + i);
        slot->setBackgroundColor(platform::Color::white(0, 0.15));
        auto picture = std::make_shared<platform::Button>(platform::Rect(0, 0, side, side));
        picture->setTag(kSlotButtonTag + i);
        slot->addSubview(picture);
        // Placed in the slot's top right corner and added after the picture, so it lies over it.
        auto mark = std::make_shared<platform::Button>(platform::Rect(side - kCellMarkSide, 0, kCellMarkSide, kCellMarkSide));
        mark->setTag(kSelectButtonTag + i);
        slot->addSubview(mark);
        contentView()->addSubview(slot);
    }
}

void xzImageCell::connectButtons()
{
    // The cell owns the buttons and they own these functions, so a strong capture would keep the
    // cell alive for good.
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    for (int i = 0; i < kSlots; ++i) {
        button(kSlotButtonTag + i)->addTarget(this, [weakSelf, i](platform::Control&) {
            auto self = std::static_pointer_cast<xzImageCell>(weakSelf.lock());
            // The index path is read at the time of the tap, so a reused cell reports its present
            // row.
            if (auto d = self ? self->delegate() : nullptr)
                d->clickOnTagTo(i, self->indexPath_);
        }, platform::TouchUpInside);
        button(kSelectButtonTag + i)->addTarget(this, [weakSelf, i](platform::Control&) {
            auto self = std::static_pointer_cast<xzImageCell>(weakSelf.lock());
            if (auto d = self ? self->delegate() : nullptr)
                d->clickChooseTagTo(i, self->indexPath_);
        }, platform::TouchUpInside);
    }
}

std::shared_ptr<platform::Button> xzImageCell::button(int tag)
{
    // The cast is unchecked, so the tag must be one given to a button.
    return std::static_pointer_cast<platform::Button>(contentView()->viewWithTag(tag));
}

void xzImageCell::setImageArrAndXz(const std::vector<xzImageItem>& items, const std::vector<bool>& flags)
{
    // Runs over the slots, not the items, so a reused cell hides what it no longer needs: two
    // items hide the third slot. Items past the third are ignored.
    for (int i = 0; i < kSlots; ++i) {
        auto slot = contentView()->viewWithTag(kSlotTag + i);
        const bool shown = size_t(i) < items.size();
        slot->setHidden(!shown);
        if (!shown)
            continue;
        auto picture = button(kSlotButtonTag + i);
        auto mark = button(kSelectButtonTag + i);
        if (auto camera = std::get_if<std::shared_ptr<platform::Image>>(&items[size_t(i)])) {
            picture->setBackgroundImage(*camera, platform::ControlStateNormal);
            // A plain image has no selection mark. Both branches set the hidden state, because the
            // slot may have held the other kind before.
            mark->setHidden(true);
        } else {
            const auto& asset = std::get<std::shared_ptr<platform::AlbumAsset>>(items[size_t(i)]);
            picture->setBackgroundImage(asset ? asset->thumbnail() : nullptr, platform::ControlStateNormal);
            mark->setHidden(false);
        }
        // Flags may be fewer than items; a missing one counts as not selected.
        const bool selected = size_t(i) < flags.size() && flags[size_t(i)];
        mark->setBackgroundImage(platform::Image::named(selected ? "qx_image_yxz.png" : "qx_image_wxz.png"),
                                 platform::ControlStateNormal);
    }
}
