/*
 * Shows a list of items as a row of equal slots, each a button with a badge label over it. items_
 * and slots_ run in parallel, slot i showing item i, and rebuildSlots makes the slots anew when
 * the list is replaced. A tap goes from the button to setSelectedItem and then to onSelectItem; a
 * changed item calls the hook set on it, which refreshes its slot and lays out the bar. Those
 * hooks hold a raw pointer to the bar, so they are cleared before the items are let go.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

namespace {

// Also the least width of a badge, so that a short text gets a circle, the corner radius being
// half of this.
constexpr double kBadgeHeight = 18;

Color tabTint(bool selected) { return selected ? Color::rgb255(0, 122, 255) : Color::rgb255(146, 146, 146); }

} // namespace

TabBar::TabBar(Rect frame) : View(frame)
{
    setBackgroundColor(Color::rgb255(247, 247, 247));
    background_ = std::make_shared<ImageView>(bounds());
    indicator_ = std::make_shared<ImageView>();
    addSubview(background_);
    addSubview(indicator_);
}

TabBar::~TabBar()
{
    // Items may outlive the bar; they must not call back into it.
    for (const auto& item : items_)
        item->setOnChange({});
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items)
{
    // The old hooks hold slot indexes of the old list. An item that is in both lists gets a new
    // hook in rebuildSlots.
    for (const auto& item : items_)
        item->setOnChange({});
    items_ = std::move(items);
    // The selection survives if its item is in the new list; otherwise it is dropped without a
    // call to onSelectItem.
    if (selected_ && std::find(items_.begin(), items_.end(), selected_) == items_.end())
        selected_.reset();
    rebuildSlots();
}

// Does not call onSelectItem, so a selection made from code is not reported as a tap. Null clears
// the selection.
void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item)
{
    selected_ = item;
    for (size_t i = 0; i < slots_.size(); ++i)
        refreshSlot(i);
    layoutSubviews();
}

void TabBar::setFrame(Rect frame)
{
    View::setFrame(frame);
    layoutSubviews();
}

void TabBar::setBackgroundImage(std::shared_ptr<Image> image) { background_->setImage(std::move(image)); }

void TabBar::setSelectionIndicatorImage(std::shared_ptr<Image> image) { indicator_->setImage(std::move(image)); }

// Items are matched by address, not by content; one that is not in the bar gives null.
std::shared_ptr<Button> TabBar::buttonForItem(const TabBarItem& item) const
{
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == &item)
            return slots_[i].button;
    }
    return nullptr;
}

std::shared_ptr<Label> TabBar::badgeForItem(const TabBarItem& item) const
{
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == &item)
            return slots_[i].badge;
    }
    return nullptr;
}

void TabBar::rebuildSlots()
{
    for (const auto& slot : slots_) {
        slot.button->removeFromSuperview();
        slot.badge->removeFromSuperview();
    }
    slots_.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        Slot slot;
        slot.button = std::make_shared<Button>();
        slot.button->titleLabel()->setFont(Font::systemFont(12));
        std::weak_ptr<TabBarItem> weakItem = items_[i];
        slot.button->addTarget(this, [this, weakItem](Control&) {
            auto item = weakItem.lock();
            if (!item)
                return;
            // Selected first, so onSelectItem finds selectedItem already changed. A tap on the
            // selected slot is reported again.
            setSelectedItem(item);
            if (onSelectItem)
                onSelectItem(*this, *item);
        }, Control::TouchUpInside);
        slot.badge = std::make_shared<Label>();
        slot.badge->setBackgroundColor(Color::redColor());
        slot.badge->setTextColor(Color::whiteColor());
        slot.badge->setFont(Font::systemFont(12));
        slot.badge->setTextAlignment(TextAlignment::Center);
        slot.badge->layer().cornerRadius = kBadgeHeight / 2;
        slot.badge->setUserInteractionEnabled(false);
        addSubview(slot.button);
        addSubview(slot.badge);
        items_[i]->setOnChange([this, i] {
            refreshSlot(i);
            layoutSubviews();
        });
        // The slot must be in slots_ before refreshSlot runs, which ignores an index past the end.
        slots_.push_back(std::move(slot));
        refreshSlot(i);
    }
    layoutSubviews();
}

void TabBar::refreshSlot(size_t index)
{
    if (index >= slots_.size())
        return;
    const auto& item = *items_[index];
    const auto& slot = slots_[index];
    const bool selected = items_[index] == selected_;
    slot.button->setTitle(item.title(), ControlStateNormal);
    slot.button->setTitleColor(tabTint(selected), ControlStateNormal);
    slot.button->setImage(item.image(), ControlStateNormal);
    slot.badge->setText(item.badgeValue());
    slot.badge->setHidden(item.badgeValue().empty());
}

void TabBar::layoutSubviews()
{
    const Rect area = bounds();
    background_->setFrame(area);
    indicator_->setHidden(!selected_ || !indicator_->image());
    if (items_.empty())
        return;
    // A bar 320 wide with 4 items gives slots of 80, the third starting at 160.
    const double width = area.width() / double(items_.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Rect slotFrame(width * double(i), 0, width, area.height());
        slots_[i].button->setFrame(slotFrame);
        if (items_[i] == selected_)
            indicator_->setFrame(slotFrame);
        const double textWidth = TextMeasure::current().width(items_[i]->badgeValue(), slots_[i].badge->font());
        // A text 7 wide would need 17 and gets the least width of 18; one 20 wide gets 30. The
        // badge starts 8 to the right of the slot's centre.
        const double badgeWidth = std::max(kBadgeHeight, textWidth + 10);
        slots_[i].badge->setFrame(Rect(slotFrame.x() + width / 2 + 8, 3, badgeWidth, kBadgeHeight));
    }
}

} // namespace platform
