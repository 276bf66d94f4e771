/*
 * Draws a list of named items as fixed-height lines and reports which one's button was pressed. It
 * doesn't change the list itself: the owner removes the item in onRemove and calls setItems again,
 * which rebuilds all lines.
 */
#include "common/QXRemovableLines.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/ui/Button.h"

void QXRemovableLines::setItems(const platform::Json& items)
{
    // Iterates over a copy, since removing a view changes the subview list being walked.
    for (auto& view : std::vector(subviews()))
        view->removeFromSuperview();
    // Anything but an array counts as empty, so height() becomes 0.
    count_ = items.is_array() ? items.size() : 0;
    const double W = frame().width();
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    for (size_t i = 0; i < count_; ++i) {
        const double y = kLineHeight * double(i);
        const int offset = static_cast<int>(i);
        auto name = QXMakeView::label(platform::Rect(10, y + 10, W - 80, 20), 15, QXData::readStr("555555"));
        name->setText(platform::stringValue(platform::valueForKey(items[i], "name")));
        name->setTag(tags_.name + offset);
        addSubview(name);

        auto remove = std::make_shared<platform::Button>(platform::Rect(W - 60, y, 60, kLineHeight));
        remove->setTag(tags_.button + offset);
        remove->setTitle("删除");
        remove->titleLabel()->setFont(platform::Font::systemFont(14));
        remove->setTitleColor(QXData::readStr("24C3BE"));
        remove->setTitleColor(QXData::readStr("198985"), platform::ControlStateHighlighted);
        // The index is fixed when the line is built, so it's valid only until the owner's list
        // changes.
        remove->addTarget(this, [weakSelf, i](platform::Control&) {
            auto self = std::static_pointer_cast<QXRemovableLines>(weakSelf.lock());
            if (self && self->onRemove)
                self->onRemove(i);
        }, platform::TouchUpInside);
        addSubview(remove);

        auto line = std::make_shared<platform::View>(platform::Rect(10, y + kLineHeight - 0.5, W - 20, 0.5));
        line->setBackgroundColor(QXData::readStr("CCCCCC"));
        line->setTag(tags_.line + offset);
        addSubview(line);
    }
}
