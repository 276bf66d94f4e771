/*
 * Times a synthetic minute of voice through the app's file conversions and through the bare codec.
 * Both benchmarks start from the same samples, made once on first use; the file one reads them
 * from a WAV written to a temporary folder. That setup happens ahead of the timed loops.
 */
#include "bench/VoiceBench.h"

#include "chat/VoiceFiles.h"
#include "platform/foundation/FileManager.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRate = 8000;
constexpr int kSeconds = 60;
// 160 samples at 8000 Hz are 20 ms, so a second holds 50 frames and the minute 3000.
constexpr int kFrameSamples = 160;

// A minute of voiced syllables: a pitch with its harmonics, swelling and fading, so the codec
// works as it does on speech rather than on silence.
const std::vector<int16_t>& minuteOfVoice()
{
    static const std::vector<int16_t> samples = [] {
        std::vector<int16_t> made(size_t(kRate) * kSeconds);
        for (size_t i = 0; i < made.size(); ++i) {
            const double t = double(i) / kRate;
            const double syllable = std::fmod(t, 0.34);
            // Each 0.34 s syllable sounds for 0.26 s and is silent for the rest; the squared sine
            // is zero at both ends, so it starts and stops without a jump.
            const double swell = syllable < 0.26 ? std::pow(std::sin(M_PI * syllable / 0.26), 2) : 0;
            const double pitch = 130 + 40 * std::sin(t * 1.3);
            double value = 0;
            for (int harmonic = 1; harmonic <= 8; ++harmonic)
                value += std::sin(2 * M_PI * pitch * harmonic * t) / harmonic;
            // The harmonic weights 1 + 1/2 + ... + 1/8 sum to about 2.72, so the value stays
            // within about 24,461 and fits 16 bits.
            made[i] = int16_t(std::lround(value * swell * 9000));
        }
        return made;
    }();
    return samples;
}

// The minute as a WAV file in a folder of its own, as the recorder leaves it; the folder goes
// when the bench ends.
struct VoiceFolder {
    VoiceFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qxvoicebench.XXXXXX";
        // mkdtemp fills in the X's in place, so pattern is then the real name. An empty path marks
        // failure and keeps the destructor from removing anything.
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
        wav = path + "/minute.wav";
        amr = path + "/minute.amr";
        back = path + "/back.wav";
        const auto& samples = minuteOfVoice();
        std::string bytes(44, '\0');
        // Writes the low byte first, as WAV requires, whatever the byte order of the host.
        auto put = [&bytes](size_t at, uint32_t value, int size) {
            for (int i = 0; i < size; ++i)
                bytes[at + size_t(i)] = char(value >> (8 * i));
        };
        // 480,000 samples of two bytes make 960,000; the RIFF size adds the 36 header bytes that
        // follow its own field, giving 960,036.
        const uint32_t dataSize = uint32_t(samples.size() * 2);
        bytes.replace(0, 4, "RIFF");
        put(4, 36 + dataSize, 4);
        bytes.replace(8, 8, "WAVEfmt ");
        put(16, 16, 4);
        // PCM, one channel; further down come 16,000 bytes a second, 2 bytes a sample frame and 16
        // bits a sample.
        put(20, 1, 2);
        put(22, 1, 2);
        put(24, kRate, 4);
        put(28, kRate * 2, 4);
        put(32, 2, 2);
        put(34, 16, 2);
        bytes.replace(36, 4, "data");
        put(40, dataSize, 4);
        for (int16_t sample : samples) {
            bytes.push_back(char(uint16_t(sample)));
            bytes.push_back(char(uint16_t(sample) >> 8));
        }
        platform::FileManager::writeFile(wav, bytes);
    }
    ~VoiceFolder()
    {
        if (!path.empty())
            platform::FileManager::removeItem(path);
    }

    std::string path;
    std::string wav, amr, back;
};

const VoiceFolder& voiceFolder()
{
    static const VoiceFolder folder;
    return folder;
}

void filesThroughTheApp(benchmark::State& state)
{
    const VoiceFolder& folder = voiceFolder();
    for (auto _ : state) {
        const int encoded = ConvertWavFileToAmr(folder.wav.c_str(), folder.amr.c_str(), 1, 16);
        const int decoded = ConvertAmrFileToWav(folder.amr.c_str(), folder.back.c_str());
        // Both directions must report 3000 frames, so a conversion cut short becomes an error and
        // not a good time.
        if (encoded != kSeconds * 50 || decoded != encoded)
            state.SkipWithError("the minute did not convert whole");
    }
}

// The floor: the codec alone, frame by frame over samples in memory, in both directions.
void bareCodecLoop(benchmark::State& state)
{
    const auto& samples = minuteOfVoice();
    const size_t frames = samples.size() / kFrameSamples;
    // An MR122 frame takes 32 bytes with its header byte, so frame n sits at n * 32 for both
    // loops.
    std::vector<unsigned char> amr(frames * 32);
    std::vector<short> decoded(samples.size());
    for (auto _ : state) {
        // The codec carries state from frame to frame: frames go in order, and a new encoder and
        // decoder make every iteration start alike. Their setup is part of the measured time. The
        // 0 turns discontinuous transmission off.
        void* encoder = Encoder_Interface_init(0);
        for (size_t frame = 0; frame < frames; ++frame)
            Encoder_Interface_Encode(encoder, MR122, samples.data() + frame * kFrameSamples, amr.data() + frame * 32, 0);
        Encoder_Interface_exit(encoder);
        void* decoder = Decoder_Interface_init();
        for (size_t frame = 0; frame < frames; ++frame)
            Decoder_Interface_Decode(decoder, amr.data() + frame * 32, decoded.data() + frame * kFrameSamples, 0);
        Decoder_Interface_exit(decoder);
        benchmark::DoNotOptimize(decoded.data());
    }
}

} // namespace

void registerVoiceBenchmarks()
{
    benchmark::RegisterBenchmark("voice/minute_wav_to_amr_and_back", filesThroughTheApp)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("voice/minute_bare_opencore_loop", bareCodecLoop)->Unit(benchmark::kMillisecond);
}
