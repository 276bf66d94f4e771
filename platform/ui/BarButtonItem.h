#pragma once

#include "platform/ui/Color.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class View;

// A button of the navigation bar. The app hides the platform's bar, so items are kept but never
// shown; a custom view item holds the view the screen built (a back button, a text button).
class BarButtonItem {
public:
    enum class Style { Plain, Bordered, Done };
    using Action = std::function<void(BarButtonItem& sender)>;

    static std::shared_ptr<BarButtonItem> initWithCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> initWithTitleStyleTargetAction(std::string title, Style style,
                                                                         const void* target, Action action);

    std::shared_ptr<View> customView() const { return customView_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    Style style() const { return style_; }
    std::optional<Color> tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color) { tintColor_ = color; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const void* target() const { return target_; }

    // What a tap on the item would do; nothing while disabled.
    void sendAction();

private:
    std::shared_ptr<View> customView_;
    std::string title_;
    Style style_ = Style::Plain;
    std::optional<Color> tintColor_;
    bool enabled_ = true;
    int tag_ = 0;
    const void* target_ = nullptr;
    Action action_;
};

} // namespace platform
