#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// The platform's tab bar: one slot per item, equally wide, each with its image and title and,
// when the item has one, a red badge at its upper right; the selection indicator image lies
// behind the selected slot and the background image behind everything. A tap on a slot selects
// its item and calls onSelectItem.
class TabBar : public View {
public:
    static constexpr double kHeight = 49;

    explicit TabBar(Rect frame = {});
    ~TabBar() override;

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    std::shared_ptr<TabBarItem> selectedItem() const { return selected_; }
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);

    std::shared_ptr<Image> backgroundImage() const { return background_->image(); }
    void setBackgroundImage(std::shared_ptr<Image> image);
    std::shared_ptr<Image> selectionIndicatorImage() const { return indicator_->image(); }
    void setSelectionIndicatorImage(std::shared_ptr<Image> image);

    std::function<void(TabBar&, TabBarItem&)> onSelectItem;

    // The slot's button and badge label of an item, for tests and the renderer.
    std::shared_ptr<Button> buttonForItem(const TabBarItem& item) const;
    std::shared_ptr<Label> badgeForItem(const TabBarItem& item) const;

    // The slots follow every change at once, so a finger finds them before any layout pass.
    void setFrame(Rect frame) override;
    void layoutSubviews() override;
    std::string typeName() const override { return "TabBar"; }

private:
    struct Slot {
        std::shared_ptr<Button> button;
        std::shared_ptr<Label> badge;
    };
    void rebuildSlots();
    void refreshSlot(size_t index);

    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<Slot> slots_;
    std::shared_ptr<TabBarItem> selected_;
    std::shared_ptr<ImageView> background_;
    std::shared_ptr<ImageView> indicator_;
};

} // namespace platform
