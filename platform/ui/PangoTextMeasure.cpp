#include "platform/ui/PangoTextMeasure.h"

#include "platform/ui/PangoFonts.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

double PangoTextMeasure::width(std::string_view text, const Font& font) const
{
    if (text.empty())
        return 0;
    const bool remembered = text.size() <= 16;
    std::string key;
    if (remembered) {
        key = font.name + '\x1f' + std::to_string(font.pointSize) + (font.bold ? "b" : "") + '\x1f';
        key.append(text);
        if (auto it = pieceWidths_.find(key); it != pieceWidths_.end())
            return it->second;
    }
    PangoLayout* layout = PangoFonts::layout(text, font);
    const double result = PangoFonts::width(layout);
    g_object_unref(layout);
    if (remembered)
        pieceWidths_.emplace(std::move(key), result);
    return result;
}

double PangoTextMeasure::lineHeight(const Font& font) const
{
    // Latin and CJK together, so that a line of either kind gets the same height, and the line
    // box grown to the ink of descenders that reach below it, so that nothing drawn overhangs.
    PangoLayout* layout = PangoFonts::layout("Agjy\xE5\x9B\xBD", font);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    g_object_unref(layout);
    const int top = std::min(ink.y, logical.y);
    const int bottom = std::max(ink.y + ink.height, logical.y + logical.height);
    return std::ceil(double(bottom - top) / PANGO_SCALE);
}

} // namespace platform
