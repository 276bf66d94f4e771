#pragma once

#include "tools/placeholders/Art.h"

#include <cairo.h>

namespace art {

// Draws the pictogram into a 24 x 24 square at the origin, in the context's current source.
void drawGlyph(cairo_t* cr, Glyph glyph);
// A rectangle with rounded corners as a new sub-path; the radius is at most half its shorter side.
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);

} // namespace art
