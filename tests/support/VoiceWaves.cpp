#include "tests/support/VoiceWaves.h"

#include <cmath>
#include <cstring>

namespace {

void appendLittle(std::string& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(char(value >> (8 * i)));
}

uint16_t little16At(const std::string& bytes, size_t offset)
{
    return uint16_t(uint8_t(bytes[offset]) | uint8_t(bytes[offset + 1]) << 8);
}

} // namespace

std::vector<int16_t> toneSamples(size_t count, double hertz, int amplitude, int sampleRate)
{
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = int16_t(std::lround(amplitude * std::sin(2 * M_PI * hertz * double(i) / sampleRate)));
    return samples;
}

std::string wavBytes(const std::vector<int16_t>& samples, const WavLayout& layout)
{
    std::string data;
    for (int16_t sample : samples) {
        if (layout.bits == 8)
            data.push_back(char(uint8_t((sample >> 8) + 128)));
        else
            appendLittle(data, uint16_t(sample), 2);
    }
    std::string body = "WAVE";
    body += "fmt ";
    appendLittle(body, uint32_t(layout.formatSize), 4);
    const int blockAlign = layout.channels * layout.bits / 8;
    appendLittle(body, 1, 2);
    appendLittle(body, uint32_t(layout.channels), 2);
    appendLittle(body, uint32_t(layout.sampleRate), 4);
    appendLittle(body, uint32_t(layout.sampleRate * blockAlign), 4);
    appendLittle(body, uint32_t(blockAlign), 2);
    appendLittle(body, uint32_t(layout.bits), 2);
    body.append(size_t(std::max(0, layout.formatSize - 16)), '\0');
    for (const auto& [id, chunk] : layout.chunksBeforeData) {
        body += id;
        appendLittle(body, uint32_t(chunk.size()), 4);
        body += chunk;
    }
    body += "data";
    appendLittle(body, uint32_t(data.size()), 4);
    body += data;
    std::string file = "RIFF";
    appendLittle(file, uint32_t(body.size()), 4);
    return file + body;
}

std::optional<WavContents> readWav(const std::string& bytes)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    WavContents contents;
    contents.riffSize = little32At(bytes, 4);
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = little32At(bytes, at + 4);
        at += 8;
        if (id == "fmt " && size >= 16 && at + 16 <= bytes.size()) {
            contents.channels = little16At(bytes, at + 2);
            contents.sampleRate = int(little32At(bytes, at + 4));
            contents.bits = little16At(bytes, at + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || contents.bits != 16 || contents.channels != 1 || size > bytes.size() - at)
                return std::nullopt;
            contents.dataSize = size;
            for (size_t i = 0; i + 1 < size; i += 2)
                contents.samples.push_back(int16_t(little16At(bytes, at + i)));
            return contents;
        }
        if (size > bytes.size() - at)
            return std::nullopt;
        at += size;
    }
    return std::nullopt;
}

double rmsOf(const std::vector<int16_t>& samples, size_t from)
{
    if (from >= samples.size())
        return 0;
    double sum = 0;
    for (size_t i = from; i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(samples.size() - from));
}

double pitchOf(const std::vector<int16_t>& samples, size_t from, int sampleRate)
{
    if (from + 1 >= samples.size())
        return 0;
    int crossings = 0;
    for (size_t i = from + 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0)
            ++crossings;
    }
    return crossings * double(sampleRate) / double(samples.size() - from);
}

std::string amrBytes(const std::vector<std::string>& frames)
{
    std::string bytes = "#!AMR\n";
    for (const std::string& frame : frames)
        bytes += frame;
    return bytes;
}

std::string amrFrame122(unsigned char fill) { return std::string(1, char(0x3C)) + std::string(31, char(fill)); }

uint32_t little32At(const std::string& bytes, size_t offset)
{
    return uint32_t(uint8_t(bytes[offset])) | uint32_t(uint8_t(bytes[offset + 1])) << 8
        | uint32_t(uint8_t(bytes[offset + 2])) << 16 | uint32_t(uint8_t(bytes[offset + 3])) << 24;
}

void putLittle32At(std::string& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = char(value >> (8 * i));
}
