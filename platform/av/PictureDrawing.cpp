#include "platform/av/PictureDrawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
    if (x0 >= x1 || y0 >= y1)
        return;
    const bool blend = opacity < 1.0;
    const int alpha = int(std::lround(opacity * 256));
    auto put = [&](uint8_t& pixel, uint8_t sample) {
        pixel = blend ? uint8_t(pixel + (((int(sample) - int(pixel)) * alpha) >> 8)) : sample;
    };

    // Scaled, shifted or turned by quarters (the pictures a camera films): one axis of the source
    // follows the target's columns and the other its rows, so both are looked up once.
    const bool straight = inverse.b == 0 && inverse.c == 0, turned = inverse.a == 0 && inverse.d == 0;
    if (straight || turned) {
        // The source offset each target column contributes (-1: outside), then each row's.
        std::vector<long> byColumn(size_t(x1 - x0)), byRow(size_t(y1 - y0));
        for (int x = x0; x < x1; ++x) {
            const Point at = inverse.apply({x + 0.5, 0.5});
            const double along = straight ? at.x : at.y;
            const int limit = straight ? source.width : source.height;
            byColumn[size_t(x - x0)] = along < 0 || along >= limit ? -1 : long(along) * (straight ? 1 : source.width);
        }
        for (int y = y0; y < y1; ++y) {
            const Point at = inverse.apply({0.5, y + 0.5});
            const double along = straight ? at.y : at.x;
            const int limit = straight ? source.height : source.width;
            byRow[size_t(y - y0)] = along < 0 || along >= limit ? -1 : long(along) * (straight ? source.width : 1);
        }
        // Square tiles, so that a turned picture reads its source a few lines at a time.
        constexpr int kTile = 32;
        for (int tileY = y0; tileY < y1; tileY += kTile)
            for (int tileX = x0; tileX < x1; tileX += kTile)
                for (int y = tileY; y < std::min(y1, tileY + kTile); ++y) {
                    const long rowPart = byRow[size_t(y - y0)];
                    if (rowPart < 0)
                        continue;
                    uint8_t* row = target.data + size_t(y) * target.width;
                    for (int x = tileX; x < std::min(x1, tileX + kTile); ++x)
                        if (const long columnPart = byColumn[size_t(x - x0)]; columnPart >= 0)
                            put(row[x], source.data[rowPart + columnPart]);
                }
        return;
    }

    for (int y = y0; y < y1; ++y) {
        const Point start = inverse.apply({x0 + 0.5, y + 0.5});
        double sx = start.x, sy = start.y;
        uint8_t* row = target.data + size_t(y) * target.width;
        for (int x = x0; x < x1; ++x, sx += inverse.a, sy += inverse.b)
            if (sx >= 0 && sy >= 0 && sx < source.width && sy < source.height)
                put(row[x], source.data[size_t(int(sy)) * source.width + size_t(int(sx))]);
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
