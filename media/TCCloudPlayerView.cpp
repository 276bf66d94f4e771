/*
 * Moves a mask into the player's own view tree, sets its depth from the position asked for, then
 * passes it on for presenting; a null mask changes nothing.
 */
#include "media/TCCloudPlayerView.h"

void TCCloudPlayerView::showMaskAt(const std::shared_ptr<platform::View>& mask, int position)
{
    if (!mask)
        return;
    auto keep = shared_from_this();
    mask->removeFromSuperview();
    addSubview(mask);
    adoptSubview(mask);
    switch (position) {
    case 0: bringSubviewToFront(*mask); break;
    case 1: sendSubviewToBack(*mask); break;
    case 2:
        if (bottomBar())
            insertSubviewBelowSubview(mask, *bottomBar());
        break;
    default: break;
    }
    presentMask(mask);
}
