/*
 * Keeps a progress fraction within range and replaces the height of each frame it is given with
 * the bar's own.
 */
#include "platform/ui/ProgressView.h"

#include "platform/ui/Describe.h"

#include <algorithm>
#include <cmath>

namespace platform {

// View's constructor cannot reach the setFrame override below, so the height is fixed here as
// well.
ProgressView::ProgressView(Rect frame, ProgressViewStyle style)
    : View(Rect(frame.x(), frame.y(), frame.width(), kHeight)), style_(style)
{
}

void ProgressView::setProgress(double progress, bool animated)
{
    // NaN is tested first because clamp would let it through.
    progress_ = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
}

void ProgressView::setFrame(Rect frame) { View::setFrame(Rect(frame.x(), frame.y(), frame.width(), kHeight)); }

void ProgressView::describe(std::vector<std::string>& properties) const
{
    // Rounded to three decimals, so 0.12345 is described as 0.123.
    properties.push_back("progress=" + describe::number(std::round(progress_ * 1000) / 1000));
    if (progressTint_)
        properties.push_back("tint=" + progressTint_->hexDescription());
}

} // namespace platform
