#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

// The lower half of a publish form: picker rows, each followed by the panel that sums up its
// value once there is one (the place, the schedule, the limit, the chips, the lines). Laying
// out stacks them from a top: a row (inset 10, 40 high), its panel at full width when its height
// is above 0 (else hidden), 10 points, the next row; the form ends 40 points below the last.
class QXFormStack {
public:
    // panelHeight 0 hides the panel; a row without a panel gives none.
    void add(std::shared_ptr<platform::View> row, std::shared_ptr<platform::View> panel = nullptr,
             std::function<double()> panelHeight = {});

    // Places everything from y and returns the form's content height.
    double layout(double top, double width) const;

private:
    struct Entry {
        std::shared_ptr<platform::View> row;
        std::shared_ptr<platform::View> panel;
        std::function<double()> panelHeight;
    };
    std::vector<Entry> entries_;
};
