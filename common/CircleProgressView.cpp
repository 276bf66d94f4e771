/*
 * Shows elapsed time against a limit by handing both to a CircleShapeLayer, which works out the
 * fraction and animates the arc. initWithFrame or awakeFromNib must run setupViews before the
 * limit or percent is touched, since those accessors dereference the layer unchecked. Set the
 * limit and caption text first: both are merely stored, and setElapsedTime is what applies them to
 * the arc and the caption label.
 */
#include "common/CircleProgressView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Describe.h"

#include <algorithm>
#include <cmath>

using platform::AttributedText;
using platform::Color;
using platform::Font;
using platform::Label;
using platform::Rect;
using platform::TextAlignment;

std::shared_ptr<CircleProgressView> CircleProgressView::initWithFrame(Rect frame)
{
    auto view = std::make_shared<CircleProgressView>(frame);
    view->setupViews();
    return view;
}

// Builds no layer or caption, so a view made directly stays without them until setupViews runs.
CircleProgressView::CircleProgressView(Rect frame)
    : Control(frame)
{
}

void CircleProgressView::awakeFromNib()
{
    setupViews();
}

void CircleProgressView::setupViews()
{
    setBackgroundColor(Color::clear());
    setClipsToBounds(false);

    // A second setup replaces the old layer and caption instead of stacking new ones on top. The
    // fresh layer starts with a limit of 0 and a red arc, so limit and tint have to be set again.
    if (progressLayer_)
        layer().removeSublayer(*progressLayer_);
    progressLayer_ = std::make_shared<CircleShapeLayer>();
    progressLayer_->setFrame(bounds());
    layer().addSublayer(progressLayer_);

    // Wider than a 50-point badge on purpose: it shows past the sides since the view does not clip.
    const Rect b = bounds();
    if (captionLabel_)
        captionLabel_->removeFromSuperview();
    // In a 50-point square this gives x = (50 - 110) / 2 = -30 and y = 0, so the caption reaches
    // 30 points past each side.
    captionLabel_ = std::make_shared<Label>(Rect((b.width() - 110) / 2, b.height() - 50, 110, 40));
    captionLabel_->setBackgroundColor(Color::clear());
    captionLabel_->setTextColor(Color::whiteColor());
    captionLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(captionLabel_);
}

void CircleProgressView::layoutSubviews()
{
    Control::layoutSubviews();
    if (progressLayer_)
        progressLayer_->setFrame(bounds());
    // Only the centre follows a resize; the label keeps the size it was created with.
    progressLabel()->setCenter({bounds().width() / 2, bounds().height() / 2});
}

std::shared_ptr<Label> CircleProgressView::progressLabel()
{
    if (!progressLabel_) {
        progressLabel_ = std::make_shared<Label>(bounds());
        progressLabel_->setNumberOfLines(4);
        progressLabel_->setTextAlignment(TextAlignment::Center);
        progressLabel_->setBackgroundColor(Color::clear());
        progressLabel_->setTextColor(Color::whiteColor());
        addSubview(progressLabel_);
    }
    return progressLabel_;
}

void CircleProgressView::setElapsedTime(double elapsedTime)
{
    elapsedTime_ = elapsedTime;
    // setupViews creates the layer and the caption together, so this one check covers both.
    if (!progressLayer_)
        return;
    progressLayer_->setElapsedTime(elapsedTime);
    captionLabel_->setText(captionText_);
    // The caption shrinks to fit 110 points, never above 25.
    const size_t length = platform::utf16Length(captionText_);
    // Five UTF-16 units give 110 / 5 = 22 points and ten give 11, while four would give 27.5 and
    // are held at 25.
    const double size = length == 0 ? 25 : std::min(25.0, 110.0 / double(length));
    captionLabel_->setFont(Font::named("HelveticaNeue-Bold", size));
}

void CircleProgressView::setTintColor(Color color)
{
    if (progressLayer_)
        progressLayer_->setProgressColor(color);
    progressLabel()->setTextColor(color);
}

std::string CircleProgressView::stringFromTimeIntervalShortDate(double interval, bool shortDate) const
{
    // The cast drops the fraction and hours do not wrap at a day: 3725.9 gives "01:02:05", or
    // "01:02" when short, and 90000 gives 25 hours.
    const long seconds = long(interval);
    const long hours = seconds / 3600;
    const long minutes = (seconds / 60) % 60;
    if (shortDate)
        return platform::format("%02ld:%02ld", hours, minutes);
    return platform::format("%02ld:%02ld:%02ld", hours, minutes, seconds % 60);
}

AttributedText CircleProgressView::formatProgressStringFromTimeInterval(double) const
{
    AttributedText text;
    // The wording depends on status_ alone: without one a single bold line is returned, otherwise
    // the status stands in larger type between two smaller lines.
    if (status_.empty()) {
        text.runs.push_back({"打败了全国", std::nullopt, Font::named("HelveticaNeue-Bold", 18)});
        return text;
    }
    text.runs.push_back({"打败了全国\n", std::nullopt, Font::named("HelveticaNeue-thin", 18)});
    text.runs.push_back({status_ + "\n", std::nullopt, Font::named("HelveticaNeue-thin", 30)});
    text.runs.push_back({"的男人", std::nullopt, Font::named("HelveticaNeue-thin", 18)});
    return text;
}

void CircleProgressView::describe(std::vector<std::string>& properties) const
{
    Control::describe(properties);
    properties.push_back("percent=" + platform::describe::number(std::round(percent() * 1000) / 1000));
}
