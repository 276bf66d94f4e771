#pragma once

#include "platform/ui/AttributedText.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Text metrics for layout. The default measurer is a fixed model that makes every layout
// reproducible on any machine; the renderer sets text along the lines it gives, fitting the
// fonts' glyphs to the measured widths. PangoTextMeasure (installed with setMeasurer) gives the
// fonts' own metrics instead.
//
// The fixed model gives each composed character an advance in ems (times the point size),
// taken from its first code point:
//
//   CJK, full-width forms, emoji and everything from U+2E80 up   1.00
//   symbols and dingbats U+2600-U+27BF (drawn as emoji)           1.00
//   ASCII digits 0-9                                              0.55
//   ASCII upper case A-Z                                          0.65
//   ASCII lower case a-z                                          0.50
//   space                                                         0.28
//   other ASCII punctuation and symbols                           0.35
//   other letters and symbols below U+2E80 (é, α, —, …)           0.50
//   control characters and line breaks                            0
//
// A bold face is 1.05 times as wide. A line is ceil(1.2 x point size) high.
//
// Wrapping: Latin words (runs of characters narrower than 1 em) break at spaces and are cut
// by character only when a word alone is wider than the line; CJK and other 1-em characters
// break anywhere. "\n" always starts a new line; spaces where a line wraps hang off its end.
// Results are not rounded: callers round as the platform's own views do.
//
// A text that is edited a key at a time (a text view's) keeps its Layout: relayout breaks again
// only from the line an edit can reach to where the lines meet the old ones, measuring that much,
// so a key costs the same however long the text has grown.
class TextMeasure {
public:
    static constexpr double unlimited = std::numeric_limits<double>::infinity();

    struct Line {
        std::string text; // without the break that ended it
        double width = 0;
        double height = 0;
        // Where the line's text starts in the whole text (styled runs joined), in bytes.
        size_t start = 0;
    };

    virtual ~TextMeasure() = default;

    // The measurer in use: the fixed model unless one was installed.
    static TextMeasure& current();
    // Installs a measurer; null goes back to the fixed model.
    static void setMeasurer(std::shared_ptr<TextMeasure> measurer);

    // What a renderer with real fonts overrides.
    // Advance of a piece of text set on one line, without wrapping.
    virtual double width(std::string_view text, const Font& font) const;
    virtual double lineHeight(const Font& font) const;

    // Lines of text wrapped to maxWidth, at most numberOfLines of them (0 = no limit).
    std::vector<Line> lines(std::string_view text, const Font& font, double maxWidth = unlimited,
                            int numberOfLines = 0) const;
    std::vector<Line> lines(const AttributedText& text, const Font& baseFont, double maxWidth = unlimited,
                            int numberOfLines = 0) const;

    // Width of the widest line by the height of all lines (with the paragraph's line spacing
    // between lines for styled text). Empty text measures 0 x 0.
    Size boundingSize(std::string_view text, const Font& font, double maxWidth = unlimited, int numberOfLines = 0) const;
    Size boundingSize(const AttributedText& text, const Font& baseFont, double maxWidth = unlimited,
                      int numberOfLines = 0) const;

    // The lines of a plain text at one width, kept between its edits.
    struct Layout {
        std::vector<Line> lines;
        // Per line, the byte where its breaking began with nothing carried over from the line
        // before: its start, or for a line of spaces alone, just after the break before it.
        std::vector<size_t> restarts;
        // As boundingSize gives it.
        Size size;
    };
    Layout layout(std::string_view text, const Font& font, double maxWidth) const;
    // The laid-out text's bytes [start, start + removed) became `added` bytes; `text` is the text
    // now. Leaves what layout() gives for it, breaking anew only what the change can reach.
    void relayout(Layout& layout, std::string_view text, const Font& font, double maxWidth, size_t start, size_t removed,
                  size_t added) const;
    // Counts the measurers installed: a layout made with one is stale once another takes over.
    static unsigned long generation();
};

} // namespace platform
