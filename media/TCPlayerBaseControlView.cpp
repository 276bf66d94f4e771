/*
 * Builds the touch layer's subviews and recognizers and turns their callbacks into calls on the
 * player, the system volume and the dark overlay. A pan records its starting values when it
 * begins, picks one operation at its first move, and recomputes the result from those starting
 * values on each later move. Brightness and volume change while the finger moves, but a seek only
 * shows its target and reaches the player when the finger lifts. The player is held weakly, so
 * each use locks it first and copes with its absence. The player's update calls drive the spinner
 * and add or remove the full-screen gestures.
 */
#include "media/TCPlayerBaseControlView.h"

#include "media/TCPlayerActionHandler.h"
#include "platform/av/MusicPlayer.h"
#include "platform/foundation/Log.h"
#include "platform/services/PlayerCoreView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using platform::GestureRecognizer;

namespace {

constexpr double kSpinnerSide = 200;
constexpr double kTimeLabelY = 50;
constexpr double kTimeLabelSide = 32;
constexpr double kBarDelay = 5;

// Calls a member action of the view while it lives.
template <class T>
GestureRecognizer::Action actionOf(std::weak_ptr<T> weak, void (T::*method)(GestureRecognizer&))
{
    // The view owns the recognizer and the recognizer keeps this action, so a strong pointer here
    // would form a cycle and neither would be freed. Once the view is gone the action does
    // nothing.
    return [weak, method](GestureRecognizer& recognizer) {
        if (auto view = weak.lock())
            ((*view).*method)(recognizer);
    };
}

} // namespace

// One pan step is five times the screen scale: at scale 2 a step takes 10 points. Subviews and
// recognizers wait for setUp, because shared_from_this cannot be used inside a constructor.
TCPlayerBaseControlView::TCPlayerBaseControlView(platform::Rect frame)
    : platform::Control(frame), unitPixel_(platform::Screen::main().scale() * 5)
{
}

// Needs the view to be owned by a shared_ptr already, since the callbacks take weak pointers to
// it. The overlay is added first so that the spinner and the time label lie above it and are not
// dimmed with the picture.
void TCPlayerBaseControlView::setUp()
{
    brightnessView_ = std::make_shared<platform::View>(bounds());
    brightnessView_->setBackgroundColor(platform::Color::blackColor());
    brightnessView_->setAlpha(0);
    // The overlay covers the whole view, so it must not take the touches meant for the layer
    // itself.
    brightnessView_->setUserInteractionEnabled(false);
    addSubview(brightnessView_);

    indicatorView_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorViewStyle::WhiteLarge);
    indicatorView_->setFrame(platform::Rect(0, 0, kSpinnerSide, kSpinnerSide));
    indicatorView_->setHidesWhenStopped(true);
    addSubview(indicatorView_);

    timeLabel_ = std::make_shared<platform::Label>(platform::Rect(0, 0, kTimeLabelSide, kTimeLabelSide));
    timeLabel_->setFont(platform::Font::systemFont(14));
    timeLabel_->setTextColor(platform::Color::whiteColor());
    timeLabel_->setBackgroundColor(platform::Color::blackColor().withAlpha(0.5));
    timeLabel_->setTextAlignment(platform::TextAlignment::Center);
    timeLabel_->setCenter({bounds().width() / 2, kTimeLabelY});
    timeLabel_->setHidden(true);
    addSubview(timeLabel_);

    auto weak = weakSelf<TCPlayerBaseControlView>();
    tap_ = std::make_shared<platform::TapGestureRecognizer>();
    tap_->setNumberOfTapsRequired(1);
    tap_->setNumberOfTouchesRequired(1);
    tap_->addTarget(this, actionOf(weak, &TCPlayerBaseControlView::clickPlayView));
    addGestureRecognizer(tap_);

    pan_ = std::make_shared<platform::PanGestureRecognizer>();
    pan_->setMinimumNumberOfTouches(1);
    pan_->setMaximumNumberOfTouches(1);
    // As the pan's delegate, a subclass can refuse touches that it wants for another gesture.
    pan_->setDelegate(weakSelf<TCPlayerBaseControlView>());
    pan_->addTarget(this, actionOf(weak, &TCPlayerBaseControlView::playViewPanGestureAction));
    addGestureRecognizer(pan_);

    // Called last, so an override finds the subviews, the tap and the pan already in place.
    addSwiftLeftGesture();
}

void TCPlayerBaseControlView::layoutInRect(platform::Rect rect)
{
    setFrame(rect);
    layoutIfNeeded();
}

void TCPlayerBaseControlView::layoutSubviews()
{
    const platform::Rect b = bounds();
    brightnessView_->setFrame(b);
    indicatorView_->setCenter({b.midX(), b.midY()});
    timeLabel_->setCenter({b.width() / 2, kTimeLabelY});
}

// Brightness and volume.

double TCPlayerBaseControlView::luminance() const { return 1 - brightnessView_->alpha(); }

void TCPlayerBaseControlView::setLuminance(double value)
{
    // With the default minimum of 0.1, a value of 0.3 gives an overlay alpha of 0.7, and a value
    // of 0 is raised to 0.1 and gives 0.9, so the picture stays faintly visible.
    brightnessView_->setAlpha(1 - std::clamp(value, minLumina_, 1.0));
}

void TCPlayerBaseControlView::changeLuminaStep(double step)
{
    // A refused step leaves the former one in force. Both 0 and 1 are refused: 0 would make the
    // pan do nothing, and 1 would cross the whole range in a single step.
    if (step > 0 && step < 1)
        luminaStep_ = step;
}

void TCPlayerBaseControlView::changeVolumeStep(double step)
{
    if (step > 0 && step < 1)
        volumeStep_ = step;
}

void TCPlayerBaseControlView::changeTimeStep(double step)
{
    if (step > 0)
        timeStep_ = step;
}

void TCPlayerBaseControlView::changeUnitPixel(double points)
{
    if (points > 0)
        unitPixel_ = points;
}

void TCPlayerBaseControlView::changeMinLumina(double value)
{
    if (value > 0 && value < 1)
        minLumina_ = value;
}

// Clicks.

void TCPlayerBaseControlView::onClick(int kind)
{
    auto player = this->player();
    // The player may carry another kind of event handler; the cast then gives null and the click
    // is dropped without a report.
    auto handler = player ? std::dynamic_pointer_cast<TCPlayerActionHandler>(player->actionHandler()) : nullptr;
    if (handler && handler->clickBlock())
        handler->clickBlock()(*player, kind);
}

void TCPlayerBaseControlView::clickPlayView(GestureRecognizer& recognizer)
{
    if (recognizer.state() == GestureRecognizer::State::Recognized)
        onSingleClick();
}

void TCPlayerBaseControlView::onSingleClick()
{
    platform::log("单击播放器");
    // The click is reported before the bar is touched, so the click block runs ahead of the show
    // or hide.
    onClick(SingleClick);
    if (auto player = this->player())
        player->autoShowOrHideBottomBar(kBarDelay);
}

void TCPlayerBaseControlView::onDoubleClose(GestureRecognizer& recognizer)
{
    if (recognizer.state() != GestureRecognizer::State::Recognized)
        return;
    // The player is asked to change first and the click is reported afterwards, the reverse of the
    // single tap.
    if (auto player = this->player())
        player->toggleFullScreen();
    onDoubleClick();
}

void TCPlayerBaseControlView::onDoubleClick()
{
    platform::log("双击播放器");
    onClick(DoubleClick);
}

void TCPlayerBaseControlView::onPinchClose(GestureRecognizer& recognizer)
{
    if (recognizer.state() != GestureRecognizer::State::Changed)
        return;
    // The cast relies on this action being attached to the pinch recognizer alone. With a last
    // scale of 1, the test below compares the scale itself: 0.75 gives 1 - 0.25 = 0.75 and passes,
    // while 0.9 does not.
    const double scale = static_cast<platform::PinchGestureRecognizer&>(recognizer).scale();
    // The fingers closed below 0.8 of where they started.
    if (1 - (lastPinchScale_ - scale) < 0.8) {
        if (auto player = this->player())
            player->toggleFullScreen();
        onPinchClose();
    }
}

void TCPlayerBaseControlView::onPinchClose()
{
    platform::log("捏合播放器");
    onClick(PinchClick);
}

// Full screen brings the gestures that leave it.

void TCPlayerBaseControlView::updateOnFullScreenChanged(bool fullScreen)
{
    if (fullScreen)
        installFullScreenGestures();
    else
        removeFullScreenGestures();
}

void TCPlayerBaseControlView::installFullScreenGestures()
{
    // A repeated full-screen update must not add a second pair of recognizers.
    if (pinch_ || doubleTap_)
        return;
    auto weak = weakSelf<TCPlayerBaseControlView>();
    pinch_ = std::make_shared<platform::PinchGestureRecognizer>();
    pinch_->addTarget(this, [weak](GestureRecognizer& recognizer) {
        if (auto view = weak.lock())
            view->onPinchClose(recognizer);
    });
    addGestureRecognizer(pinch_);
    lastPinchScale_ = 1.0;
    doubleTap_ = std::make_shared<platform::TapGestureRecognizer>();
    doubleTap_->setNumberOfTapsRequired(2);
    doubleTap_->addTarget(this, actionOf(weak, &TCPlayerBaseControlView::onDoubleClose));
    addGestureRecognizer(doubleTap_);
    // The single tap waits until a double tap is ruled out; otherwise the first tap of a pair
    // would also toggle the bottom bar.
    tap_->requireGestureRecognizerToFail(doubleTap_);
}

void TCPlayerBaseControlView::removeFullScreenGestures()
{
    if (pinch_)
        removeGestureRecognizer(*pinch_);
    if (doubleTap_)
        removeGestureRecognizer(*doubleTap_);
    // The empty pointers are what let the next install pass its guard.
    pinch_.reset();
    doubleTap_.reset();
}

// The pan.

void TCPlayerBaseControlView::playViewPanGestureAction(GestureRecognizer& recognizer)
{
    auto& pan = static_cast<platform::PanGestureRecognizer&>(recognizer);
    const platform::Point translation = pan.translationInView(this);
    switch (recognizer.state()) {
    case GestureRecognizer::State::Began: {
        // These values stay fixed for the whole pan and are the base for every later change, so
        // they have to be taken before any move is handled.
        startPoint_ = translation;
        beganInLeftHalf_ = recognizer.locationInView(this).x < bounds().width() / 2;
        luminanceAtBegin_ = luminance();
        volumeAtBegin_ = platform::MusicPlayer::applicationMusicPlayer().volume();
        auto player = this->player();
        timeAtBegin_ = player ? player->currentTime() : 0;
        // Clears the mark left by an earlier pan, so that its old target cannot be sought again.
        targetInThisPan_ = false;
        break;
    }
    case GestureRecognizer::State::Changed:
        // The choice is made once and kept, so a finger that drifts does not switch from volume to
        // seeking. A first move of 12 across and 8 down seeks; an equal 10 and 10 counts as
        // vertical.
        if (operation_ == OperationNone) {
            if (std::fabs(translation.x - startPoint_.x) > std::fabs(translation.y - startPoint_.y))
                operation_ = OperationSeek;
            else
                operation_ = beganInLeftHalf_ ? OperationBrightness : OperationVolume;
        }
        dealWithOpTypeStartPntEndPnt(operation_, startPoint_, translation);
        break;
    case GestureRecognizer::State::Ended:
        // Only here does a seek reach the player, once per pan, so dragging back and forth does
        // not make it jump about.
        if (operation_ == OperationSeek) {
            timeLabel_->setHidden(true);
            auto player = this->player();
            if (player && targetInThisPan_)
                player->seekTo(seekTarget_);
            timeAtBegin_ = 0;
        }
        operation_ = OperationNone;
        break;
    // A cancelled pan drops its target without seeking. Brightness or volume already changed stays
    // as it is.
    case GestureRecognizer::State::Cancelled:
        operation_ = OperationNone;
        timeLabel_->setHidden(true);
        break;
    default:
        operation_ = OperationNone;
        break;
    }
}

// Every change counts from the values at the pan's start, so the effect follows the finger's
// whole travel.
void TCPlayerBaseControlView::dealWithOpTypeStartPntEndPnt(unsigned kind, platform::Point start, platform::Point end)
{
    if (kind == OperationSeek) {
        // With 10 points to a unit, 37 points to the right is 3.7 units, cut to 3, which moves the
        // target 3 seconds ahead of the pan's start.
        const double units = (end.x - start.x) / unitPixel_;
        if (std::fabs(units) >= 1)
            updateTimeLabel(int64_t(units));
        return;
    }
    if (kind != OperationBrightness && kind != OperationVolume)
        return;
    const double units = (end.y - start.y) / unitPixel_;
    if (std::fabs(units) < 1)
        return;
    // The y axis grows downward, so the sign is turned to make an upward pan increase the value:
    // 25 points up at 10 points a unit is -2.5, cut to -2, and becomes 2 steps.
    const int64_t steps = -int64_t(units);
    if (kind == OperationBrightness)
        changeLumina(steps);
    else
        changeVolume(steps);
}

// From 0.5, two steps of 0.05 give 0.6; the limits are applied by setLuminance.
void TCPlayerBaseControlView::changeLumina(int64_t steps) { setLuminance(luminanceAtBegin_ + double(steps) * luminaStep_); }

void TCPlayerBaseControlView::changeVolume(int64_t steps)
{
    const float volume = float(volumeAtBegin_) + float(steps) * float(volumeStep_);
    // Long pans overshoot the range: 0.9 plus four steps of 0.05 is 1.1 and is held at 1.
    platform::MusicPlayer::applicationMusicPlayer().setVolume(std::clamp(volume, 0.0f, 1.0f));
}

void TCPlayerBaseControlView::updateTimeLabel(int64_t units)
{
    auto player = this->player();
    // While the player buffers, neither the label nor the target moves.
    if (!player || player->isBuffering())
        return;
    timeLabel_->setHidden(false);
    // The target stays within the film: 95 seconds plus 10 in a film of 100 gives 100. The inner
    // max keeps the upper bound from falling below 0, since std::clamp needs its bounds in order.
    const int64_t target = std::clamp<int64_t>(timeAtBegin_ + units, 0, std::max<int64_t>(0, player->duration()));
    seekTarget_ = target;
    targetInThisPan_ = true;
    char text[48];
    // A target of 3725 seconds reads 01:02:05.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(target / 3600),
                  static_cast<long long>(target % 3600 / 60), static_cast<long long>(target % 60));
    timeLabel_->setText(text);
    // Fitting the label to its text changes its size, so the centre is saved and put back to keep
    // it from shifting sideways.
    const platform::Point center = timeLabel_->center();
    timeLabel_->sizeToFit();
    timeLabel_->setCenter(center);
}

// The spinner follows loading.

void TCPlayerBaseControlView::updateOnWillBuffer() { indicatorView_->startAnimating(); }

void TCPlayerBaseControlView::updateOnWillPlay() { indicatorView_->stopAnimating(); }

void TCPlayerBaseControlView::updateOnFailed(int) { indicatorView_->stopAnimating(); }

void TCPlayerBaseControlView::updateOnStateChanged(int state)
{
    // Stopping ends the spinner in any case, since a load may have been cut short; playing ends it
    // only if it is turning.
    if (state == platform::PlayerCoreView::Stopped || (state == platform::PlayerCoreView::Playing && indicatorView_->isAnimating()))
        indicatorView_->stopAnimating();
}

void TCPlayerBaseControlView::updateOnBufferingWhenPlayed() { indicatorView_->startAnimating(); }
