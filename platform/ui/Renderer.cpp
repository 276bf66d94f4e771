#include "platform/ui/Renderer.h"

#include "platform/foundation/FileManager.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewPainter.h"
#include "platform/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

// Larger bitmaps than this are a mistake (a runaway frame), not a screen.
constexpr int kMaxPixels = 16384;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The rect's outline with the masked corners rounded.
void addShape(cairo_t* cairo, Rect rect, double radius, unsigned corners)
{
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    auto corner = [&](unsigned which, double cx, double cy, double x, double y, double from) {
        if (r > 0 && (corners & which))
            cairo_arc(cairo, cx, cy, r, from, from + M_PI / 2);
        else
            cairo_line_to(cairo, x, y);
    };
    cairo_new_sub_path(cairo);
    corner(Layer::MaxXMinY, rect.maxX() - r, rect.minY() + r, rect.maxX(), rect.minY(), -M_PI / 2);
    corner(Layer::MaxXMaxY, rect.maxX() - r, rect.maxY() - r, rect.maxX(), rect.maxY(), 0);
    corner(Layer::MinXMaxY, rect.minX() + r, rect.maxY() - r, rect.minX(), rect.maxY(), M_PI / 2);
    corner(Layer::MinXMinY, rect.minX() + r, rect.minY() + r, rect.minX(), rect.minY(), M_PI);
    cairo_close_path(cairo);
}

void fill(cairo_t* cairo, Color color)
{
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
    cairo_fill(cairo);
}

// Moves the origin to the view's top left in its superview, through its transform about its
// centre, as the platform places a view.
void placeInSuperview(cairo_t* cairo, const View& view)
{
    const AffineTransform t = view.transform();
    if (t.isIdentity()) {
        cairo_translate(cairo, view.frame().x(), view.frame().y());
        return;
    }
    const Point center = view.center();
    cairo_translate(cairo, center.x, center.y);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cairo, &matrix);
    cairo_translate(cairo, -view.bounds().width() / 2, -view.bounds().height() / 2);
}

void drawLayer(cairo_t* cairo, const Layer& layer)
{
    if (layer.opacity <= 0)
        return;
    const bool group = layer.opacity < 1;
    if (group)
        cairo_push_group(cairo);
    cairo_save(cairo);
    GraphicsContext context(cairo);
    {
        GraphicsContext::MakeCurrent current(context);
        layer.drawInContext(context);
    }
    cairo_restore(cairo);
    for (const auto& sublayer : layer.sublayers) {
        if (sublayer)
            drawLayer(cairo, *sublayer);
    }
    if (group) {
        cairo_pop_group_to_source(cairo);
        cairo_paint_with_alpha(cairo, layer.opacity);
    }
}

// Draws the view with its origin at the current origin.
void drawTree(cairo_t* cairo, const View& view)
{
    const double opacity = std::clamp(view.alpha(), 0.0, 1.0) * std::clamp(view.layer().opacity, 0.0, 1.0);
    if (view.isHidden() || opacity <= 0)
        return;
    const bool group = opacity < 1;
    if (group)
        cairo_push_group(cairo);

    const Layer& layer = view.layer();
    const Rect bounds = view.bounds();
    const Rect shape(0, 0, bounds.width(), bounds.height());
    if (!view.backgroundColor().isClear()) {
        addShape(cairo, shape, layer.cornerRadius, layer.maskedCorners);
        fill(cairo, view.backgroundColor());
    }

    cairo_save(cairo);
    if (layer.masksToBounds) {
        addShape(cairo, shape, layer.cornerRadius, layer.maskedCorners);
        cairo_clip(cairo);
    }
    cairo_translate(cairo, -bounds.x(), -bounds.y());
    ViewPainter::paintContent(cairo, view);
    {
        cairo_save(cairo);
        GraphicsContext context(cairo);
        GraphicsContext::MakeCurrent current(context);
        view.drawRect(bounds);
        cairo_restore(cairo);
    }
    for (const auto& sublayer : layer.sublayers) {
        if (sublayer)
            drawLayer(cairo, *sublayer);
    }
    for (const auto& child : view.subviews()) {
        cairo_save(cairo);
        placeInSuperview(cairo, *child);
        drawTree(cairo, *child);
        cairo_restore(cairo);
    }
    ViewPainter::paintOverSubviews(cairo, view);
    cairo_restore(cairo);

    // The border lies inside the bounds, over the subviews, following the corners.
    if (layer.borderWidth > 0 && !layer.borderColor.isClear()) {
        const double width = layer.borderWidth;
        addShape(cairo, shape, layer.cornerRadius, layer.maskedCorners);
        const Rect inner(width, width, shape.width() - 2 * width, shape.height() - 2 * width);
        if (!inner.isEmpty())
            addShape(cairo, inner, std::max(0.0, layer.cornerRadius - width), layer.maskedCorners);
        cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
        fill(cairo, layer.borderColor);
        cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_WINDING);
    }

    if (group) {
        cairo_pop_group_to_source(cairo);
        cairo_paint_with_alpha(cairo, opacity);
    }
}

// The on-screen keyboard lies over the app as the system's own window: a plain panel where the
// keyboard model puts it while it is up.
void drawKeyboard(cairo_t* cairo)
{
    const Keyboard& keyboard = Keyboard::shared();
    if (!keyboard.isShown())
        return;
    const Rect frame = keyboard.frame();
    cairo_rectangle(cairo, frame.x(), frame.y(), frame.width(), frame.height());
    cairo_set_source_rgb(cairo, 0xD1 / 255.0, 0xD4 / 255.0, 0xDA / 255.0);
    cairo_fill(cairo);
}

Surface makeSurface(Size points, double scale)
{
    const int width = int(std::ceil(points.width * scale - 1e-9));
    const int height = int(std::ceil(points.height * scale - 1e-9));
    if (scale <= 0 || width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels)
        return nullptr;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

Surface renderView(const View& view, double scale)
{
    Surface surface = makeSurface(view.bounds().size, scale);
    if (!surface)
        return nullptr;
    cairo_t* cairo = cairo_create(surface.get());
    cairo_scale(cairo, scale, scale);
    drawTree(cairo, view);
    cairo_destroy(cairo);
    cairo_surface_flush(surface.get());
    return surface;
}

Surface renderWindow(const Window& window, double scale)
{
    Surface surface = makeSurface(Screen::main().bounds().size, scale);
    if (!surface)
        return nullptr;
    cairo_t* cairo = cairo_create(surface.get());
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_paint(cairo);
    cairo_scale(cairo, scale, scale);
    placeInSuperview(cairo, window);
    drawTree(cairo, window);
    cairo_identity_matrix(cairo);
    cairo_scale(cairo, scale, scale);
    drawKeyboard(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface.get());
    return surface;
}

// Premultiplied native ARGB to straight RGBA bytes. A window's frame lies on black and is opaque
// throughout, where a pixel only trades its red and blue places; a row with any see-through pixel
// is gone over again, dividing those.
std::shared_ptr<Image> imageOf(cairo_surface_t* surface, double scale)
{
    static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");
    if (!surface)
        return nullptr;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        uint8_t* out = pixels.data() + size_t(y) * size_t(width) * 4;
        uint32_t opaque = 0xFF000000u;
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = row[x];
            opaque &= argb;
            const uint32_t rgba = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
            std::memcpy(out + 4 * size_t(x), &rgba, 4);
        }
        if (opaque == 0xFF000000u)
            continue;
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = row[x];
            const uint32_t a = argb >> 24;
            if (a == 255)
                continue;
            auto straight = [a](uint32_t c) { return uint8_t(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0); };
            uint8_t* pixel = out + 4 * size_t(x);
            pixel[0] = straight((argb >> 16) & 0xFF);
            pixel[1] = straight((argb >> 8) & 0xFF);
            pixel[2] = straight(argb & 0xFF);
        }
    }
    return Image::create(width, height, scale, ImageOrientation::Up, std::move(pixels));
}

bool writePNG(cairo_surface_t* surface, const std::string& path)
{
    auto image = imageOf(surface, 1);
    if (!image)
        return false;
    const std::string png = image->pngData();
    return !png.empty() && FileManager::writeFile(path, png);
}

} // namespace

std::shared_ptr<Image> Renderer::renderWindowToImage(const Window& window, double scale)
{
    return imageOf(renderWindow(window, scale).get(), scale);
}

bool Renderer::renderWindowToPNG(const Window& window, const std::string& path, double scale)
{
    return writePNG(renderWindow(window, scale).get(), path);
}

std::shared_ptr<Image> Renderer::renderViewToImage(const View& view, double scale)
{
    return imageOf(renderView(view, scale).get(), scale);
}

bool Renderer::renderViewToPNG(const View& view, const std::string& path, double scale)
{
    return writePNG(renderView(view, scale).get(), path);
}

} // namespace platform
