/*
 * Checks that a page control keeps its current page within the page count, and that a tap tells
 * its targets only when it changes the page.
 */
#include "platform/ui/PageControl.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(PageControlTest, ThePageStaysWithinThePages)
{
    auto dots = std::make_shared<PageControl>(Rect(0, 0, 100, 37));
    dots->setCurrentPage(3);
    EXPECT_EQ(dots->currentPage(), 0); // no pages yet
    dots->setNumberOfPages(5);
    dots->setCurrentPage(3);
    EXPECT_EQ(dots->currentPage(), 3);
    // Shrinking from 5 pages to 2 pulls page 3 back to the last index, 1.
    dots->setNumberOfPages(2);
    EXPECT_EQ(dots->currentPage(), 1);
    dots->setCurrentPage(-1);
    EXPECT_EQ(dots->currentPage(), 0);
    EXPECT_EQ(PageControl::sizeForNumberOfPages(3), (Size{39, 37}));
}

TEST(PageControlTest, ATapOnEitherHalfStepsOnePage)
{
    auto dots = std::make_shared<PageControl>(Rect(0, 0, 100, 37));
    dots->setNumberOfPages(3);
    std::vector<int> pages;
    dots->addTarget(nullptr, [&](Control& c) { pages.push_back(static_cast<PageControl&>(c).currentPage()); }, ValueChanged);
    // The control is 100 wide, so 80 lies in the right half and steps forward, 10 in the left half
    // and steps back: 0 to 1, 2, no change, then 1.
    auto tap = [&](double x) {
        dots->touchBegan({x, 10});
        dots->touchEnded({x, 10});
    };
    tap(80);
    tap(80);
    tap(80); // already on the last page: nothing to send
    tap(10);
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 1}));
}

} // namespace
