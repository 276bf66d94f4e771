#pragma once

#include "platform/ui/Control.h"

#include <optional>

namespace platform {

// The row of dots under a banner or gallery. A tap on either half moves one page that way and
// sends ValueChanged; setting the page from code sends nothing.
class PageControl : public Control {
public:
    explicit PageControl(Rect frame = {});

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int pages);
    // Always within 0 ... numberOfPages - 1 (0 without pages).
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }
    std::optional<Color> pageIndicatorTintColor() const { return pageTint_; }
    void setPageIndicatorTintColor(std::optional<Color> color) { pageTint_ = color; }
    std::optional<Color> currentPageIndicatorTintColor() const { return currentPageTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> color) { currentPageTint_ = color; }

    // Dots of 7 points, 9 apart, in a 37-point-high strip.
    static Size sizeForNumberOfPages(int pages);
    Size sizeThatFits(Size size) const override { return sizeForNumberOfPages(numberOfPages_); }

    std::string typeName() const override { return "PageControl"; }
    void describe(std::vector<std::string>& properties) const override;

protected:
    void endTracking(Point local) override;

private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    bool hidesForSinglePage_ = false;
    std::optional<Color> pageTint_;
    std::optional<Color> currentPageTint_;
};

} // namespace platform
