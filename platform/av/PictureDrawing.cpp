#include "platform/av/PictureDrawing.h"

#include <algorithm>
#include <cmath>

namespace platform::av {

namespace {

// One plane of a picture: bytes in rows.
struct Plane {
    uint8_t* data;
    int width;
    int height;
};

struct ConstPlane {
    const uint8_t* data;
    int width;
    int height;
};

// Maps each target pixel centre back through the inverse transform (target to source, in each
// plane's own pixels) and copies or blends the sample found there.
void drawPlane(ConstPlane source, Plane target, const AffineTransform& forward, const AffineTransform& inverse,
               double opacity)
{
    // Where the source lands, so only those rows and columns are walked.
    const Point corners[] = {forward.apply({0, 0}), forward.apply({double(source.width), 0}),
                             forward.apply({0, double(source.height)}),
                             forward.apply({double(source.width), double(source.height)})};
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    const int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(target.width, int(std::ceil(maxX)));
    const int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(target.height, int(std::ceil(maxY)));
    const bool blend = opacity < 1.0;
    const int alpha = int(std::lround(opacity * 256));
    for (int y = y0; y < y1; ++y) {
        const Point start = inverse.apply({x0 + 0.5, y + 0.5});
        double sx = start.x, sy = start.y;
        uint8_t* row = target.data + size_t(y) * target.width;
        for (int x = x0; x < x1; ++x, sx += inverse.a, sy += inverse.b) {
            const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
            if (ix < 0 || iy < 0 || ix >= source.width || iy >= source.height)
                continue;
            const uint8_t sample = source.data[size_t(iy) * source.width + ix];
            row[x] = blend ? uint8_t(row[x] + (((int(sample) - int(row[x])) * alpha) >> 8)) : sample;
        }
    }
}

} // namespace

void fillBlack(Picture& picture)
{
    std::fill(picture.y.begin(), picture.y.end(), uint8_t(16));
    std::fill(picture.u.begin(), picture.u.end(), uint8_t(128));
    std::fill(picture.v.begin(), picture.v.end(), uint8_t(128));
}

void drawPicture(const Picture& source, Picture& target, const AffineTransform& transform, double opacity)
{
    if (opacity <= 0 || source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0)
        return;
    const double determinant = transform.a * transform.d - transform.b * transform.c;
    if (std::abs(determinant) < 1e-12)
        return;
    const AffineTransform& t = transform;
    const AffineTransform inverse{t.d / determinant,
                                  -t.b / determinant,
                                  -t.c / determinant,
                                  t.a / determinant,
                                  (t.c * t.ty - t.d * t.tx) / determinant,
                                  (t.b * t.tx - t.a * t.ty) / determinant};
    opacity = std::min(opacity, 1.0);
    drawPlane({source.y.data(), source.width, source.height}, {target.y.data(), target.width, target.height}, t,
              inverse, opacity);
    // Chroma planes are half size both ways: the same map with its shift halved.
    const AffineTransform half{t.a, t.b, t.c, t.d, t.tx / 2, t.ty / 2};
    const AffineTransform halfInverse{inverse.a, inverse.b, inverse.c, inverse.d, inverse.tx / 2, inverse.ty / 2};
    const int sw = source.width / 2, sh = source.height / 2, tw = target.width / 2, th = target.height / 2;
    drawPlane({source.u.data(), sw, sh}, {target.u.data(), tw, th}, half, halfInverse, opacity);
    drawPlane({source.v.data(), sw, sh}, {target.v.data(), tw, th}, half, halfInverse, opacity);
}

} // namespace platform::av
