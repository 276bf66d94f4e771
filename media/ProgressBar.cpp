/*
 * Draws recorded segments as strips laid left to right on a track, with an indicator at the end of
 * the last one. A caller adds a piece, widens it as recording goes on, and may recolour it before
 * deleting it. These steps work on the back of progressViewArray_, which holds the pieces in the
 * order they sit on the track. Blinking runs separately, on a repeating timer that changes the
 * indicator's opacity and leaves the pieces alone.
 */
#include "media/ProgressBar.h"

#include "common/QXData.h"
#include "media/SBCaptureToolKit.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

const platform::Color kBackground = platform::Color::rgb255(11, 11, 11);
const platform::Color kTrack = platform::Color::rgb255(58, 58, 58);
const platform::Color kNormalPiece = platform::Color::rgb255(68, 214, 254);
const platform::Color kDeletePiece = platform::Color::rgb255(224, 66, 39);

constexpr double kBarHeight = 22;
constexpr double kTrackTop = 2;
// With the 2-point top offset this centres the track in the default bar: 2 + 18 + 2 = 22.
constexpr double kTrackHeight = 18;
constexpr double kIndicatorWidth = 6;
constexpr double kIndicatorHeight = 22;
// Fading out and back in takes 0.5 + 0.5 seconds, which fills the timer's one-second interval.
// Longer fades would run into the next blink.
constexpr double kBlinkSeconds = 0.5;

} // namespace

std::shared_ptr<ProgressBar> ProgressBar::getInstance()
{
    const double width = platform::Screen::main().applicationFrame().width();
    return initWithFrame(platform::Rect(0, 0, width, kBarHeight));
}

std::shared_ptr<ProgressBar> ProgressBar::initWithFrame(platform::Rect frame)
{
    // The constructor is private and out of reach for make_shared, hence the plain new.
    std::shared_ptr<ProgressBar> bar(new ProgressBar(frame));
    bar->initalize();
    return bar;
}

ProgressBar::~ProgressBar()
{
    // The run loop could otherwise hold the timer until its next tick, when the callback finds the
    // bar gone.
    if (shiningTimer_)
        shiningTimer_->invalidate();
}

void ProgressBar::initalize()
{
    setAutoresizingMask(platform::AutoresizingNone);
    setBackgroundColor(kBackground);
    progressViewArray_.clear();

    barView_ = std::make_shared<platform::View>(platform::Rect(0, kTrackTop, frame().width(), kTrackHeight));
    barView_->setBackgroundColor(kTrack);
    addSubview(barView_);

    // The 5-second minimum; with no cap nothing can be recorded, and the mark stays at the end.
    const double cap = SBCaptureToolKit::maxVideoDuration();
    const double screenWidth = platform::Screen::main().bounds().width();
    // On a 320-point screen with a 20-second cap and a 5-second minimum, the mark sits at 320 * 5
    // / 20 = 80. The test on the cap also prevents a division by zero.
    const double markX = cap > 0 ? screenWidth * SBCaptureToolKit::kMinimumSeconds / cap : screenWidth;
    auto mark = std::make_shared<platform::View>(platform::Rect(markX, 0, 1, kTrackHeight));
    mark->setBackgroundColor(platform::Color::blackColor());
    barView_->addSubview(mark);

    progressIndicator_ = std::make_shared<platform::ImageView>(platform::Rect(0, 0, kIndicatorWidth, kIndicatorHeight));
    progressIndicator_->setBackgroundColor(platform::Color::clear());
    progressIndicator_->setImage(QXData::colorImage(platform::Color::redColor()));
    progressIndicator_->setCenter({0, frame().height() / 2});
    // Added after the track, so the indicator is drawn above the pieces, which are children of the
    // track.
    addSubview(progressIndicator_);
}

void ProgressBar::addProgressView()
{
    double x = 0;
    if (!progressViewArray_.empty()) {
        // The last piece gives up a point, which leaves a gap of track between pieces.
        auto& last = *progressViewArray_.back();
        // Copied before the shrink. A piece at 0 that is 40 wide puts the new one at 40 and is
        // then cut to 39, leaving the point between them free.
        const platform::Rect frame = last.frame();
        x = frame.x() + frame.width();
        SBCaptureToolKit::setViewToSizeWidth(last, frame.width() - 1);
    }
    auto piece = std::make_shared<platform::View>(platform::Rect(x, 0, 1, kTrackHeight));
    piece->setBackgroundColor(kNormalPiece);
    piece->setAutoresizesSubviews(true);
    barView_->addSubview(piece);
    progressViewArray_.push_back(piece);
}

// Takes points, not seconds, so a caller that has a duration must convert it first. The indicator
// follows the new right edge.
void ProgressBar::setLastProgressToWidth(double width)
{
    if (progressViewArray_.empty())
        return;
    SBCaptureToolKit::setViewToSizeWidth(*progressViewArray_.back(), width);
    refreshIndicatorPosition();
}

void ProgressBar::setLastProgressToStyle(int style)
{
    if (progressViewArray_.empty())
        return;
    auto& last = *progressViewArray_.back();
    switch (style) {
    case Normal:
        last.setBackgroundColor(kNormalPiece);
        progressIndicator_->setHidden(false);
        break;
    case Delete:
        last.setBackgroundColor(kDeletePiece);
        progressIndicator_->setHidden(true);
        break;
    default: break;
    }
}

void ProgressBar::deleteLastProgress()
{
    if (progressViewArray_.empty())
        return;
    // The track and the array both hold the piece, so it has to leave both.
    progressViewArray_.back()->removeFromSuperview();
    progressViewArray_.pop_back();
    // The Delete style may have hidden the indicator, and it must show again for the pieces that
    // remain.
    progressIndicator_->setHidden(false);
    refreshIndicatorPosition();
}

void ProgressBar::refreshIndicatorPosition()
{
    double x = 0;
    if (!progressViewArray_.empty()) {
        const platform::Rect last = progressViewArray_.back()->frame();
        // Keeps the indicator near the right edge: in a 320-point bar its centre stops at 320 - 3
        // + 2 = 319, so at most 2 points stick out.
        x = std::min(last.x() + last.width(), frame().width() - kIndicatorWidth / 2 + 2);
    }
    progressIndicator_->setCenter({x, frame().height() / 2});
}

void ProgressBar::startShining()
{
    if (shiningTimer_)
        return;
    // The timer's callback must not own the bar, or a blinking bar would never be destroyed.
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    shiningTimer_ = platform::RunLoop::main().scheduleTimer(1.0, true, [weakSelf](platform::Timer& timer) {
        if (auto self = std::static_pointer_cast<ProgressBar>(weakSelf.lock()))
            self->shine();
        else
            timer.invalidate();
    });
}

void ProgressBar::shine()
{
    // The completion runs after the fade, when the bar may be gone, so it holds a weak indicator
    // instead of the bar.
    std::weak_ptr<platform::View> weakIndicator = progressIndicator_;
    platform::View::animate(
        kBlinkSeconds, [this] { progressIndicator_->setAlpha(0); },
        [weakIndicator](bool) {
            if (auto indicator = weakIndicator.lock())
                platform::View::animate(kBlinkSeconds, [indicator] { indicator->setAlpha(1); });
        });
}

void ProgressBar::stopShining()
{
    if (shiningTimer_)
        shiningTimer_->invalidate();
    // Clearing the pointer lets startShining() schedule again and makes isShining() false.
    shiningTimer_.reset();
    // A fade-out still under way has a completion that also returns to 1, so the indicator ends
    // opaque.
    progressIndicator_->setAlpha(1);
}
