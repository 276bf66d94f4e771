#pragma once

#include "tools/placeholders/Art.h"

#include <cairo.h>

namespace art {

// Draws the pictogram into a 24 x 24 square at the origin, in the context's current source.
void drawGlyph(cairo_t* cr, Glyph glyph);

} // namespace art
