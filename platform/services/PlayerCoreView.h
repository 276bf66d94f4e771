#pragma once

#include "platform/av/PlaybackEngine.h"
#include "platform/services/PlayerCoreItem.h"
#include "platform/ui/FullScreenTurn.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class PlayerEngineDelegate;
class PlayerEventHandler;
class PlayerLayer;
class PlayerMessageLabel;
class Timer;

// The cloud player core's player view: it plays a resource's items (http, https or local files,
// see PlaybackEngine) with its picture at the back, and over it the control view and the bottom
// bar of the types registered with PlayerCore, then any masks shown later. Those sub-views hear
// every update, in the order they were added, after the engine delegate has heard the event.
// The bar slides in and out (hiding by itself after a delay, not while a seek drag runs); the
// view turns to full screen and back over 0.25 s, following the device unless the screen is
// locked. A source that cannot be played leaves the failure text over the picture, as the
// lesson cloud's player shows it ("视频加载失败" with the code), until another item starts.
// Player views of the app's own kind derive from this and are made with create<T>().
// Main thread only.
class PlayerCoreView : public View, public PlaybackEngineListener {
public:
    enum State : int {
        Idle = 0,
        Preparing = 1,
        Buffering = 2,
        Playing = 3,
        Paused = 4,
        PausedAtLimit = 5,
        Stopped = 6,
    };

    template <class T = PlayerCoreView>
    static std::shared_ptr<T> create(Rect frame)
    {
        auto view = std::make_shared<T>(frame);
        view->setUp();
        return view;
    }
    explicit PlayerCoreView(Rect frame);
    ~PlayerCoreView() override;

    // Settings.
    std::shared_ptr<PlayerEngineDelegate> engineDelegate() const { return engineDelegate_.lock(); }
    void setEngineDelegate(std::weak_ptr<PlayerEngineDelegate> delegate) { engineDelegate_ = std::move(delegate); }
    // Downloads stay in the cache for the next play (on by default).
    bool isCaching() const { return caching_; }
    void setCaching(bool caching) { caching_ = caching; }
    // The cache is emptied whenever playback stops (off by default).
    bool clearsPlayCache() const { return clearPlayCache_; }
    void setClearPlayCache(bool clear) { clearPlayCache_ = clear; }
    const std::shared_ptr<PlayerEventHandler>& actionHandler() const { return actionHandler_; }
    void setActionHandler(std::shared_ptr<PlayerEventHandler> handler) { actionHandler_ = std::move(handler); }
    bool isScreenLocked() const { return screenLocked_; }
    void setScreenLocked(bool locked) { screenLocked_ = locked; }

    // Playing. An index beyond the resource's items plays nothing and keeps the current resource.
    void playResource(const std::shared_ptr<PlayerCoreResource>& resource, size_t index, int64_t startSecond);
    // Another item (another quality): the resource stays.
    void playItem(const std::shared_ptr<PlayerCoreItem>& item, int64_t startSecond);
    void playOrPause();
    void stop();
    int64_t currentTime() const;
    // 0 until the item is measured.
    int64_t duration() const;
    void startSeek();
    // Seeks; the drag mark goes half a second later.
    void stopSeek(int64_t second);
    void seekTo(int64_t second);
    int state() const { return state_; }
    bool isPlaying() const { return state_ == Playing; }
    bool isBuffering() const { return state_ == Idle || state_ == Preparing || state_ == Buffering || state_ == Stopped; }
    bool isSeeking() const { return seeking_; }
    const std::shared_ptr<PlayerCoreItem>& playingItem() const { return playingItem_; }
    const std::shared_ptr<PlayerCoreResource>& currentResource() const { return currentResource_; }

    bool isFullScreen() const { return fullScreen_; }
    bool isRotating() const { return rotating_; }
    void toggleFullScreen();
    // Hidden: slides the bar in and hides it after the delay (5 s for 0 or less). Shown: slides
    // it out. A pending hide is cancelled first.
    void autoShowOrHideBottomBar(double delay);
    bool isBottomBarShowing() const { return barShowing_; }

    virtual void showMask(const std::shared_ptr<View>& mask);
    void removeMask(const std::shared_ptr<View>& mask);

    const std::shared_ptr<View>& controlView() const { return controlView_; }
    const std::shared_ptr<View>& bottomBar() const { return bottomBar_; }
    // The control view, the bottom bar and the shown masks, in the order they were added.
    const std::vector<std::shared_ptr<View>>& playerSubviews() const { return subviews_; }
    const std::shared_ptr<PlayerLayer>& playerLayer() const { return playerLayer_; }
    // The failure text; hidden while nothing has failed.
    const std::shared_ptr<PlayerMessageLabel>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<PlaybackEngine>& engine() const { return engine_; }

    // Where the core keeps downloads.
    static std::string cacheFolder();

    void layoutSubviews() override;
    std::string typeName() const override { return "PlayerCoreView"; }
    void describe(std::vector<std::string>& properties) const override;

protected:
    // Lists a view (already added as a subview) among the sub-views that hear the updates and
    // makes this view its player.
    void adoptSubview(const std::shared_ptr<View>& view);
    // Runs a shown mask's layout pass, reload and show animation.
    void presentMask(const std::shared_ptr<View>& mask);

private:
    void setUp();
    std::shared_ptr<PlayerCoreView> self() { return std::static_pointer_cast<PlayerCoreView>(shared_from_this()); }
    void startItem(const std::shared_ptr<PlayerCoreItem>& item, int64_t startSecond, bool reset);
    void setState(State state);
    template <class Update>
    void sendUpdate(Update update);
    void placeBottomBar();
    void slideBottomBar(bool show);
    void scheduleHide(double delay);
    void cancelHide();
    void turnToFullScreen(bool full);
    void rotationEnded();
    void followDevice();
    void emptyCacheIfAsked();

    void playbackLoaded(double fraction) override;
    void playbackReady() override;
    void playbackFailed(int code) override;
    void playbackTime(int64_t second) override;
    void playbackEnded() override;

    std::weak_ptr<PlayerEngineDelegate> engineDelegate_;
    std::shared_ptr<PlayerEventHandler> actionHandler_;
    bool caching_ = true;
    bool clearPlayCache_ = false;
    bool screenLocked_ = false;

    std::shared_ptr<PlaybackEngine> engine_;
    std::shared_ptr<PlayerLayer> playerLayer_;
    std::shared_ptr<PlayerMessageLabel> messageLabel_;
    std::shared_ptr<View> controlView_;
    std::shared_ptr<View> bottomBar_;
    std::vector<std::shared_ptr<View>> subviews_;

    std::shared_ptr<PlayerCoreResource> currentResource_;
    std::shared_ptr<PlayerCoreItem> playingItem_;
    int64_t startSecond_ = 0;
    State state_ = Idle;

    bool barShowing_ = true;
    bool seeking_ = false;
    std::shared_ptr<Timer> hideTimer_;
    std::shared_ptr<Timer> seekMarkTimer_;

    bool fullScreen_ = false;
    bool rotating_ = false;
    FullScreenTurn turn_;
};

} // namespace platform
