#pragma once

namespace platform {

class PlayerCoreView;

// An optional receiver of the core's playback events, held by the player view (at most one).
// Every event is optional. Clicks are not the core's: its control view reports them itself.
class PlayerEventHandler {
public:
    virtual ~PlayerEventHandler() = default;

    virtual void playerReady(PlayerCoreView& player) {}
    virtual void playerBegan(PlayerCoreView& player) {}
    virtual void playerFailed(PlayerCoreView& player, int code) {}
    virtual void playerEnded(PlayerCoreView& player) {}
    virtual void playerPaused(PlayerCoreView& player) {}
    virtual void playerBottomBarMoved(PlayerCoreView& player) {}
    virtual void playerFullScreenChanged(PlayerCoreView& player) {}
    virtual void playerBuffering(PlayerCoreView& player) {}
    virtual void playerNetworkChanged(PlayerCoreView& player, int state) {}
};

} // namespace platform
