#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform {

class DrawingKey;
class View;

// What the platform's own views show over their background, in bounds coordinates: label
// text, image views' images, buttons' background images, text fields' text or placeholder, text
// views' text (both with their caret while it is lit), switches, progress bars, spinners and page dots. Titles and images of buttons are
// subviews and draw as such. Other view types show nothing here.
class ViewPainter {
public:
    static void paintContent(cairo_t* cairo, const View& view);
    // What shows over the view's subviews: a table cell's separator line.
    static void paintOverSubviews(cairo_t* cairo, const View& view);
    // Whether the view itself (its background, border, layers or content, not its subviews)
    // puts anything the eye sees at the point, in its bounds coordinates: a clear button over a
    // caption shows nothing, so the caption is what is seen there.
    static bool showsAt(const View& view, Point point);
    // Adds what the view's content and what it shows over its subviews are drawn from to the key,
    // and widens `reach` (bounds coordinates) to where they may draw. The pictures they show are
    // kept in `keep`, so that another picture made where a freed one was is not taken for it.
    // False when the content may change without its state saying so (a picker's wheels).
    static bool addDrawingState(const View& view, DrawingKey& key, Rect& reach, std::vector<std::shared_ptr<const void>>& keep);
};

} // namespace platform
