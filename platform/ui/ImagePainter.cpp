/*
 * Draws an image into a rectangle of a Cairo context, and works out which rectangle a content mode
 * asks for. Drawing goes to the shared picture cache first, which is handed a callback that does
 * the real painting; when the cache answers false, the same painting runs straight on the caller's
 * context. That painting converts the stored pixels to a Cairo surface, then stretches either nine
 * separate parts of it or the whole of it through one matrix that also undoes the stored
 * orientation. The placement calculation touches neither the cache nor Cairo.
 */
#include "platform/ui/ImagePainter.h"

#include "platform/ui/Image.h"
#include "platform/ui/PictureCache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace platform {

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The stored pixels as Cairo wants them: premultiplied, native-endian ARGB.
Surface surfaceOf(const Image& image)
{
    const int width = image.pixelWidth();
    const int height = image.pixelHeight();
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports a failed creation through the status of the surface it returns, not through a
    // null pointer, so the status has to be asked before the pixels are touched.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Cairo requires a flush before its pixels are written directly, and the mark_dirty after the
    // loop, so that it does not go on using what it held before.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const uint8_t* source = image.pixels().data();
    for (int y = 0; y < height; ++y) {
        // Rows of the surface start a stride apart, while the source is packed and simply advances
        // 4 bytes a pixel.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x, source += 4) {
            const uint32_t a = source[3];
            // Opaque pixels, most of a picture, stand as stored.
            if (a == 255) {
                row[x] = 0xFF000000u | (uint32_t(source[0]) << 16) | (uint32_t(source[1]) << 8) | source[2];
                continue;
            }
            // Adding 127 rounds to the nearest: 200 at alpha 128 is 25727 / 255 = 100. A channel
            // of 255 comes out as exactly a, so no colour exceeds its alpha, which premultiplied
            // pixels must keep to.
            auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (premultiply(source[0]) << 16) | (premultiply(source[1]) << 8) | premultiply(source[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Paints the part `from` of the surface (pixels) into `to` (user space), stretched.
void paintPart(cairo_t* cairo, cairo_surface_t* surface, Rect from, Rect to)
{
    if (from.isEmpty() || to.isEmpty())
        return;
    // A surface of its own makes the padding below start at the part's edge, so that filtering
    // does not mix in pixels of the neighbouring band. Its origin is 0, 0, which is why the matrix
    // has no offset for `from`.
    Surface part(cairo_surface_create_for_rectangle(surface, from.x(), from.y(), from.width(), from.height()));
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part.get());
    // Padding keeps the edge pixels of a part from fading into transparency when stretched.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_matrix_t matrix;
    // A pattern's matrix leads from user space to the pattern, so the scale is source over target.
    // A part 10 wide painted 40 wide at x 100 reads user x 120 at (120 - 100) * 0.25 = 5.
    cairo_matrix_init_scale(&matrix, from.width() / to.width(), from.height() / to.height());
    cairo_matrix_translate(&matrix, -to.x(), -to.y());
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_save(cairo);
    cairo_set_source(cairo, pattern);
    cairo_rectangle(cairo, to.x(), to.y(), to.width(), to.height());
    cairo_fill(cairo);
    cairo_restore(cairo);
    cairo_pattern_destroy(pattern);
}

// Caps split both the image and the rect into three bands; caps wider than the rect shrink
// together, as the platform does.
void paintNinePatch(cairo_t* cairo, cairo_surface_t* surface, const Image& image, Rect rect)
{
    const double scale = image.scale();
    const double pw = image.pixelWidth(), ph = image.pixelHeight();
    const EdgeInsets caps = image.capInsets();
    // Fills the four edges of the three bands along one axis: `source` in stored pixels, `target`
    // in user units from the rect's origin. Caps come in units of the image's scale, and where
    // they overlap in the source the trailing one gives way.
    auto bands = [scale](double sourceLength, double targetLength, double lead, double trail,
                    double source[4], double target[4]) {
        lead = std::clamp(lead, 0.0, sourceLength / scale);
        trail = std::clamp(trail, 0.0, sourceLength / scale - lead);
        source[0] = 0;
        source[1] = lead * scale;
        source[2] = sourceLength - trail * scale;
        source[3] = sourceLength;
        if (source[2] <= source[1]) {
            // No stretchable middle: stretch the pixel right after the leading cap.
            source[2] = std::min(sourceLength, source[1] + 1);
            // Counted back from source[2], so that a leading cap as long as the picture still
            // leaves a pixel inside it: 40 pixels with a cap of 40 give 39 to 40.
            source[1] = source[2] - 1;
        }
        // Caps of 20 and 10 in a length of 20 shrink by 2/3 to 13.3 and 6.7; the middle band is
        // then left with no length.
        double fit = lead + trail > targetLength && lead + trail > 0 ? targetLength / (lead + trail) : 1;
        target[0] = 0;
        target[1] = lead * fit;
        target[2] = targetLength - trail * fit;
        target[3] = targetLength;
    };
    double sx[4], tx[4], sy[4], ty[4];
    bands(pw, rect.width(), caps.left, caps.right, sx, tx);
    bands(ph, rect.height(), caps.top, caps.bottom, sy, ty);
    // Two bands meeting inside a device pixel each cover it in part, and the pixel comes out
    // see-through (a pale line across a squeezed bubble): the inner edges go to whole pixels.
    cairo_matrix_t device;
    cairo_get_matrix(cairo, &device);
    // Only without rotation or skew does a band edge run along device pixels, and the nonzero
    // scales are needed for the division in snap.
    if (device.xy == 0 && device.yx == 0 && device.xx != 0 && device.yy != 0) {
        auto snap = [](double origin, double offset, double scale, double translation) {
            // Rounds in device pixels and converts back: offset 3.3 at origin 0, scale 2 and no
            // translation is 6.6, goes to 7 and returns as 3.5.
            const double pixel = std::round((origin + offset) * scale + translation);
            return (pixel - translation) / scale - origin;
        };
        for (int edge = 1; edge <= 2; ++edge) {
            // Rounding can carry an edge past the rect when the rect itself does not lie on whole
            // pixels, so the result is held inside it.
            tx[edge] = std::clamp(snap(rect.x(), tx[edge], device.xx, device.x0), 0.0, rect.width());
            ty[edge] = std::clamp(snap(rect.y(), ty[edge], device.yy, device.y0), 0.0, rect.height());
        }
        // Caps that shrank to meet reach the same edge by two calculations, which may round apart;
        // this keeps the middle band from a negative length.
        tx[2] = std::max(tx[2], tx[1]);
        ty[2] = std::max(ty[2], ty[1]);
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Rect from(sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]);
            const Rect to(rect.x() + tx[column], rect.y() + ty[row], tx[column + 1] - tx[column], ty[row + 1] - ty[row]);
            // Bands with no length, such as those of a zero cap, are passed along too and dropped
            // by the check in paintPart.
            paintPart(cairo, surface, from, to);
        }
    }
}

// Maps the displayed picture (pixels, u right and v down) to the stored bitmap.
cairo_matrix_t orientationMatrix(ImageOrientation orientation, double pw, double ph)
{
    cairo_matrix_t m;
    // cairo_matrix_init(xx, yx, xy, yy, x0, y0): s = xx u + xy v + x0, t = yx u + yy v + y0.
    switch (orientation) {
    case ImageOrientation::Down: cairo_matrix_init(&m, -1, 0, 0, -1, pw, ph); break;
    // Here s = v and t = ph - u. For a stored bitmap of 400 x 300, shown as 300 x 400, the
    // displayed top right (300, 0) reads the stored top left (0, 0).
    case ImageOrientation::Right: cairo_matrix_init(&m, 0, -1, 1, 0, 0, ph); break;
    case ImageOrientation::Left: cairo_matrix_init(&m, 0, 1, -1, 0, pw, 0); break;
    case ImageOrientation::UpMirrored: cairo_matrix_init(&m, -1, 0, 0, 1, pw, 0); break;
    case ImageOrientation::DownMirrored: cairo_matrix_init(&m, 1, 0, 0, -1, 0, ph); break;
    case ImageOrientation::LeftMirrored: cairo_matrix_init(&m, 0, -1, -1, 0, pw, ph); break;
    case ImageOrientation::RightMirrored: cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0); break;
    default: cairo_matrix_init_identity(&m); break;
    }
    return m;
}

// The picture converted and resampled into the rect, as nothing kept it.
void drawDirectly(cairo_t* cairo, const Image& image, Rect rect)
{
    Surface surface = surfaceOf(image);
    if (!surface)
        return;
    if (image.isResizable()) {
        paintNinePatch(cairo, surface.get(), image, rect);
        return;
    }
    const double pw = image.pixelWidth(), ph = image.pixelHeight();
    const Size shown = image.size();
    // The displayed size, not pw and ph, since orientationMatrix takes displayed pixels: in its
    // quarter turns u runs along the stored height.
    const double shownPixelsW = shown.width * image.scale(), shownPixelsH = shown.height * image.scale();

    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface.get());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // User space -> displayed pixels -> stored pixels.
    cairo_matrix_t toShown;
    cairo_matrix_init_scale(&toShown, shownPixelsW / rect.width(), shownPixelsH / rect.height());
    cairo_matrix_translate(&toShown, -rect.x(), -rect.y());
    const cairo_matrix_t toStored = orientationMatrix(image.orientation(), pw, ph);
    cairo_matrix_t matrix;
    // cairo_matrix_multiply applies its second argument first and its third after, so swapping
    // them would turn the picture before it is scaled to displayed pixels.
    cairo_matrix_multiply(&matrix, &toShown, &toStored);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_save(cairo);
    cairo_set_source(cairo, pattern);
    cairo_rectangle(cairo, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_fill(cairo);
    cairo_restore(cairo);
    cairo_pattern_destroy(pattern);
}

} // namespace

void ImagePainter::draw(cairo_t* cairo, const Image& image, Rect rect)
{
    // The painting divides by the rect's sides, so an empty rect has to stop here.
    if (rect.isEmpty() || image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return;
    // The callback paints into the context and rect it is given, which need not be the caller's
    // own.
    const bool kept = PictureCache::shared().draw(cairo, image, rect, [&image](cairo_t* into, Rect at) {
        drawDirectly(into, image, at);
    });
    if (!kept)
        drawDirectly(cairo, image, rect);
}

Rect ImagePainter::placement(Size image, Rect bounds, ContentMode mode)
{
    if (image.width <= 0 || image.height <= 0)
        return bounds;
    // Despite their names, these are the left and top edges that centre the image in the bounds,
    // not middle points.
    const double midX = bounds.midX() - image.width / 2;
    const double midY = bounds.midY() - image.height / 2;
    switch (mode) {
    case ContentMode::ScaleToFill: return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const double sx = bounds.width() / image.width, sy = bounds.height() / image.height;
        // An image of 100 x 50 in bounds of 200 x 200 has ratios 2 and 4: fit takes 2 and gives
        // 200 x 100 with bands left free, fill takes 4 and gives 400 x 200, reaching 100 past
        // either side.
        const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        const double w = image.width * s, h = image.height * s;
        return Rect(bounds.midX() - w / 2, bounds.midY() - h / 2, w, h);
    }
    // From here on the image keeps its own size, so one larger than the bounds sticks out of them;
    // nothing is clipped here.
    case ContentMode::Center: return Rect(midX, midY, image.width, image.height);
    case ContentMode::Top: return Rect(midX, bounds.y(), image.width, image.height);
    case ContentMode::Bottom: return Rect(midX, bounds.maxY() - image.height, image.width, image.height);
    case ContentMode::Left: return Rect(bounds.x(), midY, image.width, image.height);
    case ContentMode::Right: return Rect(bounds.maxX() - image.width, midY, image.width, image.height);
    }
    // Reached only when the mode holds none of the values listed above.
    return bounds;
}

} // namespace platform
