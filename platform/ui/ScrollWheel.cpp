/*
 * Turns wheel deltas into picker row steps or into a simulated drag on a scroll view. A turn walks
 * up from the hit view, and a picker met before any scroll view takes it; otherwise the chosen
 * scroll view goes through dragBegan, dragMoved and, when the wheel rests, dragEnded. One shared
 * record holds the drag under way, so at most one view is dragged by the wheel at a time.
 */
#include "platform/ui/ScrollWheel.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The scroll view the wheel drags, and when that drag ends.
struct WheelDrag {
    // Weak, so a pending drag doesn't keep a closed screen's view alive; rest() then finds null
    // and skips dragEnded.
    std::weak_ptr<ScrollView> view;
    Point direction;
    std::shared_ptr<Timer> rest;
};

WheelDrag& wheelDrag()
{
    static WheelDrag drag;
    return drag;
}

bool movesAlong(const ScrollView& view, bool horizontal)
{
    if (!view.isScrollEnabled() || !view.isUserInteractionEnabled() || view.isHidden())
        return false;
    const Point low = view.minimumContentOffset();
    const Point high = view.maximumContentOffset();
    return horizontal ? high.x > low.x : high.y > low.y;
}

std::shared_ptr<ScrollView> scrollViewUnder(const std::shared_ptr<View>& hit, bool horizontal)
{
    for (auto v = hit; v; v = v->superview()) {
        if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(v); scrollView && movesAlong(*scrollView, horizontal))
            return scrollView;
    }
    return nullptr;
}

double sign(double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; }

} // namespace

bool ScrollWheel::turn(View& root, Point point, Point delta)
{
    auto hit = root.hitTest(point);
    if (!hit || delta == Point{})
        return false;
    for (auto v = hit; v; v = v->superview()) {
        if (auto picker = std::dynamic_pointer_cast<PickerView>(v)) {
            if (delta.y == 0 || picker->numberOfComponents() <= 0)
                break;
            const Point local = picker->convertPointFromView(root.convertPointToView(point, nullptr), nullptr);
            const double width = picker->bounds().width() / picker->numberOfComponents();
            // With 3 components in 300 points, x = 250 gives 2; x = 300 would give 3 and is
            // clamped to 2.
            const int component = std::clamp(width > 0 ? int(local.x / width) : 0, 0, picker->numberOfComponents() - 1);
            // At least one row per turn: 0.3 of a row height rounds to 0 but still moves 1, and
            // -2.6 row heights moves -3.
            const int rows = int(sign(delta.y) * std::max(1.0, std::round(std::fabs(delta.y) / PickerView::kRowHeight)));
            return picker->turnTo(picker->selectedRowInComponent(component) + rows, component);
        }
        if (std::dynamic_pointer_cast<ScrollView>(v))
            break;
    }
    // A tie counts as horizontal, so {3, -3} goes sideways.
    const bool horizontal = delta.x != 0 && std::fabs(delta.x) >= std::fabs(delta.y);
    auto scrollView = scrollViewUnder(hit, horizontal);
    Point by = delta;
    if (!scrollView) {
        // A view that scrolls only the other way takes the wheel that way.
        scrollView = scrollViewUnder(hit, !horizontal);
        if (!scrollView)
            return false;
        by = horizontal ? Point{0, delta.x} : Point{delta.y, 0};
    } else {
        by = horizontal ? Point{delta.x, 0} : Point{0, delta.y};
    }
    auto& drag = wheelDrag();
    if (drag.view.lock() != scrollView) {
        // Must come before the new view is stored, because rest() clears the shared record.
        rest();
        if (!scrollView->dragBegan())
            return false;
        drag.view = scrollView;
    }
    drag.direction = {sign(by.x), sign(by.y)};
    const Point from = scrollView->contentOffset();
    const Point low = scrollView->minimumContentOffset();
    const Point high = scrollView->maximumContentOffset();
    // At offset 90 in a range of 0 to 100, a turn of 30 lands on 100.
    scrollView->dragMoved({std::clamp(from.x + by.x, low.x, high.x), std::clamp(from.y + by.y, low.y, high.y)});
    if (drag.rest)
        drag.rest->invalidate();
    // Each turn replaces the timer, so the drag ends only after a full pause.
    drag.rest = RunLoop::main().performAfterDelay(kRestSeconds, [] { rest(); });
    return true;
}

void ScrollWheel::rest()
{
    auto& drag = wheelDrag();
    auto view = drag.view.lock();
    const Point direction = drag.direction;
    if (drag.rest)
        drag.rest->invalidate();
    // Cleared before dragEnded, whose delegate callbacks may come back here and must find no drag
    // left to end.
    drag = WheelDrag{};
    if (view && view->isDragging())
        view->dragEnded(direction);
}

} // namespace platform
