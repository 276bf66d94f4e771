#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

// The chosen labels of a form as chips under the hint "点击标签删除": four to a line, each a
// quarter of the width less the gaps, 25 points high, showing the item's "name" in 24C3BE on a
// 24C3BE border. A tap on a chip asks to remove that item; the form then hands the chips the
// list again. Chip i carries the tag kFirstChipTag + i.
class QXChips : public platform::View {
public:
    static constexpr int kFirstChipTag = 10000;

    explicit QXChips(platform::Rect frame);

    // Builds the chips of the items, in their order.
    void setItems(const platform::Json& items);
    // 60 points for the first line of chips and 40 for each further one; 0 without chips.
    double height() const { return heightFor(count_); }
    static double heightFor(size_t count);

    std::function<void(size_t index)> onRemove;

    std::string typeName() const override { return "QXChips"; }

private:
    size_t count_ = 0;
};
