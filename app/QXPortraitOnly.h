#pragma once

#include "platform/ui/InterfaceOrientation.h"

// A screen that stays portrait whatever the device does: every base screen, and the screens that
// derive from the platform's controller directly (the lesson player).
template <class Base>
class QXPortraitOnly : public Base {
public:
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return platform::InterfaceOrientationMaskPortrait; }
    platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override
    {
        return platform::InterfaceOrientation::Portrait;
    }
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const override
    {
        return orientation == platform::InterfaceOrientation::Portrait;
    }
};
