#include "platform/ui/ImageCodec.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace platform {

namespace {

// libjpeg's default error handler exits the process: jump back to the caller instead.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(error->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

// Images wider or taller than this are refused rather than risking huge allocations.
constexpr unsigned kMaxDimension = 1u << 14;

} // namespace

bool ImageCodec::isPng(std::string_view bytes)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0;
}

bool ImageCodec::isJpeg(std::string_view bytes)
{
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

std::optional<ImageCodec::Bitmap> ImageCodec::decode(std::string_view bytes)
{
    if (isPng(bytes))
        return decodePng(bytes);
    if (isJpeg(bytes))
        return decodeJpeg(bytes);
    return std::nullopt;
}

std::optional<ImageCodec::Bitmap> ImageCodec::decodePng(std::string_view bytes)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    if (image.width == 0 || image.height == 0 || image.width > kMaxDimension || image.height > kMaxDimension) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    Bitmap bitmap;
    bitmap.width = int(image.width);
    bitmap.height = int(image.height);
    bitmap.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bitmap.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return bitmap;
}

std::optional<ImageCodec::Bitmap> ImageCodec::decodeJpeg(std::string_view bytes)
{
    // Everything with a destructor lives outside the setjmp scope.
    Bitmap bitmap;
    std::vector<uint8_t> row;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegSilence;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > kMaxDimension ||
        info.output_height > kMaxDimension || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    bitmap.width = int(info.output_width);
    bitmap.height = int(info.output_height);
    bitmap.rgba.resize(size_t(bitmap.width) * size_t(bitmap.height) * 4);
    row.resize(size_t(bitmap.width) * 3);
    while (info.output_scanline < info.output_height) {
        const size_t y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        uint8_t* out = bitmap.rgba.data() + y * size_t(bitmap.width) * 4;
        for (int x = 0; x < bitmap.width; ++x) {
            out[x * 4 + 0] = row[size_t(x) * 3 + 0];
            out[x * 4 + 1] = row[size_t(x) * 3 + 1];
            out[x * 4 + 2] = row[size_t(x) * 3 + 2];
            out[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return bitmap;
}

std::string ImageCodec::encodePng(int width, int height, const std::vector<uint8_t>& rgba)
{
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // Quick compression (a screen takes milliseconds, not tens of them), in one pass into room
    // for the largest file these pixels can make.
    image.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

std::string ImageCodec::encodeJpeg(int width, int height, const std::vector<uint8_t>& rgba, double quality)
{
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return {};
    std::vector<uint8_t> row(size_t(width) * 3);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegSilence;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    const int q = std::clamp(int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)), 1, 100);
    jpeg_set_quality(&info, q, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uint8_t* in = rgba.data() + size_t(info.next_scanline) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            const unsigned alpha = in[x * 4 + 3];
            for (int c = 0; c < 3; ++c)
                row[size_t(x) * 3 + size_t(c)] = uint8_t((in[x * 4 + c] * alpha + 127) / 255);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

} // namespace platform
