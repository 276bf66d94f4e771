#pragma once

#include <cstdint>

namespace platform {

class PlayerCoreView;

// What the cloud player core tells the screen that plays, before its sub-views hear it. Every
// callback is optional.
class PlayerEngineDelegate {
public:
    virtual ~PlayerEngineDelegate() = default;

    virtual void engineResourceReady(PlayerCoreView& player) {}
    virtual void engineWillBuffer(PlayerCoreView& player) {}
    // Whether playback may start now; false leaves the item paused (state 4).
    virtual bool engineWillPlay(PlayerCoreView& player) { return true; }
    virtual void engineBufferingProgress(PlayerCoreView& player, double fraction) {}
    virtual void engineFailed(PlayerCoreView& player, int code) {}
    virtual void engineCurrentTime(PlayerCoreView& player, int64_t second) {}
    virtual void enginePlayOver(PlayerCoreView& player) {}
    virtual void engineStateChanged(PlayerCoreView& player, int state) {}
    virtual void engineNetworkStateChanged(PlayerCoreView& player, int state) {}
};

} // namespace platform
