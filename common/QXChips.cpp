/*
 * Lays out a form's labels as a grid of buttons, rebuilt from scratch on each setItems. The view
 * stores only the count, from which height() follows; the list stays with the owner, who learns of
 * a tap through onRemove by index.
 */
#include "common/QXChips.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/ui/Button.h"

namespace {

constexpr double kChipGap = 20;
constexpr double kFirstTop = 30;
constexpr double kLineStep = 35;
constexpr double kChipHeight = 25;

} // namespace

QXChips::QXChips(platform::Rect frame) : platform::View(frame)
{
    auto hint = QXMakeView::label(platform::Rect(10, 0, 120, 20), 12, QXData::readStr("888888"));
    hint->setText("点击标签删除");
    addSubview(hint);
}

// Four items give (4 - 1) / 4 = 0 further lines and 60 points, five give one and 100. Zero is
// handled first because count is unsigned and 0 - 1 would wrap round.
double QXChips::heightFor(size_t count) { return count == 0 ? 0 : 60 + 40 * double((count - 1) / 4); }

void QXChips::setItems(const platform::Json& items)
{
    // Walks a copy, since removing a view changes the list of subviews. The tag test spares the
    // hint.
    for (auto& view : std::vector(subviews())) {
        if (view->tag() >= kFirstChipTag)
            view->removeFromSuperview();
    }
    // Anything but an array counts as no items: the old chips go and the height becomes 0.
    count_ = items.is_array() ? items.size() : 0;
    // The 80 is two margins of 10 and three gaps of 20. A frame 320 wide gives chips of 60 at x
    // 10, 90, 170 and 250, the last ending at 310.
    const double width = (frame().width() - 80) / 4;
    const platform::Color color = QXData::readStr("24C3BE");
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    for (size_t i = 0; i < count_; ++i) {
        const platform::Rect chipFrame(10 + double(i % 4) * (width + kChipGap), kFirstTop + double(i / 4) * kLineStep, width,
                                       kChipHeight);
        auto chip = std::make_shared<platform::Button>(chipFrame);
        chip->setTag(kFirstChipTag + static_cast<int>(i));
        chip->setTitle(platform::stringValue(platform::valueForKey(items[i], "name")));
        chip->titleLabel()->setFont(platform::Font::systemFont(14));
        chip->setTitleColor(color);
        chip->layer().cornerRadius = 3;
        chip->layer().borderWidth = 0.5;
        chip->layer().borderColor = color;
        // The index is fixed when the chip is built, so it fits the owner's list only until that
        // list changes; setItems must follow every change.
        chip->addTarget(this, [weakSelf, i](platform::Control&) {
            auto self = std::static_pointer_cast<QXChips>(weakSelf.lock());
            if (self && self->onRemove)
                self->onRemove(i);
        }, platform::TouchUpInside);
        addSubview(chip);
    }
}
