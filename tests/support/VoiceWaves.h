#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Sound and WAV files made by the voice tests themselves.

// count samples of a sine at the rate, of the amplitude (full scale is 32767).
std::vector<int16_t> toneSamples(size_t count, double hertz = 440, int amplitude = 8000, int sampleRate = 8000);

// How a WAV file is laid out: the format chunk's size (16 as recorders write it, or 20), chunks
// placed between it and "data" (each an id and its body), the channels and bits the format
// states; samples are written as they are given (interleaved, already of those bits: 8-bit
// samples one byte each).
struct WavLayout {
    int formatSize = 16;
    std::vector<std::pair<std::string, std::string>> chunksBeforeData;
    int channels = 1;
    int bits = 16;
    int sampleRate = 8000;
};

// The bytes of a WAV file holding the 16-bit samples (8-bit layouts take each sample's high
// byte, offset to unsigned).
std::string wavBytes(const std::vector<int16_t>& samples, const WavLayout& layout = {});

// What a WAV file holds, read by the test's own reader: the format's fields and the 16-bit mono
// samples of its "data" chunk; none when the file is not such a WAV.
struct WavContents {
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    uint32_t riffSize = 0;
    uint32_t dataSize = 0;
    std::vector<int16_t> samples;
};
std::optional<WavContents> readWav(const std::string& bytes);

// Root mean square of the samples, 0 for none.
double rmsOf(const std::vector<int16_t>& samples, size_t from = 0);
// How often the signal crosses zero upwards per second at the rate: a tone's pitch.
double pitchOf(const std::vector<int16_t>& samples, size_t from = 0, int sampleRate = 8000);

// An AMR-NB file: the magic and the frames given, each its header byte and payload.
std::string amrBytes(const std::vector<std::string>& frames);
// A 12.2 kbit/s frame (header 0x3C) whose payload is the byte repeated.
std::string amrFrame122(unsigned char fill = 0x55);

// Little-endian 32-bit value in bytes at the offset (the bytes must hold it).
uint32_t little32At(const std::string& bytes, size_t offset);
void putLittle32At(std::string& bytes, size_t offset, uint32_t value);
