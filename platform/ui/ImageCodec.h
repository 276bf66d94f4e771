#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// PNG and JPEG to and from 8-bit RGBA pixels (libpng and libjpeg). Errors are values: a
// damaged file decodes to nothing, a failed encode gives empty bytes. A picture is measured from
// its header before anything is decoded: one claiming more pixels than the budget (the
// "image_pixel_limit" setting, 4096 x 4096 by default) is refused without a byte of pixels
// allocated, whatever the file's own length.
class ImageCodec {
public:
    struct Bitmap {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
        // The size the file claims; larger than width x height when decoded scaled down.
        int originalWidth = 0;
        int originalHeight = 0;
    };
    // Plain pairs (zero when value-initialised).
    struct Dimensions {
        int width;
        int height;
    };
    // A box in pixels that a picture is shown in: a larger picture is decoded scaled down, keeping
    // its shape, to the least size that still covers the box (0 x 0: full size).
    struct Box {
        int width;
        int height;
    };

    static bool isPng(std::string_view bytes);
    static bool isJpeg(std::string_view bytes);
    // What the header claims, read without decoding; nothing for a damaged header.
    static std::optional<Dimensions> readDimensions(std::string_view bytes);
    // The pixel budget of the setting.
    static uint64_t pixelLimit();
    // Whether a picture of the size can decode within the budget: each side above 0 and no longer
    // than the longest that decodes, and no more pixels than the budget. A side that is no
    // number does not fit.
    static bool fits(double width, double height, uint64_t budget);
    // Whether the header reads and claims no more pixels than the budget.
    static bool isWithinBudget(std::string_view bytes);
    // Whether decoding can be left for later: the header reads, claims no more pixels than the
    // budget and, for PNG, the file runs whole from its header to the end of its image data with no
    // critical chunk damaged (their checksums match), which is what decoding refuses a PNG for.
    static bool isIntact(std::string_view bytes);
    // Sniffs the signature and decodes, within the budget and scaled down for the box.
    static std::optional<Bitmap> decode(std::string_view bytes, Box box = {});
    // The size a picture of the dimensions is decoded at for the box.
    static Dimensions sizeForBox(Dimensions picture, Box box);

    static std::string encodePng(int width, int height, const std::vector<uint8_t>& rgba);
    // Writes row y's pixels, RGB (3 bytes each) or RGBA (4), into `out`, which has kPngRowSpare
    // bytes to spare after the row. Without alpha it answers false for a row with a pixel that is
    // not opaque: every row is then asked for again, with alpha. False with alpha fails the file.
    using PngRowWriter = std::function<bool(int y, uint8_t* out, bool withAlpha)>;
    static constexpr size_t kPngRowSpare = 4;
    // A PNG of rows the writer gives, as they come: no copy of the picture is made first.
    static std::string encodePng(int width, int height, const PngRowWriter& writeRow);
    // Quality 0..1; alpha is dropped by drawing the pixels over black.
    static std::string encodeJpeg(int width, int height, const std::vector<uint8_t>& rgba, double quality);

private:
    static std::optional<Bitmap> decodePng(std::string_view bytes, Box box, uint64_t budget);
    static std::optional<Bitmap> decodeJpeg(std::string_view bytes, Box box, uint64_t budget);
};

} // namespace platform
