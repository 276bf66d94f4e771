#pragma once

#include "platform/ui/AttributedText.h"
#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;

namespace platform {

// Styled text to set in a rect: a label's, a text field's or a text view's.
struct TextBlock {
    AttributedText text;
    Font font;
    Color color;
    TextAlignment alignment = TextAlignment::Natural;
    // 0: as many as the rect's height takes (or all of them, for a text view).
    int numberOfLines = 1;
    LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
    // Labels and fields centre their lines; a text view starts at the top and shows them all.
    bool centerVertically = true;
};

// Sets text with Pango along the lines the current TextMeasure breaks it into, so that what is
// drawn is what layout measured: each line is placed by its measured width and, where the
// font's glyphs come out wider or taller than measured, squeezed to fit. Truncated lines end
// (or start, or break in the middle) with an ellipsis. The lines a block was set in are kept by
// everything they come from (text, styles, modes, the rect's size, the measurer installed), so a
// block drawn again is only placed, not measured and shaped again.
class TextPainter {
public:
    static void draw(cairo_t* cairo, const TextBlock& block, Rect rect);
    // Where the insertion point before the byte `offset` of the block's text shows when the block
    // is drawn in the rect: a rect of no width at the point, as tall as the line it is on. An
    // empty block's caret stands where its one line would start.
    static Rect caretRect(const TextBlock& block, Rect rect, size_t offset);
    // Forgets the lines kept on this thread.
    static void clearCache();
};

} // namespace platform
