/*
 * Moves a view onto its window turned a quarter, and later undoes it from the parent, index and
 * frame that enter() saved, so leave() needs an earlier enter().
 */
#include "platform/ui/FullScreenTurn.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <numbers>

namespace platform {

void FullScreenTurn::enter(View& view)
{
    auto keep = view.shared_from_this();
    auto parent = view.superview();
    superview_ = parent;
    frame_ = view.frame();
    if (parent) {
        const auto& siblings = parent->subviews();
        index_ = size_t(std::find(siblings.begin(), siblings.end(), keep) - siblings.begin());
    }
    View* host = view.window();
    if (host && host != parent.get())
        host->addSubview(keep);
    const Rect area = host ? host->bounds() : parent ? parent->bounds() : view.frame();
    view.setTransform(AffineTransform::identity());
    // Swaps width and height about the area's centre: 375 x 667 gives (-146, 146, 667, 375), which
    // the quarter turn makes fill it.
    view.setFrame(Rect(area.midX() - area.height() / 2, area.midY() - area.width() / 2, area.height(), area.width()));
    view.setTransform(AffineTransform::makeRotation(std::numbers::pi / 2));
    view.layoutIfNeeded();
}

void FullScreenTurn::leave(View& view)
{
    auto keep = view.shared_from_this();
    view.setTransform(AffineTransform::identity());
    // With the old parent gone, the view stays where it is; the index is clamped in case siblings
    // have left.
    if (auto parent = superview_.lock(); parent && parent != view.superview()) {
        view.removeFromSuperview();
        parent->insertSubviewAtIndex(keep, std::min(index_, parent->subviews().size()));
    }
    view.setFrame(frame_);
    view.layoutIfNeeded();
}

} // namespace platform
