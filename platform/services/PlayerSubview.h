#pragma once

#include "platform/ui/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class PlayerCoreView;
class View;

// The contract every view the cloud player core puts over its picture fulfils: the control
// view, the bottom bar and the masks. The core lays each out in its own bounds, resets it when
// it starts an item of a resource, makes itself its player (held weakly) and sends it the
// updates, each of which is optional.
class PlayerSubview {
public:
    virtual ~PlayerSubview() = default;

    virtual void layoutInRect(Rect rect) = 0;
    virtual void reset() = 0;
    virtual void setPlayer(std::weak_ptr<PlayerCoreView> player) = 0;

    // Loading starts, or playing stalls for data.
    virtual void updateOnWillBuffer() {}
    // The item is ready to play.
    virtual void updateOnWillPlay() {}
    virtual void updateOnFailed(int code) {}
    // A PlayerCoreView::State.
    virtual void updateOnStateChanged(int state) {}
    virtual void updateOnNetworkStateChanged(int state) {}
    // Each second while an item plays.
    virtual void updateOnCurrentTime(int64_t second) {}
    // The loaded part of the item, 0 to 1.
    virtual void updateOnBufferingProgress(double fraction) {}
    virtual void updateOnPlayOver() {}
    virtual void updateOnFullScreenChanged(bool fullScreen) {}
};

// A view the core shows over everything else on demand (the quality chooser). The core reloads
// it after laying it out and runs its animations: show when it arrives, remove when it goes, the
// remove animation calling its completion when it ends, which takes the mask out. Either may be
// empty.
class PlayerMask : public PlayerSubview {
public:
    using Animation = std::function<void(View& mask, PlayerCoreView& player, std::function<void()> completion)>;

    virtual void reload() = 0;

    const Animation& showAnimation() const { return showAnimation_; }
    void setShowAnimation(Animation animation) { showAnimation_ = std::move(animation); }
    const Animation& removeAnimation() const { return removeAnimation_; }
    void setRemoveAnimation(Animation animation) { removeAnimation_ = std::move(animation); }

private:
    Animation showAnimation_;
    Animation removeAnimation_;
};

} // namespace platform
