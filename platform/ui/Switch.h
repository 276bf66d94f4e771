#pragma once

#include "platform/ui/Control.h"

#include <optional>

namespace platform {

// An on/off switch of the platform's fixed size. A tap flips it and sends ValueChanged;
// setting it from code sends nothing.
class Switch : public Control {
public:
    static constexpr Size kSize{51, 31};

    // The frame keeps its origin; the size is always the switch's own.
    explicit Switch(Rect frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);

    std::optional<Color> onTintColor() const { return onTintColor_; }
    void setOnTintColor(std::optional<Color> color) { onTintColor_ = color; }
    std::optional<Color> thumbTintColor() const { return thumbTintColor_; }
    void setThumbTintColor(std::optional<Color> color) { thumbTintColor_ = color; }

    void setFrame(Rect frame) override;
    Size sizeThatFits(Size size) const override { return kSize; }

    std::string typeName() const override { return "Switch"; }
    void describe(std::vector<std::string>& properties) const override;

protected:
    void endTracking(Point local) override;

private:
    bool on_ = false;
    std::optional<Color> onTintColor_;
    std::optional<Color> thumbTintColor_;
};

} // namespace platform
