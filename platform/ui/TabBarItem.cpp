/*
 * Makes a tab's item and stores later edits to it; an edit is stored before the bar's hook runs,
 * so a bar that redraws reads the new value.
 */
#include "platform/ui/TabBarItem.h"

namespace platform {

std::shared_ptr<TabBarItem> TabBarItem::initWithTitleImageTag(std::string title, std::shared_ptr<Image> image, int tag)
{
    auto item = std::make_shared<TabBarItem>();
    item->title_ = std::move(title);
    item->image_ = std::move(image);
    item->tag_ = tag;
    return item;
}

void TabBarItem::setTitle(std::string title)
{
    title_ = std::move(title);
    changed();
}

void TabBarItem::setImage(std::shared_ptr<Image> image)
{
    image_ = std::move(image);
    changed();
}

void TabBarItem::setBadgeValue(std::string badgeValue)
{
    badgeValue_ = std::move(badgeValue);
    changed();
}

void TabBarItem::changed()
{
    // With no bar holding the item, the change is just stored.
    if (onChange_)
        onChange_();
}

} // namespace platform
