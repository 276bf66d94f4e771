/*
 * Builds the video screen from a player layer and ordinary subviews, places them on layout, and
 * changes them as the caller reports loading, playing, time and messages. The constructor creates
 * each child once, so the setters and show methods use the pointers without checking them. Nothing
 * here listens to the engine or handles a tap: the buttons are handed out through getters, and
 * state arrives through the show calls. Positions that depend on the view's size are worked out in
 * layoutSubviews.
 */
#include "platform/services/VideoCloudPlayerView.h"

#include "platform/foundation/Format.h"

#include "platform/av/PlayerLayer.h"
#include "platform/services/PlayerMessageLabel.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kStripHeight = 40;

} // namespace

VideoCloudPlayerView::VideoCloudPlayerView(Rect frame, std::weak_ptr<PlaybackEngine> engine) : View(frame)
{
    setBackgroundColor(Color::blackColor());
    setClipsToBounds(true);
    // The picture's layer goes in first, so that the subviews added after it lie over it.
    playerLayer_ = PlayerLayer::layerWithEngine(std::move(engine));
    layer().addSublayer(playerLayer_);

    logoView_ = std::make_shared<ImageView>(Rect(0, 0, 80, 80));
    logoView_->setContentMode(ContentMode::ScaleAspectFit);
    addSubview(logoView_);
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::White);
    addSubview(spinner_);
    messageLabel_ = std::make_shared<PlayerMessageLabel>();
    addSubview(messageLabel_);

    strip_ = std::make_shared<View>();
    strip_->setBackgroundColor(Color::blackColor().withAlpha(0.5));
    addSubview(strip_);
    playButton_ = std::make_shared<Button>(Rect(5, 5, 30, 30));
    playButton_->setBackgroundImage(Image::named("HUDPlay_iPhone"));
    playButton_->setBackgroundImage(Image::named("HUDPause_iPhone"), ControlStateSelected);
    // There is nothing to play or pause yet; the first showPlaying enables the button.
    playButton_->setEnabled(false);
    strip_->addSubview(playButton_);
    progressView_ = std::make_shared<ProgressView>();
    progressView_->setProgressTintColor(Color::whiteColor());
    progressView_->setTrackTintColor(Color::grayColor());
    strip_->addSubview(progressView_);
    timeLabel_ = std::make_shared<Label>();
    timeLabel_->setFont(Font::systemFont(11));
    timeLabel_->setTextColor(Color::whiteColor());
    timeLabel_->setTextAlignment(TextAlignment::Right);
    timeLabel_->setText(clockText(0) + " / " + clockText(0));
    strip_->addSubview(timeLabel_);

    backButton_ = std::make_shared<Button>(Rect(0, 20, 44, 44));
    backButton_->setTitle("<");
    backButton_->setTitleColor(Color::whiteColor());
    addSubview(backButton_);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(16));
    titleLabel_->setTextColor(Color::whiteColor());
    addSubview(titleLabel_);
}

void VideoCloudPlayerView::layoutSubviews()
{
    const Rect b = bounds();
    // The player layer is no subview, so its frame has to follow the bounds by hand.
    playerLayer_->frame = b;
    logoView_->setCenter({b.midX(), b.midY() - 30});
    spinner_->sizeToFit();
    spinner_->setCenter({b.midX(), b.midY() + 30});
    messageLabel_->setFrame(Rect(10, b.midY() + 50, b.width() - 20, 20));
    strip_->setFrame(Rect(0, b.height() - kStripHeight, b.width(), kStripHeight));
    const double timeWidth = 130;
    timeLabel_->setFrame(Rect(b.width() - timeWidth - 10, 0, timeWidth, kStripHeight));
    // At a width of 320 the times start at 180 and the bar is 125 wide, from 45 to 170, which
    // leaves a gap of 10. Below a width of 195 the result would be negative, hence the floor of 0.
    progressView_->setFrame(Rect(45, kStripHeight / 2 - 1, std::max(0.0, timeLabel_->frame().x() - 55), 2));
    titleLabel_->setFrame(Rect(50, 20, std::max(0.0, b.width() - 100), 44));
}

void VideoCloudPlayerView::setLoadingLogo(std::shared_ptr<Image> logo) { logoView_->setImage(std::move(logo)); }

void VideoCloudPlayerView::setTitle(const std::string& title) { titleLabel_->setText(title); }

void VideoCloudPlayerView::setBackButtonHidden(bool hidden) { backButton_->setHidden(hidden); }

void VideoCloudPlayerView::setTitleHidden(bool hidden) { titleLabel_->setHidden(hidden); }

void VideoCloudPlayerView::showLoading()
{
    logoView_->setHidden(false);
    spinner_->startAnimating();
    playButton_->setEnabled(false);
}

void VideoCloudPlayerView::showPlaying(bool playing)
{
    logoView_->setHidden(true);
    spinner_->stopAnimating();
    playButton_->setEnabled(true);
    // Selected stands for playing, and that state carries the pause image.
    playButton_->setSelected(playing);
}

void VideoCloudPlayerView::showTime(int64_t second, int64_t duration)
{
    timeLabel_->setText(clockText(double(second)) + " / " + clockText(double(duration)));
    // A duration of 0 or less, as when it is not known yet, shows an empty bar and avoids the
    // division; second 30 of 120 gives 0.25.
    progressView_->setProgress(duration > 0 ? double(second) / double(duration) : 0);
}

void VideoCloudPlayerView::showMessage(const std::string& message)
{
    messageLabel_->showMessage(message);
    // A message takes the place of waiting. Clearing one leaves the spinner alone, so it may still
    // turn during loading.
    if (!message.empty())
        spinner_->stopAnimating();
}

} // namespace platform
