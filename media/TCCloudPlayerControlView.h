#pragma once

#include "platform/ui/View.h"

// The player's control layer (gestures, slider, quality choice), handed to the cloud player core
// at launch. Its controls are built with the player screens.
class TCCloudPlayerControlView : public platform::View {
public:
    using platform::View::View;
    std::string typeName() const override { return "TCCloudPlayerControlView"; }
};
