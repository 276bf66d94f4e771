#include "platform/ui/ImageCodec.h"

#include "platform/foundation/Settings.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <numeric>

#include <jpeglib.h>
#include <zlib.h>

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

// Errors jump back to the caller's setjmp, and warnings (a file cut short) stay quiet.
jpeg_error_mgr* routedErrors(JpegError& error)
{
    jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegSilence;
    return &error.manager;
}

void readFromMemory(jpeg_decompress_struct& info, std::string_view bytes)
{
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
}

// Images wider or taller than this are refused rather than risking huge allocations, whatever
// the budget.
constexpr double kLargestSide = 1u << 14;
constexpr double kDefaultPixelLimit = 4096.0 * 4096.0;

// Each pixel of the result is the mean of the block of source pixels it stands for.
std::vector<uint8_t> shrunk(const std::vector<uint8_t>& rgba, int width, int height, int toWidth, int toHeight)
{
    std::vector<uint8_t> out(size_t(toWidth) * size_t(toHeight) * 4);
    std::vector<int> columns(size_t(toWidth) + 1);
    for (int x = 0; x <= toWidth; ++x)
        columns[size_t(x)] = int(int64_t(x) * width / toWidth);
    std::vector<uint32_t> sums(size_t(toWidth) * 4);
    for (int y = 0; y < toHeight; ++y) {
        const int top = int(int64_t(y) * height / toHeight);
        const int bottom = std::max(top + 1, int(int64_t(y + 1) * height / toHeight));
        std::fill(sums.begin(), sums.end(), 0);
        for (int row = top; row < bottom; ++row) {
            const uint8_t* in = rgba.data() + size_t(row) * size_t(width) * 4;
            for (int x = 0; x < toWidth; ++x) {
                const int left = columns[size_t(x)];
                const int right = std::max(left + 1, columns[size_t(x) + 1]);
                for (int column = left; column < right; ++column)
                    for (int c = 0; c < 4; ++c)
                        sums[size_t(x) * 4 + size_t(c)] += in[size_t(column) * 4 + size_t(c)];
            }
        }
        uint8_t* row = out.data() + size_t(y) * size_t(toWidth) * 4;
        for (int x = 0; x < toWidth; ++x) {
            const int left = columns[size_t(x)];
            const uint32_t count = uint32_t(std::max(left + 1, columns[size_t(x) + 1]) - left) * uint32_t(bottom - top);
            for (int c = 0; c < 4; ++c)
                row[x * 4 + c] = uint8_t((sums[size_t(x) * 4 + size_t(c)] + count / 2) / count);
        }
    }
    return out;
}

// Brings a decoded bitmap down to the size the box asks for.
void fitToBox(ImageCodec::Bitmap& bitmap, ImageCodec::Box box)
{
    const auto target = ImageCodec::sizeForBox({bitmap.originalWidth, bitmap.originalHeight}, box);
    if (target.width >= bitmap.width && target.height >= bitmap.height)
        return;
    bitmap.rgba = shrunk(bitmap.rgba, bitmap.width, bitmap.height, target.width, target.height);
    bitmap.width = target.width;
    bitmap.height = target.height;
}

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

uint64_t ImageCodec::pixelLimit()
{
    return uint64_t(Settings::positiveNumber("image_pixel_limit", kDefaultPixelLimit));
}

std::optional<ImageCodec::Dimensions> ImageCodec::readDimensions(std::string_view bytes)
{
    if (isPng(bytes)) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            return std::nullopt;
        Dimensions size{int(std::min<png_uint_32>(image.width, INT32_MAX)), int(std::min<png_uint_32>(image.height, INT32_MAX))};
        png_image_free(&image);
        return size;
    }
    if (!isJpeg(bytes))
        return std::nullopt;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = routedErrors(error);
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    readFromMemory(info, bytes);
    const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    const Dimensions size{int(info.image_width), int(info.image_height)};
    jpeg_destroy_decompress(&info);
    if (!read)
        return std::nullopt;
    return size;
}

bool ImageCodec::fits(double width, double height, uint64_t budget)
{
    // Written so that a NaN fails every comparison, and so fits nowhere.
    return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide && width * height <= double(budget);
}

bool ImageCodec::isWithinBudget(std::string_view bytes)
{
    const auto size = readDimensions(bytes);
    return size && fits(size->width, size->height, pixelLimit());
}

bool ImageCodec::isIntact(std::string_view bytes)
{
    if (!isWithinBudget(bytes))
        return false;
    if (!isPng(bytes))
        return true;
    auto number = [&](size_t at) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    };
    // Decoding reads the chunks up to the end of the image data and never looks past it.
    bool sawData = false;
    size_t at = 8;
    for (; bytes.size() - at >= 8; at += size_t(number(at)) + 12) {
        const uint32_t length = number(at);
        const std::string_view type = bytes.substr(at + 4, 4);
        if (sawData && type != "IDAT")
            return true;
        if (bytes.size() - at < 12 || length > bytes.size() - at - 12)
            return false;
        // An ancillary chunk (lower-case first letter) with a bad checksum is dropped, not refused.
        const bool critical = (type[0] & 0x20) == 0;
        const auto* checked = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        if (critical && crc32(0, checked, uInt(length) + 4) != number(at + 8 + length))
            return false;
        sawData = sawData || type == "IDAT";
    }
    return sawData;
}

ImageCodec::Dimensions ImageCodec::sizeForBox(Dimensions picture, Box box)
{
    if (box.width <= 0 || box.height <= 0 || picture.width <= 0 || picture.height <= 0)
        return picture;
    const double factor = std::max(double(box.width) / picture.width, double(box.height) / picture.height);
    if (factor >= 1)
        return picture;
    // A shape of small whole numbers (4:3, 16:9) is kept exactly, so the picture's size in points
    // stays the same at its new scale; any other shape keeps it within half a pixel.
    const int common = std::gcd(picture.width, picture.height);
    const int unitWidth = picture.width / common, unitHeight = picture.height / common;
    if (unitWidth <= 64 && unitHeight <= 64) {
        const int units = int(std::ceil(std::max(double(box.width) / unitWidth, double(box.height) / unitHeight)));
        if (units * unitWidth < picture.width)
            return {units * unitWidth, units * unitHeight};
        return picture;
    }
    // The height follows the width as closely as whole pixels allow, and still covers the box.
    const int width = std::min(picture.width, int(std::ceil(picture.width * factor - 1e-9)));
    const int height = int(std::lround(double(picture.height) * width / picture.width));
    return {width, std::clamp(height, box.height, picture.height)};
}

std::optional<ImageCodec::Bitmap> ImageCodec::decode(std::string_view bytes, Box box)
{
    if (isPng(bytes))
        return decodePng(bytes, box, pixelLimit());
    if (isJpeg(bytes))
        return decodeJpeg(bytes, box, pixelLimit());
    return std::nullopt;
}

std::optional<ImageCodec::Bitmap> ImageCodec::decodePng(std::string_view bytes, Box box, uint64_t budget)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    if (!fits(image.width, image.height, budget)) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    Bitmap bitmap;
    bitmap.width = bitmap.originalWidth = int(image.width);
    bitmap.height = bitmap.originalHeight = int(image.height);
    bitmap.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bitmap.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    fitToBox(bitmap, box);
    return bitmap;
}

std::optional<ImageCodec::Bitmap> ImageCodec::decodeJpeg(std::string_view bytes, Box box, uint64_t budget)
{
    // Everything with a destructor lives outside the setjmp scope.
    Bitmap bitmap;
    std::vector<uint8_t> row;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = routedErrors(error);
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    readFromMemory(info, bytes);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !fits(info.image_width, info.image_height, budget)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    bitmap.originalWidth = int(info.image_width);
    bitmap.originalHeight = int(info.image_height);
    // libjpeg decodes at n/8 of the size for far less work: the least n that still covers the box.
    const auto target = sizeForBox({bitmap.originalWidth, bitmap.originalHeight}, box);
    info.scale_denom = 8;
    info.scale_num = std::clamp(unsigned(std::ceil(8.0 * target.width / bitmap.originalWidth)), 1u, 8u);
    while (info.scale_num < 8 && (uint64_t(info.image_width) * info.scale_num + 7) / 8 < uint64_t(target.width))
        ++info.scale_num;
    while (info.scale_num < 8 && (uint64_t(info.image_height) * info.scale_num + 7) / 8 < uint64_t(target.height))
        ++info.scale_num;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width == 0 || info.output_height == 0 || info.output_components != 3) {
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
    fitToBox(bitmap, box);
    return bitmap;
}

namespace {

// Quick compression: a shot takes milliseconds, and a screen's flat colours compress well at
// the lowest levels (level 1 is both the quickest and about the size of zlib's quickest).
constexpr int kPngLevel = 1;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// One per thread, as a compressor is not to be shared; it is built once, as building it costs
// more than compressing a small picture.
libdeflate_compressor* pngCompressor()
{
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(kPngLevel));
    return compressor.get();
}

void appendBigEndian(std::string& out, uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void appendChunk(std::string& out, const char (&type)[5], const uint8_t* data, size_t length)
{
    appendBigEndian(out, uint32_t(length));
    const size_t start = out.size();
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data), length);
    appendBigEndian(out, libdeflate_crc32(0, out.data() + start, length + 4));
}

// Rows of a screen's size and more are compressed in two parts at once, the first by zlib on a
// thread of its own, the rest by libdeflate (about half again as quick) here: zlib can end its
// part without ending the stream, so libdeflate's part follows it as the stream's last blocks.
constexpr size_t kSplitAbove = 1u << 20;
constexpr double kZlibShare = 0.4;

void appendBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// The rows as one zlib stream in two parts; nothing when the thread or zlib fails.
bool compressInTwo(libdeflate_compressor* compressor, const uint8_t* data, size_t length, std::vector<uint8_t>& out)
{
    const size_t split = size_t(double(length) * kZlibShare);
    z_stream head {};
    if (deflateInit2(&head, kPngLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // Kept on the calling thread (the other writes into this thread's by reference).
    thread_local std::vector<uint8_t> keptHead;
    thread_local std::vector<uint8_t> keptTail;
    std::vector<uint8_t>& headBytes = keptHead;
    std::vector<uint8_t>& tailBytes = keptTail;
    // The bound holds the stream ended; a flush's empty block takes no more than its end would.
    headBytes.resize(deflateBound(&head, uLong(split)) + 16);
    bool headDone = false;
    uLong headSum = 1;
    std::thread zlibPart;
    try {
        zlibPart = std::thread([&] {
            head.next_in = const_cast<Bytef*>(data);
            head.avail_in = uInt(split);
            head.next_out = headBytes.data();
            head.avail_out = uInt(headBytes.size());
            // A sync flush ends the part on a byte boundary with no block marked last.
            headDone = deflate(&head, Z_SYNC_FLUSH) == Z_OK && head.avail_in == 0 && head.avail_out > 0;
            headSum = libdeflate_adler32(1, data, split);
        });
    } catch (const std::system_error&) {
        deflateEnd(&head);
        return false;
    }
    tailBytes.resize(libdeflate_deflate_compress_bound(compressor, length - split));
    const size_t tailLength =
        libdeflate_deflate_compress(compressor, data + split, length - split, tailBytes.data(), tailBytes.size());
    const uLong tailSum = libdeflate_adler32(1, data + split, length - split);
    zlibPart.join();
    const size_t headLength = head.total_out;
    deflateEnd(&head);
    if (!headDone || tailLength == 0)
        return false;

    out.clear();
    out.reserve(2 + headLength + tailLength + 4);
    // Deflate with a 32 KB window at the quickest level, as libdeflate's own header says.
    out.push_back(0x78);
    out.push_back(0x01);
    out.insert(out.end(), headBytes.begin(), headBytes.begin() + long(headLength));
    out.insert(out.end(), tailBytes.begin(), tailBytes.begin() + long(tailLength));
    appendBigEndian(out, uint32_t(adler32_combine(headSum, tailSum, z_off_t(length - split))));
    if (headBytes.capacity() + tailBytes.capacity() > (64u << 20)) {
        headBytes = {};
        tailBytes = {};
    }
    return true;
}

// The rows as a zlib stream in `out`; its length, 0 on failure.
size_t compressRows(const uint8_t* data, size_t length, std::vector<uint8_t>& out)
{
    libdeflate_compressor* compressor = pngCompressor();
    if (!compressor)
        return 0;
    if (length >= kSplitAbove && length <= std::numeric_limits<uInt>::max() &&
        compressInTwo(compressor, data, length, out))
        return out.size();
    out.resize(libdeflate_zlib_compress_bound(compressor, length));
    return libdeflate_zlib_compress(compressor, data, length, out.data(), out.size());
}

} // namespace

std::string ImageCodec::encodePng(int width, int height, const std::vector<uint8_t>& rgba)
{
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return {};
    const size_t rowBytes = size_t(width) * 4;
    return encodePng(width, height, [&](int y, uint8_t* out, bool withAlpha) {
        const uint8_t* in = rgba.data() + size_t(y) * rowBytes;
        if (withAlpha) {
            std::memcpy(out, in, rowBytes);
            return true;
        }
        // Four bytes a pixel, three kept: each pixel's fourth byte is written over by the next's.
        uint32_t alphas = 0xFFu;
        for (int x = 0; x < width; ++x) {
            std::memcpy(out + 3 * size_t(x), in + 4 * size_t(x), 4);
            alphas &= in[4 * size_t(x) + 3];
        }
        return alphas == 0xFFu;
    });
}

std::string ImageCodec::encodePng(int width, int height, const PngRowWriter& writeRow)
{
    if (width <= 0 || height <= 0)
        return {};
    // Kept from picture to picture on the thread, so that a shot after a shot touches no new memory.
    thread_local std::vector<uint8_t> rows;
    thread_local std::vector<uint8_t> compressed;

    // The rows as the file stores them, each a filter byte (none: a screen's flat colours
    // compress well enough without one) and its pixels. A screen is opaque: its alpha bytes are
    // left out (a quarter less to compress) until a row says it cannot do without them.
    bool withAlpha = false;
    size_t rowLength = 0;
    for (;;) {
        rowLength = 1 + size_t(width) * (withAlpha ? 4 : 3);
        rows.resize(size_t(height) * rowLength + kPngRowSpare);
        int y = 0;
        for (; y < height; ++y) {
            uint8_t* row = rows.data() + size_t(y) * rowLength;
            row[0] = 0;
            if (!writeRow(y, row + 1, withAlpha))
                break;
        }
        if (y == height)
            break;
        if (withAlpha)
            return {};
        withAlpha = true;
    }
    const size_t rowsLength = size_t(height) * rowLength;
    const size_t length = compressRows(rows.data(), rowsLength, compressed);
    if (length == 0)
        return {};

    uint8_t header[13] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = uint8_t(uint32_t(width) >> (24 - 8 * i));
        header[4 + i] = uint8_t(uint32_t(height) >> (24 - 8 * i));
    }
    header[8] = 8;                   // bits a channel
    header[9] = withAlpha ? 6 : 2;   // RGBA or RGB; compression, filter and interlace 0
    std::string out;
    constexpr size_t kChunkLimit = 0x7FFFFFFFu;
    out.reserve(8 + 25 + length + 12 * (length / kChunkLimit + 1) + 12);
    out.append("\x89PNG\r\n\x1A\n", 8);
    appendChunk(out, "IHDR", header, sizeof header);
    for (size_t at = 0; at < length; at += kChunkLimit)
        appendChunk(out, "IDAT", compressed.data() + at, std::min(kChunkLimit, length - at));
    appendChunk(out, "IEND", header, 0);

    // A rare huge picture does not keep its buffers on the thread.
    if (rows.capacity() > (64u << 20)) {
        rows = {};
        compressed = {};
    }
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
    info.err = routedErrors(error);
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
