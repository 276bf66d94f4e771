/*
 * Holds a page count and a current index clamped to it; a touch ending inside the bounds steps the
 * index by one.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace platform {

PageControl::PageControl(Rect frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages)
{
    numberOfPages_ = std::max(0, pages);
    // Fits the old index to the new count: index 4 with 3 pages becomes 2.
    setCurrentPage(currentPage_);
}

void PageControl::setCurrentPage(int page) { currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1)); }

Size PageControl::sizeForNumberOfPages(int pages)
{
    if (pages <= 0)
        return {0, 37};
    // Three pages give 7 * 3 + 9 * 2 = 39 points.
    return {7.0 * pages + 9.0 * (pages - 1), 37};
}

void PageControl::endTracking(Point local)
{
    if (!bounds().contains(local))
        return;
    const int before = currentPage_;
    setCurrentPage(local.x < bounds().midX() ? currentPage_ - 1 : currentPage_ + 1);
    // At either end the clamp undoes the step, so nothing is sent.
    if (currentPage_ != before)
        sendActionsForControlEvents(ValueChanged);
}

void PageControl::describe(std::vector<std::string>& properties) const
{
    properties.push_back("page=" + std::to_string(currentPage_) + "/" + std::to_string(numberOfPages_));
    Control::describe(properties);
}

} // namespace platform
