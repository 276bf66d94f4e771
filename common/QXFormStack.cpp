/*
 * Keeps rows and their optional panels in the order added and computes every frame from top to
 * bottom on each layout.
 */
#include "common/QXFormStack.h"

namespace {

constexpr double kStackRowHeight = 40;
constexpr double kRowGap = 10;
constexpr double kStackBottom = 40;

} // namespace

void QXFormStack::add(std::shared_ptr<platform::View> row, std::shared_ptr<platform::View> panel,
                      std::function<double()> panelHeight)
{
    entries_.push_back({std::move(row), std::move(panel), std::move(panelHeight)});
}

double QXFormStack::layout(double top, double width) const
{
    double y = top;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (i > 0)
            y += kRowGap;
        entry.row->setFrame(platform::Rect(10, y, width - 20, kStackRowHeight));
        y += kStackRowHeight;
        if (!entry.panel)
            continue;
        // The height is asked for anew each time, so a changed value shows only after another
        // layout.
        const double height = entry.panelHeight ? entry.panelHeight() : 0;
        entry.panel->setHidden(height <= 0);
        if (height > 0) {
            entry.panel->setFrame(platform::Rect(0, y, width, height));
            y += height;
        }
    }
    // With top 100, one row and a 60-point panel: row 100 to 140, panel to 200, result 240.
    return y + kStackBottom;
}
