#pragma once

typedef struct _cairo cairo_t;

namespace platform {

class View;

// What the platform's own views show over their background, in bounds coordinates: label
// text, image views' images, buttons' background images, text fields' text or placeholder, text
// views' text, switches, progress bars, spinners and page dots. Titles and images of buttons are
// subviews and draw as such. Other view types show nothing here.
class ViewPainter {
public:
    static void paintContent(cairo_t* cairo, const View& view);
    // What shows over the view's subviews: a table cell's separator line.
    static void paintOverSubviews(cairo_t* cairo, const View& view);
};

} // namespace platform
