#pragma once

#include "platform/services/PlayerSubview.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform {
class Button;
class PlayerCoreView;
}
class TCBarrageItem;
class TCBarrageItemView;

// A bullet-comment overlay for the player: comments drift from right to left across the upper
// two thirds, each after its own delay; a close button at the top right takes the overlay away.
class TCBarrageView : public platform::View, public platform::PlayerMask {
public:
    static std::shared_ptr<TCBarrageView> initWithFrame(platform::Rect frame = {});
    explicit TCBarrageView(platform::Rect frame);

    const std::shared_ptr<platform::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
    // The comments waiting for their delay.
    const std::vector<std::shared_ptr<TCBarrageItemView>>& itemsView() const { return itemsView_; }

    void showBarrage(const std::shared_ptr<TCBarrageItem>& item);
    void showBarrageViewAfterDelay(const std::shared_ptr<TCBarrageItemView>& view);
    void showBarrageView(const std::shared_ptr<TCBarrageItemView>& view);
    void onClickClose();

    // Mask contract.
    void layoutInRect(platform::Rect rect) override;
    void reset() override { itemsView_.clear(); }
    void setPlayer(std::weak_ptr<platform::PlayerCoreView> player) override { player_ = std::move(player); }
    void reload() override {}

    void layoutSubviews() override;
    std::string typeName() const override { return "TCBarrageView"; }

private:
    void setUp();

    std::shared_ptr<platform::View> backgroundView_;
    std::shared_ptr<platform::View> contentView_;
    std::shared_ptr<platform::Button> closeButton_;
    std::vector<std::shared_ptr<TCBarrageItemView>> itemsView_;
    std::weak_ptr<platform::PlayerCoreView> player_;
};
