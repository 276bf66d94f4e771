#pragma once

#include "platform/ui/TextView.h"

#include <string>

// The chat's input field: a text view that shows a placeholder, at (10, 7) in its own font, while
// it holds no text.
class XHMessageTextView : public platform::TextView {
public:
    explicit XHMessageTextView(platform::Rect frame = {});

    const std::string& placeHolder() const { return placeHolder_; }
    // Longer than a line holds (maxCharactersPerLine), it is cut to 8 fewer characters, trimmed,
    // and "..." follows.
    void setPlaceHolder(const std::string& placeHolder);
    platform::Color placeHolderTextColor() const { return placeHolderTextColor_; }
    void setPlaceHolderTextColor(platform::Color color) { placeHolderTextColor_ = color; }

    // Characters a line holds: 33 on a phone, 109 on a pad.
    static size_t maxCharactersPerLine();
    static size_t numberOfLinesForMessage(const std::string& text);
    size_t numberOfLinesOfText() const { return numberOfLinesForMessage(text()); }

    // The placeholder shows while the input is empty.
    std::string placeholderShown() const override { return placeHolder_; }

    void drawRect(platform::Rect rect) const override;
    std::string typeName() const override { return "XHMessageTextView"; }

private:
    std::string placeHolder_;
    platform::Color placeHolderTextColor_ = platform::Color::lightGrayColor();
};
