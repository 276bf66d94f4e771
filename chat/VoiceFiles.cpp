#include "chat/VoiceFiles.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kAmrMagic[] = "#!AMR\n";
constexpr size_t kAmrMagicSize = 6;
constexpr int kSamplesPerFrame = 160;
constexpr int kWavBytesPerFrame = kSamplesPerFrame * 2;
// The largest AMR-NB frame (12.2 kbit/s): its header byte and 31 bytes of payload.
constexpr size_t kAmrFrameBytes = 32;
// Payload bytes of the speech frame types 0 to 7.
constexpr size_t kAmrPayloadBytes[8] = {12, 13, 15, 17, 19, 20, 26, 31};

bool readExactly(FILE* file, void* buffer, size_t size) { return std::fread(buffer, 1, size, file) == size; }

bool writeExactly(FILE* file, const void* buffer, size_t size) { return std::fwrite(buffer, 1, size, file) == size; }

int32_t littleInt32(const unsigned char* bytes)
{
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

void putLittle32(unsigned char* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

void putLittle16(unsigned char* bytes, uint16_t value)
{
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
}

// A new or emptied file that only its user may read: a voice message is private. A file that
// was there keeps its permissions through open, so they are set again.
FILE* createPrivateFile(const char* path)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    FILE* file = ::fchmod(fd, 0600) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file)
        ::close(fd);
    return file;
}

// Closes the file; false when what was written did not all reach it.
bool closeWritten(FILE* file) { return std::fclose(file) == 0; }

// Moves past the WAV's headers to its samples: the RIFF header, the first chunk taken as the
// format (16 bytes when it says 16 or less, else 20), then whole chunks up to "data". False at
// the end of the file or at a chunk of negative size, which would send the reader backwards.
bool skipToWavSamples(FILE* wav)
{
    unsigned char riff[12];
    unsigned char chunk[8];
    unsigned char format[20];
    if (!readExactly(wav, riff, sizeof riff) || !readExactly(wav, chunk, sizeof chunk))
        return false;
    const int32_t formatSize = littleInt32(chunk + 4);
    if (formatSize < 0 || !readExactly(wav, format, formatSize <= 16 ? 16 : 20))
        return false;
    for (;;) {
        if (!readExactly(wav, chunk, sizeof chunk))
            return false;
        if (std::memcmp(chunk, "data", 4) == 0)
            return true;
        const int32_t size = littleInt32(chunk + 4);
        if (size < 0 || std::fseek(wav, size, SEEK_CUR) != 0)
            return false;
    }
}

// One frame of 160 mono samples from the WAV's layout; false when a whole frame is not there
// or the layout is not one of 1 or 2 channels of 8 or 16 bits.
bool readWavFrame(FILE* wav, int channels, int bits, short* speech)
{
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16))
        return false;
    unsigned char raw[kSamplesPerFrame * 2 * 2];
    const size_t items = size_t(channels) * kSamplesPerFrame;
    const size_t itemBytes = size_t(bits) / 8;
    if (std::fread(raw, itemBytes, items, wav) != items)
        return false;
    for (int i = 0; i < kSamplesPerFrame; ++i) {
        if (bits == 16) {
            const unsigned char* left = raw + size_t(i) * channels * 2;
            const int first = int16_t(uint16_t(left[0] | left[1] << 8));
            if (channels == 1) {
                speech[i] = short(first);
            } else {
                const int second = int16_t(uint16_t(left[2] | left[3] << 8));
                speech[i] = short((first + second) >> 1);
            }
        } else {
            // The first byte of a pair: an 8-bit stereo frame keeps its left channel.
            speech[i] = short((int(raw[size_t(i) * channels]) - 128) * 128);
        }
    }
    return true;
}

// Encodes the WAV's frames into the open AMR file after its magic: the frames written, or -1
// when a write failed.
int encodeFrames(FILE* wav, FILE* amr, int channels, int bits)
{
    if (!skipToWavSamples(wav))
        return 0;
    void* encoder = Encoder_Interface_init(0);
    if (!encoder)
        return -1;
    int frames = 0;
    short speech[kSamplesPerFrame];
    // Room beyond the largest frame, should the codec ever write more than it says.
    unsigned char out[kAmrFrameBytes * 2];
    while (readWavFrame(wav, channels, bits, speech)) {
        const int bytes = Encoder_Interface_Encode(encoder, MR122, speech, out, 0);
        if (bytes <= 0 || size_t(bytes) > sizeof out || !writeExactly(amr, out, size_t(bytes))) {
            frames = -1;
            break;
        }
        ++frames;
    }
    Encoder_Interface_exit(encoder);
    return frames;
}

// Decodes one frame (its header byte first, zeros after the payload) and appends its samples.
bool decodeFrame(void* decoder, const unsigned char* frame, FILE* wav)
{
    short samples[kSamplesPerFrame];
    Decoder_Interface_Decode(decoder, frame, samples, 0);
    unsigned char bytes[kWavBytesPerFrame];
    for (int i = 0; i < kSamplesPerFrame; ++i)
        putLittle16(bytes + 2 * i, uint16_t(samples[i]));
    return writeExactly(wav, bytes, sizeof bytes);
}

// Decodes the AMR frames after the magic into the WAV: the frames written, 0 for a first frame
// that is no speech, -1 when a write failed.
int decodeFrames(FILE* amr, FILE* wav)
{
    unsigned char frame[kAmrFrameBytes] = {};
    size_t payload = 0;
    int header = std::fgetc(amr);
    if (header != EOF) {
        const int type = (header >> 3) & 0x0F;
        if (type > 7)
            return 0;
        payload = kAmrPayloadBytes[type];
        frame[0] = static_cast<unsigned char>(header);
        // A payload cut short decodes with zeros in place of what is missing.
        (void)std::fread(frame + 1, 1, payload, amr);
    } else {
        header = 0;
    }
    void* decoder = Decoder_Interface_init();
    if (!decoder)
        return -1;
    int frames = 0;
    if (decodeFrame(decoder, frame, wav)) {
        frames = 1;
        // The stream is taken to keep the first frame's type: the decoder finds each next frame
        // by that header byte, skipping whatever lies between.
        for (;;) {
            std::memset(frame, 0, sizeof frame);
            int byte;
            while ((byte = std::fgetc(amr)) != EOF && byte != header) {
            }
            if (byte == EOF || !readExactly(amr, frame + 1, payload))
                break;
            frame[0] = static_cast<unsigned char>(header);
            if (!decodeFrame(decoder, frame, wav)) {
                frames = -1;
                break;
            }
            ++frames;
        }
    } else {
        frames = -1;
    }
    Decoder_Interface_exit(decoder);
    return frames;
}

int fileStartsWith(const char* path, const char* prefix, size_t size)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return 0;
    char bytes[8];
    const bool match = readExactly(file, bytes, size) && std::memcmp(bytes, prefix, size) == 0;
    std::fclose(file);
    return match ? 1 : 0;
}

} // namespace

int ConvertWavFileToAmr(const char* wavPath, const char* amrPath, int channels, int bitsPerSample)
{
    FILE* wav = std::fopen(wavPath, "rb");
    if (!wav)
        return 0;
    FILE* amr = createPrivateFile(amrPath);
    if (!amr) {
        std::fclose(wav);
        return 0;
    }
    int frames = writeExactly(amr, kAmrMagic, kAmrMagicSize) ? encodeFrames(wav, amr, channels, bitsPerSample) : -1;
    std::fclose(wav);
    if (!closeWritten(amr))
        frames = -1;
    return frames > 0 ? frames : 0;
}

int ConvertAmrFileToWav(const char* amrPath, const char* wavPath)
{
    FILE* amr = std::fopen(amrPath, "rb");
    if (!amr)
        return 0;
    char magic[kAmrMagicSize];
    if (!readExactly(amr, magic, sizeof magic) || std::memcmp(magic, kAmrMagic, kAmrMagicSize) != 0) {
        std::fclose(amr);
        return 0;
    }
    FILE* wav = createPrivateFile(wavPath);
    if (!wav) {
        std::fclose(amr);
        return 0;
    }
    WriteWavFileHeader(wav, 0);
    int frames = decodeFrames(amr, wav);
    std::fclose(amr);
    if (!closeWritten(wav) || frames <= 0)
        return 0;
    // The header's sizes are known only now; a file whose header cannot be put right would tell
    // a player it holds nothing, so it is no success.
    FILE* update = std::fopen(wavPath, "r+b");
    if (!update)
        return 0;
    WriteWavFileHeader(update, frames);
    const bool written = !std::ferror(update);
    return closeWritten(update) && written ? frames : 0;
}

void WriteWavFileHeader(FILE* file, int frames)
{
    const uint32_t dataSize = uint32_t(frames < 0 ? 0 : frames) * kWavBytesPerFrame;
    unsigned char riff[12];
    std::memcpy(riff, "RIFF", 4);
    putLittle32(riff + 4, dataSize + 40);
    std::memcpy(riff + 8, "WAVE", 4);
    unsigned char formatHeader[8];
    std::memcpy(formatHeader, "fmt ", 4);
    putLittle32(formatHeader + 4, 20);
    unsigned char format[20] = {};
    putLittle16(format, 1);       // linear PCM
    putLittle16(format + 2, 1);   // one channel
    putLittle32(format + 4, 8000);
    putLittle32(format + 8, 16000);
    putLittle16(format + 12, 2);
    putLittle16(format + 14, 16);
    unsigned char dataHeader[8];
    std::memcpy(dataHeader, "data", 4);
    putLittle32(dataHeader + 4, dataSize);
    writeExactly(file, riff, sizeof riff);
    writeExactly(file, formatHeader, sizeof formatHeader);
    writeExactly(file, format, sizeof format);
    writeExactly(file, dataHeader, sizeof dataHeader);
}

int FileStartsWithId3(const char* path) { return fileStartsWith(path, "ID3", 3); }

int FileStartsWithAmrMagic(const char* path) { return fileStartsWith(path, kAmrMagic, kAmrMagicSize); }
