/*
 * Builds bar items around a view or around a title and action, and runs that action on request.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/View.h"

namespace platform {

std::shared_ptr<BarButtonItem> BarButtonItem::initWithCustomView(std::shared_ptr<View> view)
{
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::initWithTitleStyleTargetAction(std::string title, Style style,
                                                                             const void* target, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->style_ = style;
    // Kept as a plain pointer: the item doesn't own it, and sendAction doesn't go through it.
    item->target_ = target;
    item->action_ = std::move(action);
    return item;
}

void BarButtonItem::sendAction()
{
    // A custom view item has no action, so nothing happens for it.
    if (enabled_ && action_)
        action_(*this);
}

} // namespace platform
