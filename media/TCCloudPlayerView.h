#pragma once

#include "platform/services/PlayerCoreView.h"

// A player view that places a mask where it is asked: 0 in front of everything, 1 behind
// everything, 2 just below the bottom bar (when there is one); anything else leaves it on top,
// where it was added. Its plain show mask is position 0. Made with PlayerCoreView::create.
class TCCloudPlayerView : public platform::PlayerCoreView {
public:
    using platform::PlayerCoreView::PlayerCoreView;

    void showMask(const std::shared_ptr<platform::View>& mask) override { showMaskAt(mask, 0); }
    void showMaskAt(const std::shared_ptr<platform::View>& mask, int position);

    std::string typeName() const override { return "TCCloudPlayerView"; }
};
