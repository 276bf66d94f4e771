#include "platform/ui/Renderer.h"

#include "platform/foundation/FileManager.h"
#include "platform/ui/DrawingKey.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewPainter.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowFrames.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <bit>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <unordered_set>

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
    // A plain rect is a box to Cairo, which fills it straight instead of scanning a polygon.
    if (r <= 0 || (corners & Layer::AllCorners) == 0) {
        cairo_rectangle(cairo, rect.x(), rect.y(), rect.width(), rect.height());
        return;
    }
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

// The entry of drawRect in a view's virtual table, as the Itanium C++ ABI (GCC and Clang on Linux)
// lays it out: a view whose entry is View's own paints nothing there, one whose entry is
// TableViewCell's paints its tick circle and accessory from state it shows, and any other paints
// what it alone knows. Without that ABI every view is taken to paint what it alone knows.
enum class Painting { None, TickCircle, Own };

#if defined(__GXX_ABI_VERSION)
using Entry = void*;

std::ptrdiff_t drawRectSlot()
{
    static const std::ptrdiff_t slot = [] {
        void (View::*member)(Rect) const = &View::drawRect;
        struct {
            std::uintptr_t pointer;
            std::ptrdiff_t adjustment;
        } raw;
        static_assert(sizeof raw == sizeof member);
        std::memcpy(&raw, &member, sizeof raw);
        // A virtual member's pointer is one past its byte offset in the table.
        return std::ptrdiff_t((raw.pointer - 1) / sizeof(Entry));
    }();
    return slot;
}

Entry drawRectEntry(const View& view) { return (*reinterpret_cast<const Entry* const*>(&view))[drawRectSlot()]; }

Painting paintingOf(const View& view)
{
    static const Entry plain = drawRectEntry(*std::make_shared<View>());
    static const Entry cell = drawRectEntry(*std::make_shared<TableViewCell>());
    const Entry entry = drawRectEntry(view);
    return entry == plain ? Painting::None : entry == cell ? Painting::TickCircle : Painting::Own;
}
#else
Painting paintingOf(const View&) { return Painting::Own; }
#endif

// The boxes in device pixels that a frame's walk found each view's subtree to reach, and the
// region being drawn: what lies wholly outside it is not drawn at all.
// A view that covers the region with an opaque background hides all drawn before it: drawing
// starts there, passing only through its ancestors (whose own drawing lies under it).
struct Culling {
    std::unordered_map<const View*, cairo_rectangle_int_t> reach;
    cairo_region_t* region = nullptr;
    const View* cover = nullptr;
    std::unordered_set<const View*> aboveCover; // the cover's ancestors
    bool reachedCover = true;

    bool skips(const View& view) const
    {
        const auto found = reach.find(&view);
        return found != reach.end() &&
               (found->second.width <= 0 || found->second.height <= 0 ||
                cairo_region_contains_rectangle(region, &found->second) == CAIRO_REGION_OVERLAP_OUT);
    }
};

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
void drawTree(cairo_t* cairo, const View& view, Culling* culling = nullptr)
{
    if (culling && culling->skips(view))
        return;
    // Under the cover: an ancestor's own drawing, or anything else drawn before it.
    bool covered = false;
    if (culling && !culling->reachedCover) {
        if (&view == culling->cover)
            culling->reachedCover = true;
        else if (culling->aboveCover.count(&view))
            covered = true;
        else
            return;
    }
    const double opacity = std::clamp(view.alpha(), 0.0, 1.0) * std::clamp(view.layer().opacity, 0.0, 1.0);
    if (view.isHidden() || opacity <= 0)
        return;
    const bool group = opacity < 1;
    if (group)
        cairo_push_group(cairo);

    const Layer& layer = view.layer();
    const Rect bounds = view.bounds();
    const Rect shape(0, 0, bounds.width(), bounds.height());
    if (!view.backgroundColor().isClear() && !covered) {
        addShape(cairo, shape, layer.cornerRadius, layer.maskedCorners);
        fill(cairo, view.backgroundColor());
    }

    cairo_save(cairo);
    if (layer.masksToBounds) {
        addShape(cairo, shape, layer.cornerRadius, layer.maskedCorners);
        cairo_clip(cairo);
    }
    cairo_translate(cairo, -bounds.x(), -bounds.y());
    if (!covered) {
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
    }
    for (const auto& child : view.subviews()) {
        cairo_save(cairo);
        placeInSuperview(cairo, *child);
        drawTree(cairo, *child, culling);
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

// ---- Frames drawn where they differ -------------------------------------------------------------

using Box = cairo_rectangle_int_t;

bool isEmpty(const Box& box) { return box.width <= 0 || box.height <= 0; }

Box intersect(const Box& a, const Box& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return x1 > x0 && y1 > y0 ? Box{x0, y0, x1 - x0, y1 - y0} : Box{0, 0, 0, 0};
}

Box unite(const Box& a, const Box& b)
{
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The whole device pixels a rect covers through the matrix, within the clip.
Box boxOf(const cairo_matrix_t& matrix, Rect rect, const Box& clip)
{
    if (rect.isEmpty())
        return {0, 0, 0, 0};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Point corner : {Point{rect.minX(), rect.minY()}, Point{rect.maxX(), rect.minY()}, Point{rect.minX(), rect.maxY()},
                         Point{rect.maxX(), rect.maxY()}}) {
        double x = corner.x, y = corner.y;
        cairo_matrix_transform_point(&matrix, &x, &y);
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    constexpr double kFar = 1 << 20;
    x0 = std::clamp(std::floor(x0) - 1, -kFar, kFar), y0 = std::clamp(std::floor(y0) - 1, -kFar, kFar);
    x1 = std::clamp(std::ceil(x1) + 1, -kFar, kFar), y1 = std::clamp(std::ceil(y1) + 1, -kFar, kFar);
    return intersect({int(x0), int(y0), int(x1 - x0), int(y1 - y0)}, clip);
}

// The device pixels a rect covers wholly through an unturned matrix.
Box wholePixelsIn(const cairo_matrix_t& matrix, Rect rect)
{
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    cairo_matrix_transform_point(&matrix, &x0, &y0);
    cairo_matrix_transform_point(&matrix, &x1, &y1);
    constexpr double kFar = 1 << 20;
    const double left = std::clamp(std::ceil(x0 - 1e-9), -kFar, kFar), top = std::clamp(std::ceil(y0 - 1e-9), -kFar, kFar);
    const double right = std::clamp(std::floor(x1 + 1e-9), -kFar, kFar), bottom = std::clamp(std::floor(y1 + 1e-9), -kFar, kFar);
    return right > left && bottom > top ? Box{int(left), int(top), int(right - left), int(bottom - top)} : Box{0, 0, 0, 0};
}

Rect widened(Rect rect, double by) { return Rect(rect.x() - by, rect.y() - by, rect.width() + 2 * by, rect.height() + 2 * by); }

// The origin at the view's top left in its superview, as placeInSuperview moves it.
cairo_matrix_t placed(const View& view, const cairo_matrix_t& parent)
{
    cairo_matrix_t local;
    const AffineTransform t = view.transform();
    if (t.isIdentity()) {
        cairo_matrix_init_translate(&local, view.frame().x(), view.frame().y());
    } else {
        const Point center = view.center();
        cairo_matrix_t turn, back;
        cairo_matrix_init(&turn, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_matrix_init_translate(&back, -view.bounds().width() / 2, -view.bounds().height() / 2);
        cairo_matrix_init_translate(&local, center.x, center.y);
        cairo_matrix_multiply(&local, &turn, &local);
        cairo_matrix_multiply(&local, &back, &local);
    }
    cairo_matrix_t result;
    cairo_matrix_multiply(&result, &local, &parent);
    return result;
}

void addMatrix(DrawingKey& key, const cairo_matrix_t& m)
{
    for (double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0})
        key.add(v);
}

// One view's own drawing in a frame: what it is made from and the pixels it may touch.
struct Record {
    const void* view = nullptr;
    std::uint64_t key = 0;
    Box box{0, 0, 0, 0};

    bool operator==(const Record& other) const
    {
        return view == other.view && key == other.key && box.x == other.box.x && box.y == other.box.y &&
               box.width == other.box.width && box.height == other.box.height;
    }
};

// Walks the tree as drawTree draws it, writing down each view's drawing in order. Two frames with
// the same records at a pixel show the same there.
class Recorder {
public:
    std::vector<Record> records;
    Culling culling;
    std::vector<std::shared_ptr<const void>> keep;
    // Views whose opaque background covers whole pixels, with those pixels, in drawing order.
    struct Cover {
        const View* view;
        Box pixels;
    };
    std::vector<Cover> covers;
    // The pixels of views that paint in drawRect, drawn whole or not at all.
    std::vector<Box> painted;

    // `path` stands for the view's place in the tree: its ancestors and its index among each's
    // subviews.
    // `inner` is the clip's whole pixels, null once a clip is not a plain rect.
    Box walk(const View& view, const cairo_matrix_t& matrix, double opacity, const Box& clip, std::uint64_t clipKey,
             std::uint64_t path, std::optional<Box> innerClip)
    {
        const double own = std::clamp(view.alpha(), 0.0, 1.0) * std::clamp(view.layer().opacity, 0.0, 1.0);
        if (view.isHidden() || own <= 0)
            return {0, 0, 0, 0};
        opacity *= own;
        const Layer& layer = view.layer();
        const Rect bounds = view.bounds();
        const Rect shape(0, 0, bounds.width(), bounds.height());

        DrawingKey key;
        key.add(path);
        key.add(std::uint64_t(typeid(view).hash_code()));
        addMatrix(key, matrix);
        key.add(opacity);
        key.add(clipKey);
        key.add(view.backgroundColor());
        key.add(bounds);
        key.add(layer.cornerRadius);
        key.add(int(layer.maskedCorners));
        key.add(layer.borderWidth);
        key.add(layer.borderColor);
        key.add(layer.masksToBounds);

        // Background and border lie in the shape; content and what the view paints may reach out.
        Rect shapeReach = widened(shape, 1);
        Rect contentReach;
        if (!ViewPainter::addDrawingState(view, key, contentReach, keep))
            key.add(++changes_);
        const Painting painting = paintingOf(view);
        switch (painting) {
        case Painting::None: break;
        case Painting::TickCircle: {
            const auto& cell = static_cast<const TableViewCell&>(view);
            key.add(cell.showsTickCircle());
            key.add(cell.isSelected());
            key.add(int(cell.accessoryType()));
            key.add(cell.accessoryView() != nullptr);
            key.add(cell.isEditing());
            contentReach = uniteRects(contentReach, bounds);
            break;
        }
        case Painting::Own:
            key.add(++changes_);
            contentReach = uniteRects(contentReach, widened(bounds, 8));
            break;
        }
        addLayers(layer.sublayers, key, contentReach, bounds);

        Box childClip = clip;
        std::uint64_t childClipKey = clipKey;
        if (layer.masksToBounds) {
            childClip = boxOf(matrix, shape, clip);
            DrawingKey clipping;
            clipping.add(clipKey);
            addMatrix(clipping, matrix);
            clipping.add(shape);
            clipping.add(layer.cornerRadius);
            clipping.add(int(layer.maskedCorners));
            childClipKey = clipping.value();
        }
        cairo_matrix_t inner;
        cairo_matrix_init_translate(&inner, -bounds.x(), -bounds.y());
        cairo_matrix_multiply(&inner, &inner, &matrix);
        const Box ownBox = unite(boxOf(matrix, shapeReach, clip), boxOf(inner, contentReach, childClip));
        records.push_back({&view, key.value(), ownBox});
        if (painting != Painting::None && !isEmpty(ownBox))
            painted.push_back(ownBox);

        const bool straight = matrix.xy == 0 && matrix.yx == 0 && matrix.xx > 0 && matrix.yy > 0;
        const bool square = layer.cornerRadius <= 0 || (layer.maskedCorners & Layer::AllCorners) == 0;
        if (innerClip && straight && square && opacity >= 1 && view.backgroundColor().alpha >= 1) {
            const Box covered = intersect(wholePixelsIn(matrix, shape), *innerClip);
            if (!isEmpty(covered))
                covers.push_back({&view, covered});
        }
        std::optional<Box> childInner = innerClip;
        if (layer.masksToBounds)
            childInner = innerClip && straight && square ? std::optional<Box>(intersect(wholePixelsIn(matrix, shape), *innerClip))
                                                         : std::nullopt;

        Box reach = ownBox;
        int index = 0;
        for (const auto& child : view.subviews()) {
            DrawingKey place;
            place.add(path);
            place.add(static_cast<const void*>(child.get()));
            place.add(index++);
            reach = unite(reach, walk(*child, placed(*child, inner), opacity, childClip, childClipKey, place.value(), childInner));
        }
        culling.reach[&view] = reach;
        return reach;
    }

private:
    void addLayers(const std::vector<std::shared_ptr<Layer>>& layers, DrawingKey& key, Rect& reach, Rect bounds)
    {
        for (const auto& sublayer : layers) {
            if (!sublayer || sublayer->opacity <= 0)
                continue;
            const Layer& layer = *sublayer;
            key.add(std::uint64_t(typeid(layer).hash_code()));
            key.add(layer.opacity);
            // Only a kind of layer of its own paints (a shape, a movie's picture).
            if (typeid(layer) != typeid(Layer)) {
                key.add(++changes_);
                reach = uniteRects(reach, widened(bounds, 8));
            }
            addLayers(sublayer->sublayers, key, reach, bounds);
        }
    }

    static Rect uniteRects(Rect a, Rect b)
    {
        if (a.isEmpty())
            return b;
        if (b.isEmpty())
            return a;
        const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
        return Rect(x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0);
    }

    // Mixed into the key of what cannot say what it draws from, so that it differs every frame.
    static inline std::uint64_t changes_ = 0;
};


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

using Pixels4 = uint8_t __attribute__((vector_size(16)));
using Words4 = uint32_t __attribute__((vector_size(16)));

// Four pixels from `row`, their bits ANDed into `alphas` so that a run of opaque pixels leaves
// every alpha byte full.
Pixels4 loadFour(const uint32_t* row, Words4& alphas)
{
    Pixels4 in;
    std::memcpy(&in, row, sizeof in);
    Words4 words;
    std::memcpy(&words, &in, sizeof words);
    alphas &= words;
    return in;
}

// Premultiplied native ARGB to straight RGBA bytes: the pixels from x0 to x1 of a row, each to
// its place in `line` (pixel x at byte 4x). A window's frame lies on black and is opaque
// throughout, where a pixel only trades its red and blue places; a row with any see-through pixel
// is gone over again, dividing those.
void convertRow(const uint32_t* row, int x0, int x1, uint8_t* line)
{
    static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");
    uint32_t opaque = 0xFF000000u;
    int x = x0;
    // Four pixels at a time: their bytes B G R A turned to R G B A.
    Words4 alphas = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    for (; x + 4 <= x1; x += 4) {
        const Pixels4 in = loadFour(row + x, alphas);
        const Pixels4 out = __builtin_shufflevector(in, in, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        std::memcpy(line + 4 * size_t(x), &out, sizeof out);
    }
    opaque &= alphas[0] & alphas[1] & alphas[2] & alphas[3];
    for (; x < x1; ++x) {
        const uint32_t argb = row[x];
        opaque &= argb;
        const uint32_t rgba = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
        std::memcpy(line + 4 * size_t(x), &rgba, 4);
    }
    if (opaque == 0xFF000000u)
        return;
    for (x = x0; x < x1; ++x) {
        const uint32_t argb = row[x];
        const uint32_t a = argb >> 24;
        if (a == 255)
            continue;
        auto straight = [a](uint32_t c) { return uint8_t(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0); };
        uint8_t* pixel = line + 4 * size_t(x);
        pixel[0] = straight((argb >> 16) & 0xFF);
        pixel[1] = straight((argb >> 8) & 0xFF);
        pixel[2] = straight(argb & 0xFF);
    }
}

const uint32_t* surfaceRow(cairo_surface_t* surface, int y)
{
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                             size_t(y) * size_t(cairo_image_surface_get_stride(surface)));
}

// The box's rows and columns into `out` (whose rows are `outStride` bytes apart, at the same places).
void convertPixels(cairo_surface_t* surface, const Box& box, uint8_t* out, size_t outStride)
{
    for (int y = box.y; y < box.y + box.height; ++y)
        convertRow(surfaceRow(surface, y), box.x, box.x + box.width, out + size_t(y) * outStride);
}

// An opaque row as a PNG's RGB bytes, writing up to 4 bytes past it; false when a pixel is not opaque.
bool packOpaqueRow(const uint32_t* row, int width, uint8_t* out)
{
    Words4 alphas = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const Pixels4 in = loadFour(row + x, alphas);
        // B G R A four times to R G B four times; the last four bytes are the next pixel's to write.
        const Pixels4 rgb = __builtin_shufflevector(in, in, 2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 15, 15, 15, 15);
        std::memcpy(out + 3 * size_t(x), &rgb, sizeof rgb);
    }
    uint32_t opaque = alphas[0] & alphas[1] & alphas[2] & alphas[3];
    for (; x < width; ++x) {
        const uint32_t argb = row[x];
        opaque &= argb;
        const uint8_t rgb[4] = {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), 0};
        std::memcpy(out + 3 * size_t(x), rgb, 4);
    }
    return opaque == 0xFF000000u;
}

// The surface straight into a PNG's rows: RGB while it is opaque, as a window's frame is.
std::string pngOf(cairo_surface_t* surface)
{
    if (!surface)
        return {};
    static_assert(ImageCodec::kPngRowSpare >= 4, "an opaque row is written four bytes at a time");
    const int width = cairo_image_surface_get_width(surface);
    return ImageCodec::encodePng(width, cairo_image_surface_get_height(surface), [&](int y, uint8_t* out, bool withAlpha) {
        if (!withAlpha)
            return packOpaqueRow(surfaceRow(surface, y), width, out);
        convertRow(surfaceRow(surface, y), 0, width, out);
        return true;
    });
}

std::shared_ptr<Image> imageOf(cairo_surface_t* surface, double scale)
{
    if (!surface)
        return nullptr;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    convertPixels(surface, {0, 0, width, height}, pixels.data(), size_t(width) * 4);
    return Image::create(width, height, scale, ImageOrientation::Up, std::move(pixels));
}

bool writePNG(cairo_surface_t* surface, const std::string& path)
{
    const std::string png = pngOf(surface);
    return !png.empty() && FileManager::writeFile(path, png);
}

double scaleOrTheScreens(double scale) { return scale > 0 ? scale : Screen::main().scale(); }

} // namespace

std::shared_ptr<Image> Renderer::renderWindowToImage(const Window& window, double scale)
{
    scale = scaleOrTheScreens(scale);
    return imageOf(renderWindow(window, scale).get(), scale);
}

std::shared_ptr<Image> Renderer::renderViewToImage(const View& view, double scale)
{
    return imageOf(renderView(view, scale).get(), scale);
}

bool Renderer::renderViewToPNG(const View& view, const std::string& path, double scale)
{
    return writePNG(renderView(view, scale).get(), path);
}

// ---- WindowFrames ------------------------------------------------------------------------------

namespace {

struct RegionDeleter {
    void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
};
using Region = std::unique_ptr<cairo_region_t, RegionDeleter>;

// A window's picture as the last frame left it, and what each view drew it from.
struct Canvas {
    Surface surface;
    double scale = 0;
    int width = 0;
    int height = 0;
    std::vector<Record> records;
    std::vector<std::shared_ptr<const void>> keep; // the pictures the records name
    std::vector<Rect> drawn;
};

// Draws the window's next frame on the canvas where it differs from the last (all of it when the
// canvas is new or the screen's size changed, which `fresh` says). The region drawn, empty when
// nothing changed; null when there is no surface for the screen.
Region paintFrame(Canvas& canvas, const Window& window, double scale, bool& fresh)
{
    const Size screen = Screen::main().bounds().size;
    const int width = int(std::ceil(screen.width * scale - 1e-9));
    const int height = int(std::ceil(screen.height * scale - 1e-9));
    fresh = !canvas.surface || canvas.scale != scale || canvas.width != width || canvas.height != height;
    if (fresh) {
        canvas = Canvas();
        canvas.surface = makeSurface(screen, scale);
        if (!canvas.surface)
            return nullptr;
        canvas.scale = scale;
        canvas.width = width;
        canvas.height = height;
    }
    const Box whole{0, 0, width, height};

    Recorder recorder;
    cairo_matrix_t scaled;
    cairo_matrix_init_scale(&scaled, scale, scale);
    recorder.walk(window, placed(window, scaled), 1, whole, 0, 0, whole);
    const Keyboard& keyboard = Keyboard::shared();
    DrawingKey keyboardKey;
    keyboardKey.add(keyboard.isShown());
    if (keyboard.isShown())
        keyboardKey.add(keyboard.frame());
    recorder.records.push_back({&keyboard, keyboardKey.value(),
                                keyboard.isShown() ? boxOf(scaled, keyboard.frame(), whole) : Box{0, 0, 0, 0}});

    // Where a view's drawing differs from its last (or it came or went), the pixels of both are
    // drawn again. A record's key holds the view's place in the tree, so the order the drawings
    // lie in is the same wherever they match.
    Region owned(cairo_region_create());
    cairo_region_t* region = owned.get();
    if (fresh)
        cairo_region_union_rectangle(region, &whole);
    std::unordered_map<const void*, const Record*> earlier;
    for (const auto& record : canvas.records)
        earlier.emplace(record.view, &record);
    for (const auto& record : recorder.records) {
        if (fresh)
            break;
        const auto found = earlier.find(record.view);
        const Record* old = found == earlier.end() ? nullptr : found->second;
        if (old && *old == record) {
            earlier.erase(found);
            continue;
        }
        if (!isEmpty(record.box))
            cairo_region_union_rectangle(region, &record.box);
        if (old) {
            if (!isEmpty(old->box))
                cairo_region_union_rectangle(region, &old->box);
            earlier.erase(found);
        }
    }
    for (const auto& [view, old] : earlier) {
        if (!fresh && !isEmpty(old->box))
            cairo_region_union_rectangle(region, &old->box);
    }
    // A piece's edge through a path drawRect strokes shades the pixels along it otherwise than
    // the whole drawing does, so such a drawing is drawn again whole.
    for (bool grew = !fresh; grew;) {
        grew = false;
        for (const Box& box : recorder.painted) {
            if (cairo_region_contains_rectangle(region, &box) == CAIRO_REGION_OVERLAP_PART) {
                cairo_region_union_rectangle(region, &box);
                grew = true;
            }
        }
    }
    cairo_region_intersect_rectangle(region, &whole);
    // Many scattered pieces cost more to clip to than the box around them.
    if (cairo_region_num_rectangles(region) > 16) {
        Box extents;
        cairo_region_get_extents(region, &extents);
        owned.reset(cairo_region_create_rectangle(&extents));
        region = owned.get();
    }

    canvas.drawn.clear();
    const int pieces = cairo_region_num_rectangles(region);
    for (int i = 0; i < pieces; ++i) {
        Box box;
        cairo_region_get_rectangle(region, i, &box);
        canvas.drawn.emplace_back(box.x, box.y, box.width, box.height);
        // Each piece on a part of the picture of its own, which cuts the drawing at its edges as
        // the picture's own edges would: a clip would have Cairo cover the pixels along a
        // shape's fractional edges slightly otherwise than the whole drawing does.
        cairo_surface_t* part = cairo_surface_create_for_rectangle(canvas.surface.get(), box.x, box.y, box.width, box.height);
        cairo_t* cairo = cairo_create(part);
        auto& culling = recorder.culling;
        culling.cover = nullptr;
        culling.aboveCover.clear();
        culling.reachedCover = true;
        for (auto cover = recorder.covers.rbegin(); cover != recorder.covers.rend(); ++cover) {
            const Box both = intersect(cover->pixels, box);
            if (both.x == box.x && both.y == box.y && both.width == box.width && both.height == box.height) {
                culling.cover = cover->view;
                culling.reachedCover = false;
                for (const View* up = cover->view->superview().get(); up; up = up->superview().get())
                    culling.aboveCover.insert(up);
                break;
            }
        }
        if (!culling.cover) {
            cairo_set_source_rgb(cairo, 0, 0, 0);
            cairo_paint(cairo);
        }
        cairo_translate(cairo, -box.x, -box.y);
        cairo_scale(cairo, scale, scale);
        placeInSuperview(cairo, window);
        cairo_region_t* piece = cairo_region_create_rectangle(&box);
        recorder.culling.region = piece;
        drawTree(cairo, window, &recorder.culling);
        cairo_region_destroy(piece);
        cairo_identity_matrix(cairo);
        cairo_translate(cairo, -box.x, -box.y);
        cairo_scale(cairo, scale, scale);
        drawKeyboard(cairo);
        cairo_destroy(cairo);
        cairo_surface_destroy(part);
    }
    if (pieces > 0)
        cairo_surface_flush(canvas.surface.get());
    canvas.records = std::move(recorder.records);
    canvas.keep = std::move(recorder.keep);
    return owned;
}

// One frame's pixels as its Image holds them. A buffer is lent while an Image of it lives and
// is written again only once it is back; `frame` is the frame whose pixels it holds.
struct FrameBuffer {
    std::vector<uint8_t> pixels;
    std::atomic<bool> lent{false};
    std::uint64_t frame = 0; // none yet
};

// Buffers kept for the frames to come: the frame on show holds one, the next is drawn into
// another, and one more lets a holder keep a frame a while without a buffer made anew.
constexpr size_t kFrameBuffers = 3;

} // namespace

struct WindowFrames::State {
    Canvas canvas;
    std::vector<std::shared_ptr<FrameBuffer>> buffers;
    std::uint64_t frame = 0;
    // The pixels each recent frame drew, oldest first: what a buffer a few frames behind lacks.
    std::deque<std::pair<std::uint64_t, std::vector<Box>>> changes;
    std::shared_ptr<Image> image;

    // A buffer that no Image holds, the one nearest this frame first; a new one when all are lent
    // (the oldest lent one then leaves the set, to its holders alone).
    std::shared_ptr<FrameBuffer> freeBuffer()
    {
        std::shared_ptr<FrameBuffer> best;
        for (const auto& buffer : buffers) {
            if (!buffer->lent.load(std::memory_order_acquire) && (!best || buffer->frame > best->frame))
                best = buffer;
        }
        if (best)
            return best;
        if (buffers.size() >= kFrameBuffers)
            buffers.erase(std::min_element(buffers.begin(), buffers.end(),
                                           [](const auto& a, const auto& b) { return a->frame < b->frame; }));
        auto buffer = std::make_shared<FrameBuffer>();
        buffer->pixels.resize(size_t(canvas.width) * size_t(canvas.height) * 4);
        buffers.push_back(buffer);
        return buffer;
    }
};

WindowFrames::WindowFrames() : state_(std::make_unique<State>()) {}

WindowFrames::~WindowFrames() = default;

void WindowFrames::reset() { state_ = std::make_unique<State>(); }

const std::vector<Rect>& WindowFrames::lastDrawn() const { return state_->canvas.drawn; }

std::shared_ptr<Image> WindowFrames::draw(const Window& window, double scale)
{
    State& s = *state_;
    bool fresh = false;
    const Region region = paintFrame(s.canvas, window, scale, fresh);
    if (fresh) {
        s.buffers.clear();
        s.changes.clear();
        s.image.reset();
    }
    if (!region)
        return nullptr;
    const int pieces = cairo_region_num_rectangles(region.get());
    if (pieces == 0)
        return s.image;

    std::vector<Box> boxes(static_cast<size_t>(pieces));
    for (int i = 0; i < pieces; ++i)
        cairo_region_get_rectangle(region.get(), i, &boxes[size_t(i)]);
    s.changes.emplace_back(++s.frame, std::move(boxes));
    if (s.changes.size() > kFrameBuffers + 1)
        s.changes.pop_front();

    // The buffer is brought to this frame: converted where the frames since its own drew, or
    // whole when it holds none of the frames remembered.
    const std::shared_ptr<FrameBuffer> buffer = s.freeBuffer();
    const Canvas& canvas = s.canvas;
    const size_t stride = size_t(canvas.width) * 4;
    if (buffer->frame == 0 || buffer->frame + 1 < s.changes.front().first) {
        convertPixels(canvas.surface.get(), {0, 0, canvas.width, canvas.height}, buffer->pixels.data(), stride);
    } else {
        Region since(cairo_region_create());
        for (const auto& [frame, drawn] : s.changes) {
            if (frame <= buffer->frame)
                continue;
            for (const Box& box : drawn)
                cairo_region_union_rectangle(since.get(), &box);
        }
        for (int i = 0, n = cairo_region_num_rectangles(since.get()); i < n; ++i) {
            Box box;
            cairo_region_get_rectangle(since.get(), i, &box);
            convertPixels(canvas.surface.get(), box, buffer->pixels.data(), stride);
        }
    }
    buffer->frame = s.frame;
    buffer->lent.store(true, std::memory_order_relaxed);
    // Handed as a store of its own, which gives the buffer back once the last Image of it goes.
    std::shared_ptr<const std::vector<uint8_t>> store(&buffer->pixels, [lent = buffer](const std::vector<uint8_t>*) mutable {
        lent->lent.store(false, std::memory_order_release);
        lent.reset();
    });
    s.image = Image::createSharing(canvas.width, canvas.height, scale, ImageOrientation::Up, std::move(store));
    return s.image;
}

bool Renderer::renderWindowToPNG(const Window& window, const std::string& path, double scale)
{
    scale = scaleOrTheScreens(scale);
    // Drawn as a window's first frame: the same pixels, without what opaque views cover.
    Canvas canvas;
    bool fresh = false;
    if (!paintFrame(canvas, window, scale, fresh))
        return false;
    const std::string png = pngOf(canvas.surface.get());
    return !png.empty() && FileManager::writeFile(path, png);
}

} // namespace platform
