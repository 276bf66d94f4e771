#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// PNG and JPEG to and from 8-bit RGBA pixels (libpng and libjpeg). Errors are values: a
// damaged file decodes to nothing, a failed encode gives empty bytes.
class ImageCodec {
public:
    struct Bitmap {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };

    static bool isPng(std::string_view bytes);
    static bool isJpeg(std::string_view bytes);
    // Sniffs the signature and decodes.
    static std::optional<Bitmap> decode(std::string_view bytes);

    static std::string encodePng(int width, int height, const std::vector<uint8_t>& rgba);
    // Quality 0..1; alpha is dropped by drawing the pixels over black.
    static std::string encodeJpeg(int width, int height, const std::vector<uint8_t>& rgba, double quality);

private:
    static std::optional<Bitmap> decodePng(std::string_view bytes);
    static std::optional<Bitmap> decodeJpeg(std::string_view bytes);
};

} // namespace platform
