#pragma once

#include "platform/ui/AttributedText.h"
#include "platform/ui/View.h"

#include <optional>

namespace platform {

// A text on screen. Touches pass through it unless the app turns user interaction on.
class Label : public View {
public:
    explicit Label(Rect frame = {});

    // The plain text; for styled text, its runs joined.
    std::string text() const;
    void setText(const std::string& text);
    // Styled text as runs. Plain text reads back as one run without overrides.
    AttributedText attributedText() const;
    void setAttributedText(AttributedText text);
    bool hasAttributedText() const { return attributed_.has_value(); }

    Font font() const { return font_; }
    void setFont(Font font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    // 1 by default; 0 means as many lines as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; }

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> color) { highlightedTextColor_ = color; }
    // The colour the text shows in now.
    Color currentTextColor() const;

    // One line: the text's natural size whatever the width asked. More lines: wrapped to the
    // width asked (when it is positive). Rounded up to whole points, as the platform does.
    Size sizeThatFits(Size size) const override;

    std::string typeName() const override { return "Label"; }
    void describe(std::vector<std::string>& properties) const override;

private:
    std::string text_;
    std::optional<AttributedText> attributed_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Natural;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    bool highlighted_ = false;
    std::optional<Color> highlightedTextColor_;
};

} // namespace platform
