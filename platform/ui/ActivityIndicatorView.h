#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace platform {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// The spinning wheel. By default it hides itself while stopped, so a new one is hidden until
// it starts.
class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    static std::shared_ptr<ActivityIndicatorView> initWithActivityIndicatorStyle(ActivityIndicatorViewStyle style);

    ActivityIndicatorViewStyle style() const { return style_; }
    // Changes the size to the style's own (37 points large, 20 otherwise), keeping the centre.
    void setStyle(ActivityIndicatorViewStyle style);
    std::optional<Color> color() const { return color_; }
    void setColor(std::optional<Color> color) { color_ = color; }

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    Size sizeThatFits(Size size) const override;

    std::string typeName() const override { return "ActivityIndicatorView"; }
    void describe(std::vector<std::string>& properties) const override;

private:
    static double side(ActivityIndicatorViewStyle style);

    ActivityIndicatorViewStyle style_;
    std::optional<Color> color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

} // namespace platform
