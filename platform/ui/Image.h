#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

// A bitmap: 8-bit RGBA pixels (not premultiplied) as stored, a scale (1, 2 or 3 pixels per
// point) and the orientation the pixels are meant to be shown in. Images are immutable and
// shared; copies made with other cap insets share the pixels.
class Image {
public:
    // A bundle image by name from the bundle's "images" folder, trying "name", "name.png",
    // "name@2x.png" and "name.jpg"; an "@2x" / "@3x" file has scale 2 / 3. A missing or
    // unreadable image gives null, as the platform's does. Its size comes from the file's header;
    // the pixels are decoded once, on the first call that needs them (from any thread).
    static std::shared_ptr<Image> named(const std::string& name);
    static std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path, double scale = 0);
    // PNG or JPEG bytes, told apart by their signature; anything else gives null, and so does a
    // picture above the pixel budget (ImageCodec). With a box in pixels, a larger picture is
    // decoded scaled down to cover it; its size in points stays, at a smaller scale.
    static std::shared_ptr<Image> imageWithData(std::string_view bytes, double scale = 1, int boxPixelWidth = 0,
                                                int boxPixelHeight = 0);
    // A filled image of the size in points (rounded up to whole pixels).
    static std::shared_ptr<Image> solidColor(Color color, Size points, double scale = 1);
    // Pixels are row-major RGBA, 4 bytes each; null when the count does not match the size.
    static std::shared_ptr<Image> create(int pixelWidth, int pixelHeight, double scale, ImageOrientation orientation,
                                         std::vector<uint8_t> pixels);
    // The same, sharing the pixels as they are handed, without a copy: whoever hands them leaves
    // them unchanged for as long as the store is held.
    static std::shared_ptr<Image> createSharing(int pixelWidth, int pixelHeight, double scale, ImageOrientation orientation,
                                                std::shared_ptr<const std::vector<uint8_t>> pixels);

    // Size in points: pixels / scale, with width and height swapped for the Left/Right family.
    Size size() const;
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    double scale() const { return scale_; }
    ImageOrientation orientation() const { return orientation_; }
    const std::vector<uint8_t>& pixels() const { return *pixelStore(); }
    // The pixels as shared between this image and its copies: what drawings of it are kept by.
    // Made once; the same store for the image's whole life.
    const std::shared_ptr<const std::vector<uint8_t>>& pixelStore() const;
    // The stored pixel at (x, y); clear outside the bitmap.
    Color pixelAt(int x, int y) const;
    // The bundle name it was loaded by (empty for other images), for dumps.
    const std::string& name() const { return name_; }
    // "back_icon", or "40x40" for an unnamed image.
    std::string describeName() const;

    // A copy that stretches between its caps.
    std::shared_ptr<Image> resizableImageWithCapInsets(EdgeInsets insets) const;
    // The older form: one stretchable column and row after the left and top caps.
    std::shared_ptr<Image> stretchableImageWithLeftCapWidthTopCapHeight(double leftCapWidth, double topCapHeight) const;
    EdgeInsets capInsets() const { return capInsets_; }
    bool isResizable() const { return resizable_; }

    // Encodings of the stored pixels (the orientation is not applied). Empty on failure.
    std::string pngData() const;
    // Quality from 0 to 1; alpha is dropped by drawing over black.
    std::string jpegData(double quality) const;

private:
    class Deferred;

    Image() = default;
    // A picture file checked and measured now, decoded when its pixels are first asked for.
    static std::shared_ptr<Image> deferredWithContentsOfFile(const std::string& path);

    int width_ = 0;
    int height_ = 0;
    double scale_ = 1;
    ImageOrientation orientation_ = ImageOrientation::Up;
    std::shared_ptr<const std::vector<uint8_t>> pixels_;
    // Set instead of the pixels for a picture not decoded yet; shared by the copies.
    std::shared_ptr<Deferred> deferred_;
    std::string name_;
    EdgeInsets capInsets_;
    bool resizable_ = false;
};

} // namespace platform
