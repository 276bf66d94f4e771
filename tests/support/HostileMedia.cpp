/*
 * Makes picture and movie bytes that state a chosen size, and reads how much memory the process
 * holds. The PNG is built whole from compressed rows, while the JPEG and the movie are existing
 * files whose size fields are overwritten in place, so no other offset moves. The helpers write
 * big-endian numbers, as all three formats store them.
 */
#include "tests/support/HostileMedia.h"

#include "platform/ui/Image.h"

#include <zlib.h>

#include <fstream>
#include <unistd.h>
#include <vector>

#include "tests/support/HeapStats.h"

namespace {

void putBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

// Overwrites two bytes that must already exist. Only the low 16 bits are kept: 70000 would be
// stored as 4464.
void writeBigEndian16(std::string& bytes, size_t at, uint32_t value)
{
    bytes[at] = char((value >> 8) & 0xFF);
    bytes[at + 1] = char(value & 0xFF);
}

void writeBigEndian32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char((value >> (24 - 8 * i)) & 0xFF);
}

uint32_t readBigEndian32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise fill the
    // higher bits with ones.
    for (int i = 0; i < 4; ++i)
        value = value << 8 | uint8_t(bytes[at + size_t(i)]);
    return value;
}

std::string pngChunk(const char* type, const std::string& data)
{
    std::string chunk;
    putBigEndian(chunk, uint32_t(data.size()));
    // The checksum covers the type and the data, whereas the length before it counts the data
    // alone.
    const std::string typed = std::string(type, 4) + data;
    chunk += typed;
    putBigEndian(chunk, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
    return chunk;
}

} // namespace

std::string pngClaiming(int width, int height)
{
    std::string header;
    putBigEndian(header, uint32_t(width));
    putBigEndian(header, uint32_t(height));
    // The length is given because the text holds zero bytes, at the first of which the string
    // would otherwise end.
    header += std::string("\x01\x00\x00\x00\x00", 5); // one bit, grey, deflate, no filter, no interlace

    // Every row is its filter byte and zero bits, deflated as a stream.
    const std::vector<Bytef> row(size_t(1 + (width + 7) / 8), 0);
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string compressed;
    std::vector<Bytef> out(64 * 1024);
    // The same row is fed each time, so memory stays small at any height; a width of 10 takes 3
    // bytes, the filter byte and two of pixels. The extra turn at y == height brings no input and
    // only finishes the stream.
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = const_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : uInt(row.size());
        // A completely filled buffer may mean more output is pending, so deflate is called again
        // until it leaves room.
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += pngChunk("IHDR", header);
    png += pngChunk("IDAT", compressed);
    png += pngChunk("IEND", "");
    return png;
}

std::string jpegClaiming(int width, int height)
{
    std::string jpeg = platform::Image::solidColor(platform::Color::grayColor(), {16, 16})->jpegData(0.5);
    // The frame header (SOF0): marker, length, precision, then height and width.
    for (size_t at = 2; at + 9 < jpeg.size(); ++at) {
        // Two marker bytes, two of length and one of precision put the height at 5 and the width
        // at 7. Without such a header the result is empty.
        if (uint8_t(jpeg[at]) == 0xFF && uint8_t(jpeg[at + 1]) == 0xC0) {
            writeBigEndian16(jpeg, at + 5, uint32_t(height));
            writeBigEndian16(jpeg, at + 7, uint32_t(width));
            return jpeg;
        }
    }
    return {};
}

std::string movieClaiming(const std::string& mp4Bytes, int width, int height)
{
    std::string bytes = mp4Bytes;
    bool entry = false;
    // Boxes are found by their type: the track header ends with its width and height (16.16
    // fixed point); the visual sample entry holds them as 16-bit numbers 24 bytes into its body.
    for (size_t at = 4; at + 4 <= bytes.size(); ++at) {
        const std::string type = bytes.substr(at, 4);
        if (type != "tkhd" && type != "avc1")
            continue;
        const uint32_t size = readBigEndian32(bytes, at - 4);
        const size_t body = at + 4;
        // The letters can turn up by chance. In a list of brands, "iso2" before "avc1" would read
        // as a size of over a billion and be passed over here.
        if (size < 8 || at - 4 + size > bytes.size())
            continue;
        if (type == "tkhd") {
            const size_t end = at - 4 + size;
            if (readBigEndian32(bytes, end - 8) == 0)
                continue; // the sound track's header
            // The whole part sits in the upper 16 bits: 1920 is stored as 0x07800000.
            writeBigEndian32(bytes, end - 8, uint32_t(width) << 16);
            writeBigEndian32(bytes, end - 4, uint32_t(height) << 16);
        } else {
            writeBigEndian16(bytes, body + 24, uint32_t(width));
            writeBigEndian16(bytes, body + 26, uint32_t(height));
            entry = true;
        }
    }
    // A changed track header alone is not enough: without a sample entry nothing is returned.
    return entry ? bytes : std::string();
}

uint64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    uint64_t total = 0, resident = 0;
    // The first two fields count pages, so 1000 resident pages of 4096 bytes give 4096000. If the
    // file cannot be read the result is 0.
    statm >> total >> resident;
    return resident * uint64_t(::sysconf(_SC_PAGESIZE));
}

uint64_t heldBytes()
{
#ifdef QX_HEAP_STATS
    return uint64_t(__sanitizer_get_current_allocated_bytes());
#else
    return residentBytes();
#endif
}
