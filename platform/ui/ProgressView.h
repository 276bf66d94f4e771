/*
 * Holds the state of a progress bar, a fraction with a style and two optional tints, and keeps its
 * height constant both when a frame is set and when a fitting size is asked for.
 */
#pragma once

#include "platform/ui/View.h"

#include <optional>

namespace platform {

enum class ProgressViewStyle { Default, Bar };

// A progress bar, 2 points high whatever frame it is given.
class ProgressView : public View {
public:
    static constexpr double kHeight = 2;

    explicit ProgressView(Rect frame = {}, ProgressViewStyle style = ProgressViewStyle::Default);

    ProgressViewStyle style() const { return style_; }
    // From 0 to 1; values outside are clamped.
    double progress() const { return progress_; }
    // The value changes at once, as animated is ignored; NaN counts as 0.
    void setProgress(double progress, bool animated = false);
    // Empty until a colour is set, and describe then leaves the tint out.
    std::optional<Color> progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<Color> color) { progressTint_ = color; }
    std::optional<Color> trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::optional<Color> color) { trackTint_ = color; }

    void setFrame(Rect frame) override;
    // Takes all the width offered and ignores the offered height.
    Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }

    std::string typeName() const override { return "ProgressView"; }
    void describe(std::vector<std::string>& properties) const override;

private:
    // Fixed at construction, as there is no setter.
    ProgressViewStyle style_;
    // Stays within 0 to 1, since setProgress is its only writer.
    double progress_ = 0;
    std::optional<Color> progressTint_;
    std::optional<Color> trackTint_;
};

} // namespace platform
