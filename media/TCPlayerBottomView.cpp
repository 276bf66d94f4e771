/*
 * Builds the bar along the player's lower edge and keeps it in step with playback. Touches on its
 * controls go to the player through a weak pointer, and the player's update calls come back to set
 * the labels, the slider, the button states and the quality title. The slider works as a fraction
 * of the duration, so dragging and time updates both convert through the player's duration. The
 * play button and slider start disabled and are enabled when playback is about to start with a
 * known duration.
 */
#include "media/TCPlayerBottomView.h"

#include "media/TCPlayItem.h"
#include "media/TCPlayerSlider.h"
#include "media/TCPlayerVideoTypeView.h"
#include "platform/services/PlayerCoreView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <cmath>
#include <cstdio>

namespace {

const platform::Font kTimeFont = platform::Font::systemFont(10);
const platform::Font kTypeFont = platform::Font::systemFont(15);
// Measured in place of the shown text: the spaces at both ends give the label a small margin.
constexpr const char* kTimeSample = " 00:00:00 ";
constexpr const char* kTypeTitle = " 标清 ";

platform::Size textSize(const char* text, const platform::Font& font)
{
    return platform::TextMeasure::current().boundingSize(text, font);
}

std::shared_ptr<platform::Label> makeTimeLabel(platform::Color color)
{
    auto label = std::make_shared<platform::Label>();
    label->setTextColor(color);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(kTimeFont);
    label->setText("00:00:00");
    const platform::Size size = textSize(kTimeSample, kTimeFont);
    // The size is settled here once; layout reads it back and later time updates change only the
    // text.
    label->setFrame(platform::Rect(0, 0, size.width, size.height));
    return label;
}

// Places a view of its own size with its right edge at x, centred in the height.
void placeRightAt(platform::View& view, float right, double height)
{
    // For a view of 40 by 20, a right edge at 300 and a height of 44, the frame starts at x 260
    // and y 12.
    const platform::Size size = view.frame().size;
    view.setFrame(platform::Rect(right - float(size.width), (height - size.height) / 2, size.width, size.height));
}

} // namespace

std::shared_ptr<TCPlayerBottomView> TCPlayerBottomView::init()
{
    // The view must have its shared owner before setUp, which takes weak pointers to it for the
    // button actions.
    auto view = std::make_shared<TCPlayerBottomView>();
    view->setUp();
    return view;
}

TCPlayerBottomView::TCPlayerBottomView() = default;

void TCPlayerBottomView::setUp()
{
    setBackgroundColor(platform::Color::rgb(0.2, 0.2, 0.2, 0.8));
    std::weak_ptr<TCPlayerBottomView> weak = std::static_pointer_cast<TCPlayerBottomView>(shared_from_this());
    // Wraps a member function without arguments as a control action. The weak pointer avoids a
    // cycle between the view and the controls it owns, and a late event after the view is gone
    // does nothing.
    auto action = [weak](void (TCPlayerBottomView::*method)()) {
        return [weak, method](platform::Control&) {
            if (auto view = weak.lock())
                ((*view).*method)();
        };
    };

    playPauseButton_ = std::make_shared<platform::Button>();
    playPauseButton_->setBackgroundImage(platform::Image::named("HUDPlay_iPhone"));
    playPauseButton_->setBackgroundImage(platform::Image::named("HUDPause_iPhone"), platform::ControlStateSelected);
    playPauseButton_->setBackgroundColor(platform::Color::clear());
    playPauseButton_->titleLabel()->setFont(platform::Font::systemFont(12));
    playPauseButton_->addTarget(this, action(&TCPlayerBottomView::onClickPlayOrPause), platform::TouchUpInside);
    addSubview(playPauseButton_);

    curPlayTimeLabel_ = makeTimeLabel(platform::Color::whiteColor());
    addSubview(curPlayTimeLabel_);

    movieTimeControl_ = TCPlayerSlider::initWithFrame({});
    // The slider reports values during the drag and not just at its end, which lets the elapsed
    // label follow the finger.
    movieTimeControl_->setContinuous(true);
    movieTimeControl_->setMaximumTrackTintColor(platform::Color::blackColor());
    movieTimeControl_->setLoadTrackTintColor(platform::Color::grayColor());
    movieTimeControl_->addTarget(this, action(&TCPlayerBottomView::beginScrubbing), platform::TouchDown);
    movieTimeControl_->addTarget(this, action(&TCPlayerBottomView::scrubing), platform::ValueChanged);
    // Release is caught inside and outside the slider, because a drag often ends off it; missing
    // one would leave the seek begun at touch down without its end.
    movieTimeControl_->addTarget(this, action(&TCPlayerBottomView::endScrubbing), platform::TouchUpInside | platform::TouchUpOutside);
    addSubview(movieTimeControl_);

    durationTimeLabel_ = makeTimeLabel(platform::Color::grayColor());
    addSubview(durationTimeLabel_);

    videoTypeSelButn_ = std::make_shared<platform::Button>();
    videoTypeSelButn_->setTitle(kTypeTitle);
    videoTypeSelButn_->setTitleColor(platform::Color::whiteColor());
    videoTypeSelButn_->titleLabel()->setFont(kTypeFont);
    videoTypeSelButn_->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Center);
    const platform::Size typeSize = textSize(kTypeTitle, kTypeFont);
    videoTypeSelButn_->setFrame(platform::Rect(0, 0, typeSize.width, typeSize.height));
    videoTypeSelButn_->addTarget(this, action(&TCPlayerBottomView::onVideoTypeSelBtnClick), platform::TouchUpInside);
    addSubview(videoTypeSelButn_);

    fullScreenButton_ = std::make_shared<platform::Button>(platform::Rect(0, 0, typeSize.height, typeSize.height));
    fullScreenButton_->setImage(platform::Image::named("notfull.jpg"));
    fullScreenButton_->setImage(platform::Image::named("full.jpg"), platform::ControlStateSelected);
    fullScreenButton_->addTarget(this, action(&TCPlayerBottomView::onClickFullScreen), platform::TouchUpInside);
    addSubview(fullScreenButton_);

    // Nothing can be played or dragged until a duration is known.
    disabledBottomView();
}

void TCPlayerBottomView::layoutSubviews()
{
    const double w = bounds().width();
    const double h = bounds().height();
    playPauseButton_->setFrame(platform::Rect(8, (h - 30) / 2, 30, 30));
    const platform::Size elapsed = curPlayTimeLabel_->frame().size;
    curPlayTimeLabel_->setFrame(platform::Rect(float(w) * 0.13f, (h - elapsed.height) / 2, elapsed.width, elapsed.height));
    fullScreenButton_->setFrame(platform::Rect(w, 8, 10, 10));
    // The order matters from here on: the duration label is placed from the quality button's new
    // frame, and the slider from the label's.
    placeRightAt(*videoTypeSelButn_, float(fullScreenButton_->frame().x() - 16), h);
    placeRightAt(*durationTimeLabel_, float(videoTypeSelButn_->frame().x()) - 16.0f, h);
    // The slider takes what is left between the two time labels, with a gap of 5 on each side. An
    // elapsed label ending at 100 and a duration label starting at 260 give a slider from 105 to
    // 255, 150 wide.
    const float left = float(curPlayTimeLabel_->frame().maxX()) + 5.0f;
    const float right = float(durationTimeLabel_->frame().x()) - 5.0f;
    movieTimeControl_->setFrame(platform::Rect(left, 0, right - left, h));
    const platform::Rect slider = movieTimeControl_->frame();
    movieTimeControl_->setFrame(platform::Rect(slider.x(), (h - slider.height()) / 2, slider.width(), slider.height()));
}

void TCPlayerBottomView::onClickPlayOrPause()
{
    if (auto player = player_.lock())
        player->playOrPause();
}

void TCPlayerBottomView::onClickFullScreen()
{
    if (auto player = player_.lock())
        player->toggleFullScreen();
}

// Unlike the swipe, the button opens the chooser while the player still loads.
void TCPlayerBottomView::onVideoTypeSelBtnClick()
{
    if (auto player = player_.lock())
        player->showMask(TCPlayerVideoTypeView::initWithFrame());
}

void TCPlayerBottomView::beginScrubbing()
{
    if (auto player = player_.lock())
        player->startSeek();
}

void TCPlayerBottomView::scrubing()
{
    // Only the label changes during the drag; the player is moved on release. The value is taken
    // as a fraction, so the slider's range has to stay 0 to 1: 0.25 of 400 seconds shows 00:01:40.
    if (auto player = player_.lock())
        curPlayTimeLabel_->setText(getTimeShowText(float(movieTimeControl_->value()) * float(player->duration())));
}

void TCPlayerBottomView::endScrubbing()
{
    // The position is cut to whole seconds: halfway through 125 seconds is 62.5 and seeks to 62.
    if (auto player = player_.lock())
        player->stopSeek(int64_t(float(movieTimeControl_->value()) * float(player->duration())));
}

void TCPlayerBottomView::enabledBottomView(bool enabled)
{
    playPauseButton_->setEnabled(true);
    movieTimeControl_->setEnabled(enabled);
}

void TCPlayerBottomView::disabledBottomView()
{
    playPauseButton_->setEnabled(false);
    movieTimeControl_->setEnabled(false);
}

// The selected state carries the pause picture, so selected means that the film is playing.
void TCPlayerBottomView::syncPlayState(bool playing) { playPauseButton_->setSelected(playing); }

std::string TCPlayerBottomView::getTimeShowText(double seconds)
{
    // Fractions of a second are dropped, so 3725.9 gives 01:02:05. Hours are not wrapped at a day
    // and take a third digit from 100 on.
    const long long s = static_cast<long long>(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%.02lld:%.02lld:%.02lld", s / 3600, s % 3600 / 60, s % 60);
    return text;
}

void TCPlayerBottomView::setCurPlayTime(double seconds)
{
    // Zero is allowed, as the start of the film. A value that is not finite has to be stopped
    // here, since converting it to an integer is undefined.
    if (seconds < 0 || !std::isfinite(seconds))
        return;
    curPlayTimeLabel_->setText(getTimeShowText(seconds));
}

void TCPlayerBottomView::setDuration(double seconds)
{
    if (seconds <= 0 || !std::isfinite(seconds))
        return;
    durationTimeLabel_->setText(getTimeShowText(seconds));
}

void TCPlayerBottomView::setmovieTimeControlValue(float value)
{
    // Values outside the range are ignored, not clamped: 1.02 leaves the slider where it was.
    if (value < 0 || value > 1)
        return;
    movieTimeControl_->setValueAnimated(value, true);
    movieTimeControl_->setNeedsLayout();
}

float TCPlayerBottomView::movieTimeControlValue() const { return float(movieTimeControl_->value()); }
void TCPlayerBottomView::setmovieTimeControlMinValue(float value) { movieTimeControl_->setMinimumValue(value); }
void TCPlayerBottomView::setmovieTimeControlMaxValue(float value) { movieTimeControl_->setMaximumValue(value); }
void TCPlayerBottomView::setmovieTimeControlLimitValue(float value) { movieTimeControl_->setLimitValue(value); }
float TCPlayerBottomView::movieTimeControlMinValue() const { return float(movieTimeControl_->minimumValue()); }
float TCPlayerBottomView::movieTimeControlMaxValue() const { return float(movieTimeControl_->maximumValue()); }
float TCPlayerBottomView::movieTimeControlLimitValue() const { return float(movieTimeControl_->limitValue()); }

void TCPlayerBottomView::setVideoTypeTitle(const std::string& title) { videoTypeSelButn_->setTitle(title); }

std::string TCPlayerBottomView::videoTypeTitle() const { return videoTypeSelButn_->titleForState(platform::ControlStateNormal); }

void TCPlayerBottomView::changeBottomFullImageNotFullImage(std::shared_ptr<platform::Image> fullImage,
                                                           std::shared_ptr<platform::Image> notFullImage)
{
    // The normal state shows the picture for a player that is not in full screen, and the selected
    // state the one for full screen; the calls take the arguments in reverse order.
    fullScreenButton_->setImage(std::move(notFullImage));
    fullScreenButton_->setImage(std::move(fullImage), platform::ControlStateSelected);
}

// Changes only the button's look; the player is not told.
void TCPlayerBottomView::changeFullScreenState(bool fullScreen) { fullScreenButton_->setSelected(fullScreen); }

std::string TCPlayerBottomView::playingType() const
{
    auto player = player_.lock();
    // Without a player, without a playing item, or with an item of another kind, the result is an
    // empty string and the quality button is left without a title.
    auto item = player ? std::dynamic_pointer_cast<TCPlayItem>(player->playingItem()) : nullptr;
    return item ? item->type() : std::string();
}

// The player's updates.

void TCPlayerBottomView::layoutInRect(platform::Rect rect)
{
    // Whatever the height of the given area, the bar keeps its own height and its lower edge sits
    // on the area's lower edge.
    setFrame(platform::Rect(rect.x(), rect.y() + rect.height() - kHeight, rect.width(), kHeight));
    layoutIfNeeded();
}

void TCPlayerBottomView::reset()
{
    disabledBottomView();
    syncPlayState(false);
    setCurPlayTime(0);
    setDuration(0);
    setVideoTypeTitle(playingType());
}

void TCPlayerBottomView::updateOnWillPlay()
{
    auto player = player_.lock();
    // A duration of 0 means there is no length to drag along yet, so the controls stay as they are
    // and only the title is refreshed.
    if (player && player->duration() > 0) {
        enabledBottomView(true);
        syncPlayState(true);
        setDuration(double(player->duration()));
    }
    setVideoTypeTitle(playingType());
}

void TCPlayerBottomView::updateOnCurrentTime(int64_t second)
{
    setCurPlayTime(double(second));
    auto player = player_.lock();
    // The label above follows the time even when the length is unknown, but the slider needs a
    // duration of at least 1 to divide by: second 30 of 120 puts it at 0.25.
    if (player && player->duration() >= 1)
        setmovieTimeControlValue(float(second) / float(player->duration()));
}

void TCPlayerBottomView::updateOnBufferingProgress(double fraction) { movieTimeControl_->setLoadValue(fraction); }

void TCPlayerBottomView::updateOnPlayOver()
{
    // Takes the last time from the player itself, so the label and slider match where it really
    // ended, not the last tick received.
    if (auto player = player_.lock())
        updateOnCurrentTime(player->currentTime());
    movieTimeControl_->setLoadValue(0);
}

void TCPlayerBottomView::updateOnStateChanged(int)
{
    auto player = player_.lock();
    // The state passed in is ignored and the player is asked instead, so the button shows its
    // condition at this moment; with no player it shows play.
    syncPlayState(player && player->isPlaying());
}

void TCPlayerBottomView::updateOnFullScreenChanged(bool)
{
    auto player = player_.lock();
    // Read from the player in the same way, so the button cannot drift from the real mode.
    fullScreenButton_->setSelected(player && player->isFullScreen());
}

void TCPlayerBottomView::updateOnPreparing()
{
    // While a new item is prepared the old length no longer applies, so dragging is blocked until
    // playback is about to start.
    disabledBottomView();
    syncPlayState(false);
    setVideoTypeTitle(playingType());
}

// The play button is switched off along with the slider, and both stay off until enabledBottomView
// runs again.
void TCPlayerBottomView::updateOnPlayerFailed() { disabledBottomView(); }

// A pause changes only the button's picture; the slider stays usable, so the user can still seek.
void TCPlayerBottomView::updateOnPause() { syncPlayState(false); }

void TCPlayerBottomView::updateOnStop() { syncPlayState(false); }
