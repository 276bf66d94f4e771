#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// A stretch of text with its own look; what a run leaves unset comes from the label.
struct TextRun {
    std::string text;
    std::optional<Color> color;
    std::optional<Font> font;
    bool underline = false;

    bool operator==(const TextRun&) const = default;
};

// Styled text: runs in order plus the paragraph's extra space between lines
// ("3/12" with the part before the "/" in red; chat bubbles with line spacing).
struct AttributedText {
    std::vector<TextRun> runs;
    double lineSpacing = 0;

    std::string text() const
    {
        std::string plain;
        for (const auto& run : runs)
            plain += run.text;
        return plain;
    }
    bool empty() const { return text().empty(); }
    bool operator==(const AttributedText&) const = default;
};

} // namespace platform
