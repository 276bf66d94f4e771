/*
 * Flattens a view tree into a list of fills, pictures and texts, and draws that list with cairo
 * into an image. Capturing walks the tree from the back to the front, turning each view's place
 * into screen coordinates and leaving out what cannot be seen. Drawing goes through the list in
 * that same order, so later items cover earlier ones, and no longer needs the views. Positions
 * stay in points until cairo's scale turns them into pixels.
 */
#include "bench/DisplayList.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImagePainter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PangoFonts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

using namespace platform;

namespace {

// Rectangles that merely touch count as apart: 0 to 100 and 100 to 150 give the empty rectangle,
// not one of zero width.
Rect intersection(Rect a, Rect b)
{
    const double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return x1 > x0 && y1 > y0 ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

} // namespace

DisplayList DisplayList::capture(const View& root)
{
    DisplayList list;
    list.add(root, root.frame().origin, Screen::main().bounds());
    return list;
}

// Adds the view's background, then its content, then its children, the order in which they cover
// each other. The origin is the view's corner on the screen, and the clip is what its ancestors
// and the screen leave visible. A hidden or nearly transparent view takes its whole subtree with
// it.
void DisplayList::add(const View& view, Point origin, Rect clip)
{
    if (view.isHidden() || view.alpha() <= 0.01)
        return;
    const Rect box(origin.x, origin.y, view.bounds().width(), view.bounds().height());
    // What lies outside the screen, or outside a parent that clips it, puts no pixel on the glass.
    const bool shows = !intersection(box, clip).isEmpty();
    const size_t before = items_.size();
    if (!view.backgroundColor().isClear())
        items_.push_back({Item::Kind::Fill, box, view.backgroundColor(), view.layer().cornerRadius, {}, {}, {}});
    auto picture = [&](const std::shared_ptr<Image>& image, Rect at) {
        if (image)
            items_.push_back({Item::Kind::Picture, at, {}, 0, image, {}, {}});
    };
    // At most one branch records content. A label without text matches none of the later types
    // either and adds nothing.
    if (auto* label = dynamic_cast<const Label*>(&view); label && !label->text().empty())
        items_.push_back({Item::Kind::Text, box, label->currentTextColor(), 0, {}, label->text(), label->font()});
    else if (auto* imageView = dynamic_cast<const ImageView*>(&view); imageView && imageView->currentImage()) {
        // The placement is worked out in the view's own coordinates and then moved by its origin.
        // It may differ from the box, depending on the content mode.
        const Rect at = ImagePainter::placement(imageView->currentImage()->size(), Rect(0, 0, box.width(), box.height()), view.contentMode());
        picture(imageView->currentImage(), Rect(at.x() + origin.x, at.y() + origin.y, at.width(), at.height()));
    } else if (auto* button = dynamic_cast<const Button*>(&view))
        picture(button->currentBackgroundImage(), box);
    else if (auto* field = dynamic_cast<const TextField*>(&view)) {
        const bool empty = field->text().empty();
        items_.push_back({Item::Kind::Text, box, empty ? field->placeholderColor() : field->textColor(), 0, {},
                          empty ? field->placeholder() : field->text(), field->font()});
    }
    // Only the view's own items are dropped, not the walk: children may reach out of a parent that
    // does not clip, and still be visible. Where the parent does clip, the empty intersection
    // below drops them in turn.
    if (!shows)
        items_.resize(before);
    const Rect inner = view.layer().masksToBounds ? intersection(box, clip) : clip;
    // The bounds' origin is the scroll offset. In a view at y 64 scrolled by 250, a child at y 300
    // lands at 64 - 250 + 300 = 114.
    const Point scrolled(origin.x - view.bounds().x(), origin.y - view.bounds().y());
    for (const auto& child : view.subviews())
        add(*child, Point(scrolled.x + child->frame().x(), scrolled.y + child->frame().y()), inner);
}

std::shared_ptr<Image> DisplayList::draw(Size screen, double scale) const
{
    // Rounded up so that a broken last pixel still has room: 375 points at scale 1.5 make 563
    // pixels.
    const int width = int(std::ceil(screen.width * scale)), height = int(std::ceil(screen.height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    // Opaque black under everything leaves each pixel with full alpha. Cairo's premultiplied
    // colours then equal the straight ones, so reading them back needs no division.
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_paint(cairo);
    cairo_scale(cairo, scale, scale);
    for (const auto& item : items_) {
        const Rect& r = item.rect;
        if (r.maxY() < 0 || r.minY() > screen.height || r.maxX() < 0 || r.minX() > screen.width)
            continue;
        switch (item.kind) {
        case Item::Kind::Fill: {
            cairo_set_source_rgba(cairo, item.color.red, item.color.green, item.color.blue, item.color.alpha);
            // A radius beyond half the shorter side would make the arcs overlap: 20 on a box of
            // 100 by 30 becomes 15.
            const double radius = std::min({item.radius, r.width() / 2, r.height() / 2});
            // The path is not part of what save and restore keep, so a text drawn before leaves
            // its current point behind. Without a new path the first arc would be joined to it by
            // a line.
            cairo_new_path(cairo);
            if (radius > 0) {
                // Clockwise from the top right corner; cairo draws the straight sides itself, by
                // joining each arc to the end of the one before.
                cairo_arc(cairo, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
                cairo_arc(cairo, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
                cairo_arc(cairo, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
                cairo_arc(cairo, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
                cairo_close_path(cairo);
            } else
                cairo_rectangle(cairo, r.x(), r.y(), r.width(), r.height());
            cairo_fill(cairo);
            break;
        }
        case Item::Kind::Picture: {
            // Decoded pictures are at hand, as any drawing keeps them; only their placing costs. The
            // bytes are taken as they lie (red and blue trade places): the cost is the same.
            const Image& image = *item.picture;
            // The surface borrows the image's pixels without copying them, so the image must
            // outlive it; the item's shared pointer sees to that. The cast is there for cairo's
            // signature, and the surface is only read as a source.
            cairo_surface_t* source = cairo_image_surface_create_for_data(
                const_cast<unsigned char*>(image.pixels().data()), CAIRO_FORMAT_ARGB32, image.pixelWidth(),
                image.pixelHeight(), image.pixelWidth() * 4);
            cairo_save(cairo);
            cairo_translate(cairo, r.x(), r.y());
            // From here one unit is one picture pixel. A picture 200 pixels wide in a box of 100
            // points is scaled by 0.5.
            cairo_scale(cairo, r.width() / image.pixelWidth(), r.height() / image.pixelHeight());
            cairo_set_source_surface(cairo, source, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
            cairo_rectangle(cairo, 0, 0, image.pixelWidth(), image.pixelHeight());
            cairo_fill(cairo);
            cairo_restore(cairo);
            cairo_surface_destroy(source);
            break;
        }
        case Item::Kind::Text: {
            PangoLayout* layout = PangoFonts::layout(item.text, item.font);
            cairo_save(cairo);
            cairo_rectangle(cairo, r.x(), r.y(), r.width(), r.height());
            // A clip can only be narrowed, so the restore below is what frees the following items
            // from this box.
            cairo_clip(cairo);
            cairo_set_source_rgba(cairo, item.color.red, item.color.green, item.color.blue, item.color.alpha);
            // Centres the text vertically: 18 high in a box of 40 at y 100, it starts at 111.
            cairo_move_to(cairo, r.x(), r.y() + (r.height() - PangoFonts::height(layout)) / 2);
            pango_cairo_show_layout(cairo, layout);
            cairo_restore(cairo);
            g_object_unref(layout);
            break;
        }
        }
    }
    cairo_destroy(cairo);
    // Cairo asks for a flush before the pixels are read directly, so that pending drawing is in
    // them.
    cairo_surface_flush(surface);
    // Read back as straight RGBA, as every frame of the app is.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Rows are found by cairo's stride, which may be longer than the width; the output is
        // packed without gaps.
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = row[x];
            // Alpha and green stay while red and blue change places: 0xFF112233 becomes
            // 0xFF332211, which lies in little-endian memory as 11 22 33 FF, red first.
            const uint32_t rgba = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
            std::memcpy(pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4, &rgba, 4);
        }
    }
    cairo_surface_destroy(surface);
    return Image::create(width, height, scale, ImageOrientation::Up, std::move(pixels));
}
