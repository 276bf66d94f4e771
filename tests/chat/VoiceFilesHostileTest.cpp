// Voice files come from peers: whatever their bytes, the readers stop at the file's end and
// answer with a count that matches what they wrote. Run under the sanitizers, a read past a
// buffer or an endless chunk walk shows here.
#include "chat/VoiceFiles.h"

#include "platform/foundation/FileManager.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VoiceWaves.h"

#include <gtest/gtest.h>

#include <random>

using platform::FileManager;

namespace {

class HostileVoiceFilesTest : public ::testing::Test {
protected:
    // Encodes the bytes as a WAV; checks the AMR written against the count; the count.
    int encode(const std::string& wav, const std::string& what)
    {
        EXPECT_TRUE(FileManager::writeFile(in_, wav));
        FileManager::removeItem(out_);
        const int frames = ConvertWavFileToAmr(in_.c_str(), out_.c_str(), 1, 16);
        EXPECT_GE(frames, 0) << what;
        // Every frame reads 320 bytes of the file.
        EXPECT_LE(size_t(frames) * 320, wav.size()) << what;
        EXPECT_EQ(FileManager::itemSize(out_), 6u + 32u * uint64_t(std::max(frames, 0))) << what;
        return frames;
    }
    // Decodes the bytes as AMR; checks the WAV written against the count; the count.
    int decode(const std::string& amr, const std::string& what)
    {
        EXPECT_TRUE(FileManager::writeFile(in_, amr));
        FileManager::removeItem(out_);
        const int frames = ConvertAmrFileToWav(in_.c_str(), out_.c_str());
        EXPECT_GE(frames, 0) << what;
        if (frames > 0) {
            EXPECT_EQ(amr.substr(0, 6), "#!AMR\n") << what;
            // Past the first, every frame takes its header byte and payload from the file.
            EXPECT_LE(size_t(frames - 1) * 13, amr.size()) << what;
            const std::string wav = FileManager::readFile(out_).value_or("");
            EXPECT_EQ(wav.size(), 48u + 320u * size_t(frames)) << what;
            if (wav.size() >= 48) {
                EXPECT_EQ(little32At(wav, 44), 320u * uint32_t(frames)) << what;
                EXPECT_EQ(little32At(wav, 4), 320u * uint32_t(frames) + 40) << what;
            }
        }
        return frames;
    }

    TemporaryHome home_;
    const std::string in_ = home_ / "peer.bin";
    const std::string out_ = home_ / "out.bin";
};

// Ten frames of tone behind a RIFF header (12), a format chunk (8 + 16), a LIST chunk (8 + 8)
// and the data header (8): the samples start at byte 60.
std::string tenFrameWav()
{
    return wavBytes(toneSamples(1600), {.chunksBeforeData = {{"LIST", "INFOISFT"}}});
}

std::string tenFrameAmr()
{
    std::vector<std::string> frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back(amrFrame122(uint8_t(0x10 + i)));
    return amrBytes(frames);
}

std::string withField(std::string bytes, size_t offset, uint32_t value)
{
    putLittle32At(bytes, offset, value);
    return bytes;
}

TEST_F(HostileVoiceFilesTest, DamagedWavFilesGiveWhatTheirWholeFramesHold)
{
    const std::string wav = tenFrameWav();
    struct Case {
        std::string what;
        std::string bytes;
        int frames;
    };
    std::vector<Case> cases;
    // Cut at every header boundary, and inside the samples.
    for (size_t cut : {0, 4, 8, 12, 16, 20, 22, 24, 28, 32, 34, 36, 40, 44, 48, 52, 56, 60})
        cases.push_back({"cut at " + std::to_string(cut), wav.substr(0, cut), 0});
    cases.push_back({"cut inside the fifth frame", wav.substr(0, 60 + 4 * 320 + 100), 4});
    for (uint32_t size : {0u, 0xFFFFFFFFu}) {
        const std::string name = std::to_string(size);
        // The RIFF and data sizes are not read: the samples run to the end of the file.
        cases.push_back({"RIFF size " + name, withField(wav, 4, size), 10});
        cases.push_back({"data size " + name, withField(wav, 56, size), 10});
    }
    cases.push_back({"format size 0 reads 16", withField(wav, 16, 0), 10});
    cases.push_back({"format size 2^32-1", withField(wav, 16, 0xFFFFFFFFu), 0});
    cases.push_back({"format size 2^31-1 reads 20 and loses the chunk walk", withField(wav, 16, 0x7FFFFFFFu), 0});
    // A LIST of size 0 makes its body the next header, whose size ("ISFT") points far past the end.
    cases.push_back({"LIST size 0", withField(wav, 40, 0), 0});
    cases.push_back({"LIST size 2^32-1", withField(wav, 40, 0xFFFFFFFFu), 0});
    cases.push_back({"LIST size pointing back into the format", withField(wav, 40, uint32_t(-16)), 0});
    cases.push_back({"LIST size pointing back at its own header", withField(wav, 40, uint32_t(-8)), 0});
    cases.push_back({"LIST overlapping the data header", withField(wav, 40, 4), 0});
    cases.push_back({"LIST pointing past the end", withField(wav, 40, uint32_t(wav.size())), 0});
    // LIST ending inside the samples: a chunk header is read from them.
    cases.push_back({"LIST reaching into the samples", withField(wav, 40, 16 + 320 * 9), 0});
    for (const Case& c : cases)
        EXPECT_EQ(encode(c.bytes, c.what), c.frames) << c.what;
}

TEST_F(HostileVoiceFilesTest, DamagedAmrFilesDecodeTheirWholeFrames)
{
    const std::string amr = tenFrameAmr();
    struct Case {
        std::string what;
        std::string bytes;
        int frames;
    };
    std::vector<Case> cases;
    for (size_t cut = 0; cut < 6; ++cut)
        cases.push_back({"cut inside the magic at " + std::to_string(cut), amr.substr(0, cut), 0});
    cases.push_back({"the magic alone", amr.substr(0, 6), 1});
    for (size_t cut : {7, 20, 37})
        cases.push_back({"cut inside the first frame at " + std::to_string(cut), amr.substr(0, cut), 1});
    cases.push_back({"cut inside the second frame", amr.substr(0, 6 + 32 + 10), 1});
    cases.push_back({"cut inside the last frame", amr.substr(0, amr.size() - 1), 9});
    cases.push_back({"a first frame of no data (type 15)", "#!AMR\n" + std::string(40, char(0xFF)), 0});
    cases.push_back({"a header byte that never comes again", "#!AMR\n" + std::string(1, char(0x3C)) + std::string(300, 'x'), 1});
    std::string swapped = amr;
    swapped[6 + 32 * 4] = char(0x04);
    cases.push_back({"one frame of another type among ten", swapped, 9});
    for (const Case& c : cases)
        EXPECT_EQ(decode(c.bytes, c.what), c.frames) << c.what;
}

// A short fixed-seed run over mutated files: flipped bytes, fields set to the sizes that hurt,
// cuts, repeated and inserted runs.
std::string mutate(const std::string& original, std::mt19937& random)
{
    std::string bytes = original;
    auto below = [&random](size_t n) { return n == 0 ? size_t(0) : size_t(random() % n); };
    const int changes = 1 + int(random() % 4);
    for (int change = 0; change < changes && !bytes.empty(); ++change) {
        switch (random() % 5) {
        case 0:
            bytes[below(bytes.size())] ^= char(1 << (random() % 8));
            break;
        case 1:
            if (bytes.size() >= 4) {
                static const uint32_t kSizes[] = {0, 1, 16, 20, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFF0};
                putLittle32At(bytes, below(bytes.size() - 3), kSizes[random() % 8]);
            }
            break;
        case 2:
            bytes.resize(below(bytes.size() + 1));
            break;
        case 3: {
            const size_t from = below(bytes.size());
            bytes.insert(below(bytes.size()), bytes.substr(from, below(64)));
            break;
        }
        default:
            bytes.insert(below(bytes.size()), std::string(below(16), char(random())));
            break;
        }
    }
    return bytes;
}

TEST_F(HostileVoiceFilesTest, MutatedFilesNeverReadPastTheirEnd)
{
    std::mt19937 random(20240917);
    const std::string wav = tenFrameWav();
    const std::string amr = tenFrameAmr();
    for (int round = 0; round < 1500; ++round) {
        const std::string what = "mutation " + std::to_string(round);
        encode(mutate(wav, random), what);
        decode(mutate(amr, random), what);
        if (HasFailure())
            break;
    }
}

} // namespace
