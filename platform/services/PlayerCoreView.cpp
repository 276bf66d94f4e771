/*
 * Drives a PlaybackEngine and passes what it reports to the engine delegate, the sub-views and the
 * action handler. Calls such as playResource() lead to startItem(), which loads the item; the
 * engine then answers through the playback...() callbacks, and setState() announces each change of
 * state. The registered views and the masks share one list, subviews_, which sendUpdate() walks.
 * An object must be made with create(), because setUp() makes the engine and the layers that
 * nearly every other method uses. Timers and animation completions hold the view weakly, so a
 * pending one does not keep it alive.
 */
#include "platform/services/PlayerCoreView.h"

#include "platform/av/PlayerLayer.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PlayerCore.h"
#include "platform/services/PlayerEngineDelegate.h"
#include "platform/services/PlayerEventHandler.h"
#include "platform/services/PlayerMessageLabel.h"
#include "platform/services/PlayerSubview.h"
#include "platform/ui/Device.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// All four are in seconds.
constexpr double kBarSlide = 0.1;
constexpr double kRotation = 0.25;
constexpr double kDefaultHideDelay = 5;
constexpr double kSeekMarkDelay = 0.5;

// A cast across to an unrelated base: it gives null for a null view as well as for a view that
// does not implement PlayerSubview.
PlayerSubview* contractOf(const std::shared_ptr<View>& view) { return dynamic_cast<PlayerSubview*>(view.get()); }

} // namespace

PlayerCoreView::PlayerCoreView(Rect frame) : View(frame)
{
    setBackgroundColor(Color::blackColor());
    // A hidden bottom bar is parked just below the bounds, so without clipping it would stay
    // visible there.
    setClipsToBounds(true);
}

// Unloads the engine directly instead of calling stop(): that goes through setState(), which needs
// shared_from_this(), and this throws once the last owner is gone.
PlayerCoreView::~PlayerCoreView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    cancelHide();
    if (seekMarkTimer_)
        seekMarkTimer_->invalidate();
    engine_->unload();
    emptyCacheIfAsked();
}

std::string PlayerCoreView::cacheFolder() { return FileManager::stringByAppendingPathComponent(Paths::caches(), "PlayerCache"); }

// Kept apart from the constructor because self() works only when a shared_ptr already owns the
// view, which create() sees to.
void PlayerCoreView::setUp()
{
    engine_ = PlaybackEngine::create(self());
    playerLayer_ = PlayerLayer::layerWithEngine(engine_);
    playerLayer_->frame = bounds();
    layer().addSublayer(playerLayer_);
    // Under the control layer, which is clear where the text shows.
    messageLabel_ = std::make_shared<PlayerMessageLabel>();
    addSubview(messageLabel_);

    // Views that do not fulfil the contract stay out.
    auto& core = PlayerCore::shared();
    auto accept = [this](std::shared_ptr<View> view) -> std::shared_ptr<View> {
        if (!view)
            return nullptr;
        if (!contractOf(view)) {
            log("player core: " + view->typeName() + " is not a player sub-view");
            return nullptr;
        }
        addSubview(view);
        adoptSubview(view);
        return view;
    };
    // The order counts: the control view is listed before the bottom bar, so it lies beneath it
    // and hears each update first.
    controlView_ = accept(core.makeControlView());
    bottomBar_ = accept(core.makeBottomBar());

    // The block holds the view weakly, so being registered does not keep it alive; the destructor
    // takes the observer out.
    NotificationCenter::defaultCenter().addObserver(this, Device::orientationDidChangeNotification,
                                                    [weak = std::weak_ptr<PlayerCoreView>(self())](const Notification&) {
                                                        if (auto view = weak.lock())
                                                            view->followDevice();
                                                    });
    // The frame is known from the start: the sub-views take their places at once.
    setNeedsLayout();
    layoutIfNeeded();
}

void PlayerCoreView::adoptSubview(const std::shared_ptr<View>& view)
{
    auto* contract = contractOf(view);
    if (!contract)
        return;
    // A view adopted again is moved to the end of the list rather than listed twice, which would
    // send it each update twice.
    std::erase(subviews_, view);
    subviews_.push_back(view);
    contract->setPlayer(self());
}

template <class Update>
void PlayerCoreView::sendUpdate(Update update)
{
    // A sub-view may show or remove a mask, or drop the last reference to the player, while it
    // handles an update. The loop therefore walks a copy of the list and holds the player until
    // the end.
    auto keep = self();
    const auto listed = subviews_;
    for (const auto& view : listed) {
        if (auto* contract = contractOf(view))
            update(*contract);
    }
}

void PlayerCoreView::layoutSubviews()
{
    playerLayer_->frame = bounds();
    const Rect b = bounds();
    // In bounds of 320 by 180 at the origin, the label gets x 10, y 80, width 300 and height 20.
    // The max() keeps the width from going negative in a view narrower than 20.
    messageLabel_->setFrame(Rect(10, b.midY() - 10, std::max(0.0, b.width() - 20), 20));
    const auto listed = subviews_;
    // There is no null check because adoptSubview() lists only views that pass the cast.
    for (const auto& view : listed)
        contractOf(view)->layoutInRect(bounds());
    // The loop has just put the bar in its shown place, so a hidden bar must be moved down again.
    placeBottomBar();
}

void PlayerCoreView::describe(std::vector<std::string>& properties) const
{
    properties.push_back("state=" + std::to_string(state_));
    if (fullScreen_)
        properties.push_back("fullScreen");
}

// Playing.

void PlayerCoreView::playResource(const std::shared_ptr<PlayerCoreResource>& resource, size_t index, int64_t startSecond)
{
    if (!resource || index >= resource->itemCount())
        return;
    // Set before the start, so a sub-view that is reset can already read the new resource.
    currentResource_ = resource;
    startItem(resource->itemAtIndex(index), startSecond, true);
}

void PlayerCoreView::playItem(const std::shared_ptr<PlayerCoreItem>& item, int64_t startSecond)
{
    if (item)
        startItem(item, startSecond, false);
}

// Starts loading an item; playback itself begins in playbackReady(). With reset, the sub-views go
// back to their initial state first; playItem() passes false, so a change of quality leaves them
// as they are.
void PlayerCoreView::startItem(const std::shared_ptr<PlayerCoreItem>& item, int64_t startSecond, bool reset)
{
    auto keep = self();
    // Passing through Stopped makes the change to Preparing a real one. If an item were replaced
    // while still Preparing, setState() would otherwise see the same state and tell nobody.
    if (state_ != Idle && state_ != Stopped) {
        engine_->unload();
        setState(Stopped);
    }
    playingItem_ = item;
    // A negative start counts as 0. The value waits here until playbackReady() seeks to it.
    startSecond_ = std::max<int64_t>(0, startSecond);
    messageLabel_->showMessage({});
    if (reset)
        sendUpdate([](PlayerSubview& s) { s.reset(); });
    setState(Preparing);
    if (auto delegate = engineDelegate())
        delegate->engineWillBuffer(*this);
    sendUpdate([](PlayerSubview& s) { s.updateOnWillBuffer(); });
    // Loading comes last, so the delegate and the sub-views know of the buffering before the
    // engine gets the address.
    engine_->load(item->url(), caching_ ? cacheFolder() : std::string());
}

// Toggles between Playing and Paused. In the other states it starts the current item again from 0,
// except at the limit, and with no item it just stops.
void PlayerCoreView::playOrPause()
{
    switch (state_) {
    case Playing:
        engine_->pause();
        setState(Paused);
        return;
    case Paused:
        engine_->play();
        setState(Playing);
        return;
    case PausedAtLimit:
        // With a limit of 60, a press at second 60 does nothing. After a seek back to 30 the test
        // fails, and the item restarts from 0.
        if (playingItem_ && playingItem_->limitSeconds() > 0 && currentTime() >= int64_t(playingItem_->limitSeconds()))
            return;
        break;
    default:
        break;
    }
    if (playingItem_)
        startItem(playingItem_, 0, true);
    else
        stop();
}

void PlayerCoreView::stop()
{
    engine_->unload();
    setState(Stopped);
    emptyCacheIfAsked();
}

int64_t PlayerCoreView::currentTime() const { return engine_->currentTime(); }

int64_t PlayerCoreView::duration() const { return engine_->duration(); }

void PlayerCoreView::startSeek()
{
    seeking_ = true;
    // The timer of an earlier seek would otherwise clear the mark in the middle of this drag.
    if (seekMarkTimer_) {
        seekMarkTimer_->invalidate();
        seekMarkTimer_.reset();
    }
}

void PlayerCoreView::stopSeek(int64_t second)
{
    seekTo(second);
    // Each seek gets its full half second: after calls at 0 s and 0.3 s the mark goes at 0.8 s,
    // not at 0.5 s.
    if (seekMarkTimer_)
        seekMarkTimer_->invalidate();
    seekMarkTimer_ = RunLoop::main().performAfterDelay(kSeekMarkDelay, [weak = std::weak_ptr<PlayerCoreView>(self())] {
        if (auto view = weak.lock()) {
            view->seeking_ = false;
            view->seekMarkTimer_.reset();
        }
    });
}

void PlayerCoreView::seekTo(int64_t second) { engine_->seek(second); }

void PlayerCoreView::setState(State state)
{
    if (state == state_)
        return;
    auto keep = self();
    // Stored before anyone is told, so callbacks that read state() see the new value. The delegate
    // hears first, then the sub-views, then the action handler.
    state_ = state;
    if (auto delegate = engineDelegate())
        delegate->engineStateChanged(*this, state);
    sendUpdate([state](PlayerSubview& s) { s.updateOnStateChanged(state); });
    if (actionHandler_) {
        // Resuming after a pause also counts as beginning, and the stop at the limit is reported
        // as an ordinary pause.
        if (state == Playing)
            actionHandler_->playerBegan(*this);
        else if (state == Paused || state == PausedAtLimit)
            actionHandler_->playerPaused(*this);
    }
    // The bar is showing here, so this call slides it out at once; the delay is used only when a
    // hidden bar is brought in.
    if (state == Playing && barShowing_)
        autoShowOrHideBottomBar(kDefaultHideDelay);
}

// The engine's events: the delegate first, then the sub-views.

void PlayerCoreView::playbackLoaded(double fraction)
{
    if (auto delegate = engineDelegate())
        delegate->engineBufferingProgress(*this, fraction);
    sendUpdate([fraction](PlayerSubview& s) { s.updateOnBufferingProgress(fraction); });
}

void PlayerCoreView::playbackReady()
{
    auto keep = self();
    auto delegate = engineDelegate();
    if (delegate)
        delegate->engineResourceReady(*this);
    // Without a delegate the item starts. If the delegate refuses, the item still seeks to its
    // start second and ends up Paused, so playOrPause() can resume it from there.
    const bool mayStart = delegate ? delegate->engineWillPlay(*this) : true;
    engine_->seek(startSecond_);
    sendUpdate([](PlayerSubview& s) { s.updateOnWillPlay(); });
    if (actionHandler_)
        actionHandler_->playerReady(*this);
    if (mayStart)
        engine_->play();
    setState(mayStart ? Playing : Paused);
}

void PlayerCoreView::playbackFailed(int code)
{
    auto keep = self();
    // The text stays until startItem() clears it. The item is kept too, so playOrPause() tries it
    // again from 0.
    messageLabel_->showMessage(PlayerMessageLabel::failureText(code));
    if (auto delegate = engineDelegate())
        delegate->engineFailed(*this, code);
    sendUpdate([code](PlayerSubview& s) { s.updateOnFailed(code); });
    if (actionHandler_)
        actionHandler_->playerFailed(*this, code);
    setState(Stopped);
}

void PlayerCoreView::playbackTime(int64_t second)
{
    auto keep = self();
    if (auto delegate = engineDelegate())
        delegate->engineCurrentTime(*this, second);
    // With a limit of 60, second 59 plays on and second 60 pauses. The cast keeps the comparison
    // signed, and the state test stops later reports from pausing again.
    if (playingItem_ && playingItem_->limitSeconds() > 0 && second >= int64_t(playingItem_->limitSeconds()) &&
        state_ == Playing) {
        engine_->pause();
        setState(PausedAtLimit);
    }
    // A finger on the slider, or a seek not landed yet, owns the shown time.
    if (!seeking_)
        sendUpdate([second](PlayerSubview& s) { s.updateOnCurrentTime(second); });
}

void PlayerCoreView::playbackEnded()
{
    auto keep = self();
    // An item held at its limit has not finished. Going on would turn the state into Stopped, and
    // playOrPause() would then restart the item.
    if (state_ == PausedAtLimit)
        return;
    if (auto delegate = engineDelegate())
        delegate->enginePlayOver(*this);
    sendUpdate([](PlayerSubview& s) { s.updateOnPlayOver(); });
    if (actionHandler_)
        actionHandler_->playerEnded(*this);
    setState(Stopped);
}

// The bottom bar.

void PlayerCoreView::placeBottomBar()
{
    if (!bottomBar_)
        return;
    // Laying the bar out anew each time starts from its shown place, so repeated calls do not add
    // up the shift below.
    contractOf(bottomBar_)->layoutInRect(bounds());
    if (!barShowing_) {
        Rect frame = bottomBar_->frame();
        // A bar 40 high at y 140 in a view 180 high moves to y 180, just outside the clipped
        // bounds.
        frame.origin.y += frame.height();
        bottomBar_->setFrame(frame);
    }
}

void PlayerCoreView::slideBottomBar(bool show)
{
    // placeBottomBar() reads this flag to choose the bar's end position, so it is set before the
    // animation.
    barShowing_ = show;
    View::animate(kBarSlide, [this] { placeBottomBar(); },
                  [weak = std::weak_ptr<PlayerCoreView>(self())](bool) {
                      auto view = weak.lock();
                      if (view && view->actionHandler_)
                          view->actionHandler_->playerBottomBarMoved(*view);
                  });
}

void PlayerCoreView::autoShowOrHideBottomBar(double delay)
{
    cancelHide();
    if (barShowing_) {
        slideBottomBar(false);
        return;
    }
    slideBottomBar(true);
    scheduleHide(delay > 0 ? delay : kDefaultHideDelay);
}

void PlayerCoreView::scheduleHide(double delay)
{
    hideTimer_ = RunLoop::main().performAfterDelay(delay, [weak = std::weak_ptr<PlayerCoreView>(self()), delay] {
        auto view = weak.lock();
        if (!view)
            return;
        // Cleared before scheduleHide() may store a new timer; clearing it afterwards would lose
        // the timer that cancelHide() needs.
        view->hideTimer_.reset();
        // A drag on the slider keeps the bar: the hide comes a delay later.
        if (view->seeking_)
            view->scheduleHide(delay);
        else if (view->barShowing_)
            view->slideBottomBar(false);
    });
}

void PlayerCoreView::cancelHide()
{
    if (hideTimer_) {
        hideTimer_->invalidate();
        hideTimer_.reset();
    }
}

// Masks.

void PlayerCoreView::showMask(const std::shared_ptr<View>& mask)
{
    // A null mask and a view that is not a PlayerMask both end here.
    if (!dynamic_cast<PlayerMask*>(mask.get()))
        return;
    auto keep = self();
    mask->removeFromSuperview();
    addSubview(mask);
    adoptSubview(mask);
    presentMask(mask);
}

void PlayerCoreView::presentMask(const std::shared_ptr<View>& view)
{
    auto* mask = dynamic_cast<PlayerMask*>(view.get());
    if (!mask)
        return;
    mask->layoutInRect(bounds());
    mask->reload();
    // Showing has no completion, so the animation receives an empty function and must test it
    // before calling.
    if (mask->showAnimation())
        mask->showAnimation()(*view, *this, nullptr);
}

// The mask leaves the view and the list only when detach runs, so it still hears updates during
// its remove animation. Without an animation it goes at once.
void PlayerCoreView::removeMask(const std::shared_ptr<View>& view)
{
    // The player holds the mask until then; a mask that keeps its completion must not keep itself.
    auto detach = [weak = std::weak_ptr<PlayerCoreView>(self()), weakMask = std::weak_ptr<View>(view)] {
        // This lock keeps the mask alive through both removals, which may drop its last owners.
        auto mask = weakMask.lock();
        if (!mask)
            return;
        mask->removeFromSuperview();
        if (auto player = weak.lock())
            std::erase(player->subviews_, mask);
    };
    auto* mask = dynamic_cast<PlayerMask*>(view.get());
    if (mask && mask->removeAnimation())
        mask->removeAnimation()(*view, *this, detach);
    else
        detach();
}

// Full screen.

void PlayerCoreView::toggleFullScreen()
{
    // Toggles that come during a turn are dropped, not queued.
    if (rotating_ || screenLocked_)
        return;
    rotating_ = true;
    const bool full = !fullScreen_;
    // Flipped before the animation, so isFullScreen() already tells the goal during the turn; the
    // sub-views and the handler hear of it in rotationEnded().
    fullScreen_ = full;
    View::animate(kRotation, [this, full] { turnToFullScreen(full); },
                  [weak = std::weak_ptr<PlayerCoreView>(self())](bool) {
                      if (auto view = weak.lock())
                          view->rotationEnded();
                  });
}

void PlayerCoreView::turnToFullScreen(bool full)
{
    if (full)
        turn_.enter(*this);
    else
        turn_.leave(*this);
}

void PlayerCoreView::rotationEnded()
{
    rotating_ = false;
    const bool full = fullScreen_;
    sendUpdate([full](PlayerSubview& s) { s.updateOnFullScreenChanged(full); });
    if (actionHandler_)
        actionHandler_->playerFullScreenChanged(*this);
}

void PlayerCoreView::followDevice()
{
    const DeviceOrientation orientation = Device::current().orientation();
    const bool landscape = Device::isLandscape(orientation);
    const bool portrait = orientation == DeviceOrientation::Portrait;
    // An orientation that is neither landscape nor Portrait leaves the view as it is.
    if ((landscape && !fullScreen_) || (portrait && fullScreen_))
        toggleFullScreen();
}

void PlayerCoreView::emptyCacheIfAsked()
{
    // The folder is the same for all player views, so this also removes what others have cached.
    if (clearPlayCache_)
        FileManager::removeItem(cacheFolder());
}

} // namespace platform
