/*
 * Lays out a slider from its value, load value and range, and turns touches into new values. The
 * tracking methods convert horizontal positions by trackLength, the width less the thumb, and pass
 * the result through setValueAnimated, which clamps it, moves the played line and thumb and tells
 * the observers. Control events are sent by the tracking methods alone, so setting the value from
 * code reaches observers but no targets.
 */
#include "media/TCPlayerSlider.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <algorithm>

void TCPlayerSlider::Track::drawInContext(platform::GraphicsContext& context) const
{
    // A line of zero width, such as the played part at the minimum, is skipped before the context
    // is touched.
    if (color.isClear() || frame.width() <= 0)
        return;
    context.setFillColor(color);
    context.fillRect(frame);
}

std::shared_ptr<TCPlayerSlider> TCPlayerSlider::initWithFrame(platform::Rect frame)
{
    return std::make_shared<TCPlayerSlider>(frame);
}

// The given height is replaced by kHeight and a width under 100 is raised to 100. Later setFrame
// and setBounds calls fix only the height.
TCPlayerSlider::TCPlayerSlider(platform::Rect frame)
    : platform::Control(platform::Rect(frame.x(), frame.y(), std::max(100.0, frame.width()), kHeight))
{
    wholeTrack_ = std::make_shared<Track>();
    wholeTrack_->color = platform::Color::lightGrayColor();
    loadTrack_ = std::make_shared<Track>();
    playedTrack_ = std::make_shared<Track>();
    playedTrack_->color = platform::Color::blueColor();
    // Played over loaded over the whole track.
    layer().addSublayer(wholeTrack_);
    layer().addSublayer(loadTrack_);
    layer().addSublayer(playedTrack_);
    thumb_ = std::make_shared<platform::ImageView>(platform::Rect(0, (kHeight - kThumbSide) / 2, kThumbSide, kThumbSide));
    addSubview(thumb_);
}

void TCPlayerSlider::setFrame(platform::Rect frame)
{
    platform::Control::setFrame(platform::Rect(frame.x(), frame.y(), frame.width(), kHeight));
}

void TCPlayerSlider::setBounds(platform::Rect bounds)
{
    platform::Control::setBounds(platform::Rect(bounds.x(), bounds.y(), bounds.width(), kHeight));
}

void TCPlayerSlider::layoutSubviews()
{
    const double w = bounds().width();
    const double h = bounds().height();
    const double y = (h - 1) / 2;
    const float range = float(maximumValue_ - minimumValue_);
    double position = 0;
    double loadWidth = 0;
    // An empty or inverted range leaves both lines at zero width and avoids a division by zero.
    // With width 224, range 0 to 1 and both values 0.5, the thumb's left edge is at 200 * 0.5 =
    // 100, while the load line, measured on the full width, is 112 long.
    if (range > 0) {
        position = trackLength() * (value_ - minimumValue_) / range;
        loadWidth = w * (loadValue_ - minimumValue_) / range;
    }
    wholeTrack_->frame = platform::Rect(0, y, w, 1);
    loadTrack_->frame = platform::Rect(0, y, loadWidth, 1);
    playedTrack_->frame = platform::Rect(0, y, position, 1);
    thumb_->setFrame(platform::Rect(position, (h - kThumbSide) / 2, kThumbSide, kThumbSide));
    // Made once, at the first layout, so the thumb's tint has to be set before then.
    if (!thumb_->image()) {
        thumb_->setImage(platform::Image::solidColor(thumbTintColor_, thumb_->frame().size, 2));
        thumb_->layer().cornerRadius = kThumbSide / 2;
        thumb_->setClipsToBounds(true);
    }
}

void TCPlayerSlider::setValueAnimated(double value, bool animated)
{
    double v = std::max(value, minimumValue_);
    // A limit counts only between 0 and the maximum: with maximum 1 and limit 0.4, a value of 0.7
    // is stored as 0.4.
    const double cap = limitValue_ > 0 && limitValue_ < maximumValue_ ? limitValue_ : maximumValue_;
    v = std::min(v, cap);
    // Sent before value_ changes, so an observer told true still reads the old value.
    tellObservers(true);
    const double played = trackLength() * (v - minimumValue_);
    playedTrack_->frame = platform::Rect(0, playedTrack_->frame.y(), played, playedTrack_->frame.height());
    thumb_->setCenter({played + kThumbSide / 2, bounds().height() / 2});
    value_ = v;
    tellObservers(false);
}

void TCPlayerSlider::setLoadValue(double value)
{
    loadValue_ = value;
    layoutIfNeeded();
}

void TCPlayerSlider::tellObservers(bool prior)
{
    for (const auto& observer : valueObservers_)
        observer(prior);
}

// Only what the slider sends itself reaches the targets: the platform's own touch events would
// repeat or contradict them.
void TCPlayerSlider::sendActionsForControlEvents(unsigned events)
{
    // Opens the gate in sendAction for the length of this dispatch; actions arriving at other
    // times are dropped there.
    fromTouch_ = true;
    platform::Control::sendActionsForControlEvents(events);
    fromTouch_ = false;
}

void TCPlayerSlider::sendAction(const Action& action, unsigned events)
{
    if (fromTouch_)
        platform::Control::sendAction(action, events);
}

bool TCPlayerSlider::beginTracking(platform::Point local)
{
    // The grab area is a square as tall as the slider, 34 points, so it reaches 5 points past the
    // 24-point thumb on either side.
    const double side = bounds().height();
    const platform::Rect thumbArea(thumb_->center().x - side / 2, 0, side, side);
    if (thumbArea.contains(local)) {
        // Drags are measured from step to step, so continueTracking needs this starting point.
        previousTouch_ = local;
        sendActionsForControlEvents(TouchDown);
        return true;
    }
    // A tap on the track jumps there, unless that is at or past the limit.
    const double candidate = local.x / trackLength();
    if (limitValue_ > 0 && candidate >= limitValue_)
        return false;
    setValue(candidate);
    sendActionsForControlEvents(TouchDown);
    if (continuous_)
        sendActionsForControlEvents(ValueChanged);
    // Returning false starts no drag, so the closing event is sent here instead of by endTracking.
    sendActionsForControlEvents(TouchUpInside);
    return false;
}

bool TCPlayerSlider::continueTracking(platform::Point local)
{
    // Moves by the distance since the last touch, so grabbing the thumb off its centre causes no
    // jump. On a 200-point track, 20 points to the right add 0.1.
    setValue(value_ + (local.x - previousTouch_.x) / trackLength());
    previousTouch_ = local;
    if (continuous_)
        sendActionsForControlEvents(ValueChanged);
    return true;
}

void TCPlayerSlider::endTracking(platform::Point local)
{
    sendActionsForControlEvents(bounds().contains(local) ? TouchUpInside : TouchUpOutside);
}

void TCPlayerSlider::cancelTracking() { sendActionsForControlEvents(TouchCancel); }

void TCPlayerSlider::describe(std::vector<std::string>& properties) const
{
    char text[48];
    std::snprintf(text, sizeof text, "value=%.2f load=%.2f", value_, loadValue_);
    properties.push_back(text);
    platform::Control::describe(properties);
}
