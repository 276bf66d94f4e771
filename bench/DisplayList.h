#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class View;
}

// What a laid-out screen puts on the glass, flattened: its filled rects, its pictures where they
// land and its texts in their rects, in drawing order and in screen points. Drawn straight with
// Cairo and Pango in one pass, with no views, layout or app, it is the floor of what drawing
// that screen can cost. What the screen or a clipping parent hides is left out.
class DisplayList {
public:
    static DisplayList capture(const platform::View& root);

    // The list drawn on a fresh screen-sized bitmap at the scale, read back as the renderer's
    // pictures are (straight RGBA).
    std::shared_ptr<platform::Image> draw(platform::Size screen, double scale) const;

    size_t size() const { return items_.size(); }

private:
    struct Item {
        enum class Kind { Fill, Picture, Text } kind = Kind::Fill;
        platform::Rect rect;
        platform::Color color;
        double radius = 0;
        std::shared_ptr<platform::Image> picture;
        std::string text;
        platform::Font font;
    };
    void add(const platform::View& view, platform::Point origin, platform::Rect clip);

    std::vector<Item> items_;
};
