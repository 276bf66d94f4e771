#pragma once

#include "platform/ui/AttributedText.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Range.h"

#include <cstddef>
#include <vector>

namespace platform {

// Styled text set in a box of a width, line by line, as a label of that width wraps it (the same
// TextMeasure lines), for finding the character under a point. As the platform's typesetter
// gives them, line origins are baselines in the box's own coordinates with y going up from its
// bottom edge: the first line's top touches the box's top. A line's ascent is four fifths of its
// height, its descent the rest; lines follow each other with the text's line spacing between.
class Typesetter {
public:
    struct Line {
        Range range;    // its characters in the text, in UTF-16 units, without the break that ended it
        Point origin;   // its baseline's left end
        double width = 0;
        double ascent = 0;
        double descent = 0;
    };

    // At most numberOfLines lines (0: all of them).
    Typesetter(AttributedText text, Font baseFont, Size box, int numberOfLines = 0);

    const std::vector<Line>& lines() const { return lines_; }
    // The UTF-16 index of the character whose advance holds x (from the line's origin): the
    // line's first before it, the line's end at or past its width.
    size_t stringIndexForPosition(size_t line, double x) const;

private:
    struct Piece {
        size_t index = 0; // UTF-16 index in the text
        double width = 0;
    };

    AttributedText text_;
    Font baseFont_;
    std::vector<Line> lines_;
    std::vector<std::vector<Piece>> pieces_; // each line's characters
};

} // namespace platform
