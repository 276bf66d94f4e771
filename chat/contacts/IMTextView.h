#pragma once

#include "platform/ui/TextView.h"

#include <string>

// A text view that shows a grey placeholder while it is empty and not being edited. The
// placeholder is drawn as the view's own text, so text() hides it from whoever reads.
class IMTextView : public platform::TextView {
public:
    explicit IMTextView(platform::Rect frame);

    // The real text: empty while the placeholder shows.
    std::string text() const;
    // Empty text changes nothing.
    void setText(const std::string& text);
    void setTextColor(platform::Color color);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    void setPlaceholderColor(platform::Color color) { placeholderColor_ = color; }
    bool isShowingPlaceholder() const;

    void startEditing();
    void finishEditing();

    std::string typeName() const override { return "IMTextView"; }

protected:
    void firstResponderChanged(bool isFirst) override;

private:
    std::string placeholder_;
    platform::Color placeholderColor_ = platform::Color::lightGrayColor();
    platform::Color contentColor_ = platform::Color::blackColor();
    bool isEditing_ = false;
};
