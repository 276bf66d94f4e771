#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Label;
}
class TCBarrageItem;

// The view of one bullet comment: its text in a random size (12 to 16) and colour, on a light
// rounded plate with a thin black border.
class TCBarrageItemView : public platform::View {
public:
    static std::shared_ptr<TCBarrageItemView> initWith(std::shared_ptr<TCBarrageItem> item);

    const std::shared_ptr<TCBarrageItem>& item() const { return item_; }
    const std::shared_ptr<platform::Label>& label() const { return label_; }
    // The text's box in a box of unlimited width and the height given, each side truncated to
    // whole points and grown by 8.
    platform::Size textSizeIn(platform::Size box) const;

    void layoutSubviews() override;
    std::string typeName() const override { return "TCBarrageItemView"; }

private:
    std::shared_ptr<TCBarrageItem> item_;
    std::shared_ptr<platform::Label> label_;
};
