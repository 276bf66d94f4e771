/*
 * Checks the file-level voice functions by writing WAV and AMR bytes to disk, converting them and
 * reading the results back byte by byte. Both converters answer with a count of frames, 0 when
 * nothing was converted. The sizes follow from that count: an AMR is 6 bytes of magic and 32 for
 * each 12.2 kbit/s frame, a WAV 48 bytes of header and 320 for each frame (160 samples of 16
 * bits). Tables of cases cover layouts, frame types and damage, and further tests cover paths, the
 * check of a file's kind and the header writer.
 */
#include "chat/VoiceFiles.h"

#include "platform/foundation/FileManager.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VoiceWaves.h"

#include <gtest/gtest.h>

#include <cstdio>

using platform::FileManager;

namespace {

// googletest makes a new fixture for each test, so no test sees files left in another's home. The
// cases of one table do share it, and mostly write over the same names.
class VoiceFilesTest : public ::testing::Test {
protected:
    // Uses EXPECT because ASSERT returns without a value, which a function that gives back a path
    // can't do; a failed write is reported and the test goes on.
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = home_ / name;
        EXPECT_TRUE(FileManager::writeFile(path, bytes));
        return path;
    }
    // A file that can't be read comes back as empty bytes, so it shows as a wrong size or content
    // in the caller's checks.
    std::string read(const std::string& path) { return FileManager::readFile(path).value_or(""); }
    std::string path(const std::string& name) { return home_ / name; }

    TemporaryHome home_;
};

// 8000 samples: one second, fifty frames.
const std::vector<int16_t> kSecond = toneSamples(8000);

TEST_F(VoiceFilesTest, WavFilesEncodeToAFrameForEveryWhole160Samples)
{
    struct Case {
        const char* what;
        std::string wav;
        int channels;
        int bits;
        int frames;
    };
    // Each sample stands twice, left then right, so the 16000 values are still one second and must
    // give 50 frames, not 100.
    std::vector<int16_t> stereo;
    for (int16_t sample : kSecond) {
        stereo.push_back(sample);
        stereo.push_back(sample);
    }
    // The channels and bits passed to the converter are the caller's word: the last two cases hold
    // an ordinary 16-bit mono WAV and give no frames only because 24 bits or three channels were
    // asked for. A rest under 160 samples is dropped, not padded: 8159 samples give 50 frames and
    // lose 159.
    const Case cases[] = {
        {"one second", wavBytes(kSecond), 1, 16, 50},
        {"a partial last frame", wavBytes(toneSamples(8000 + 159)), 1, 16, 50},
        {"under 160 samples", wavBytes(toneSamples(159)), 1, 16, 0},
        {"no samples", wavBytes({}), 1, 16, 0},
        {"the recorder's chunks before the data",
         wavBytes(kSecond, {.chunksBeforeData = {{"FLLR", std::string(4040, '\0')}, {"LIST", "INFOISFT"}}}), 1, 16, 50},
        {"a format chunk of 20", wavBytes(kSecond, {.formatSize = 20}), 1, 16, 50},
        {"two channels of 16 bits", wavBytes(stereo, {.channels = 2}), 2, 16, 50},
        {"one channel of 8 bits", wavBytes(kSecond, {.bits = 8}), 1, 8, 50},
        {"two channels of 8 bits", wavBytes(stereo, {.channels = 2, .bits = 8}), 2, 8, 50},
        {"24 bits", wavBytes(kSecond), 1, 24, 0},
        {"three channels", wavBytes(kSecond), 3, 16, 0},
    };
    for (const Case& c : cases) {
        const std::string wav = write("in.wav", c.wav);
        const std::string amr = path("out.amr");
        EXPECT_EQ(ConvertWavFileToAmr(wav.c_str(), amr.c_str(), c.channels, c.bits), c.frames) << c.what;
        const std::string written = read(amr);
        EXPECT_EQ(written.size(), 6u + 32u * c.frames) << c.what;
        EXPECT_EQ(written.substr(0, 6), "#!AMR\n") << c.what;
        // Frame n starts at 6 + 32 * n, so the second header byte is at 38. A frame of another
        // type would have another length and throw off the ones after it.
        for (int frame = 0; frame < c.frames; ++frame)
            ASSERT_EQ(uint8_t(written[6 + 32 * frame]), 0x3C) << c.what << ": frame " << frame << " is not of 12.2 kbit/s";
        EXPECT_TRUE(FileManager::fileExists(wav)) << c.what;
    }
}

TEST_F(VoiceFilesTest, FiftyFramesDecodeToSixteenThousandBytesOfSamples)
{
    const std::string wav = write("in.wav", wavBytes(kSecond));
    const std::string amr = path("one.amr");
    ASSERT_EQ(ConvertWavFileToAmr(wav.c_str(), amr.c_str(), 1, 16), 50);
    ASSERT_EQ(read(amr).size(), 1606u);
    const std::string out = path("one.wav");
    EXPECT_EQ(ConvertAmrFileToWav(amr.c_str(), out.c_str()), 50);
    const std::string bytes = read(out);
    // Must stop the test on a short file: the substr calls below throw when their offset is past
    // the end.
    ASSERT_EQ(bytes.size(), 16048u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own 8-byte header: 16048 - 8.
    EXPECT_EQ(little32At(bytes, 4), 16040u);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    // A format chunk of 20 bytes, not the usual 16, moves the data header from 36 to 40 and the
    // samples from 44 to 48. The four extra bytes, at 36, are zero.
    EXPECT_EQ(little32At(bytes, 16), 20u);
    const auto contents = readWav(bytes);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->channels, 1);
    EXPECT_EQ(contents->sampleRate, 8000);
    EXPECT_EQ(contents->bits, 16);
    EXPECT_EQ(little32At(bytes, 28), 16000u) << "bytes per second";
    EXPECT_EQ(little32At(bytes, 36), 0u);
    EXPECT_EQ(bytes.substr(40, 4), "data");
    EXPECT_EQ(contents->dataSize, 16000u);
}

TEST_F(VoiceFilesTest, TheCodecKeepsTheLengthAndTheVoice)
{
    struct Case {
        const char* what;
        std::vector<int16_t> samples;
        WavLayout layout;
        double rms;   // of the tone in, 0 for silence
    };
    // Interleaved pairs that tell how two channels become one: alike they must keep the tone's
    // loudness, so they are averaged and not summed, and opposed they must cancel to silence,
    // which taking just one channel would not give.
    std::vector<int16_t> together, opposed;
    const auto tone = toneSamples(4000, 300, 8000);
    for (int16_t sample : tone) {
        together.insert(together.end(), {sample, sample});
        opposed.insert(opposed.end(), {sample, int16_t(-sample)});
    }
    const Case cases[] = {
        {"a 300 Hz tone", tone, {}, rmsOf(tone)},
        {"both channels alike", together, {.channels = 2}, rmsOf(tone)},
        {"channels that cancel out", opposed, {.channels = 2}, 0},
        // An 8-bit sample is raised by 7 bits, not 8: half as loud.
        {"8-bit samples", tone, {.bits = 8}, rmsOf(tone) / 2},
    };
    for (const Case& c : cases) {
        const std::string wav = write("in.wav", wavBytes(c.samples, c.layout));
        const std::string amr = path("trip.amr"), back = path("trip.wav");
        // 4000 samples for each channel are 25 frames of 160.
        ASSERT_EQ(ConvertWavFileToAmr(wav.c_str(), amr.c_str(), c.layout.channels, c.layout.bits), 25) << c.what;
        ASSERT_EQ(ConvertAmrFileToWav(amr.c_str(), back.c_str()), 25) << c.what;
        const auto decoded = readWav(read(back));
        ASSERT_TRUE(decoded) << c.what;
        ASSERT_EQ(decoded->samples.size(), 4000u) << c.what;
        // The codec needs a few frames to settle; a speech codec keeps pitch and loudness.
        const double rms = rmsOf(decoded->samples, 800);
        // The measures leave out the first 800 samples, five frames. Silence needs a limit of its
        // own: 35% of 0 would allow no noise at all, and there is no pitch to find.
        if (c.rms == 0) {
            EXPECT_LT(rms, 100) << c.what;
        } else {
            EXPECT_NEAR(rms, c.rms, c.rms * 0.35) << c.what;
            EXPECT_NEAR(pitchOf(decoded->samples, 800), 300, 15) << c.what;
        }
    }
}

TEST_F(VoiceFilesTest, AmrFilesDecodeByTheFirstFramesType)
{
    struct Case {
        const char* what;
        std::string amr;
        int frames;
    };
    const std::string frame = amrFrame122();
    std::string fiveFrames;
    for (int i = 0; i < 5; ++i)
        fiveFrames += frame;
    // A 4.75 kbit/s frame (header 0x04, 12 bytes) between frames of 12.2 kbit/s.
    const std::string otherType = std::string(1, char(0x04)) + std::string(12, '\0');
    // The first frame's type sets what is decoded, and later frames of another type are passed
    // over: five of 12.2 kbit/s around one of 4.75 give 5. The first frame counts even when cut or
    // absent, while a cut later one does not. The type sits above the header's low three bits,
    // hence 8 << 3 and 15 << 3.
    const Case cases[] = {
        {"the magic alone: one silent frame", "#!AMR\n", 1},
        {"five frames", amrBytes({fiveFrames}), 5},
        {"a frame of another type in between", amrBytes({frame, frame, frame, otherType, frame, frame}), 5},
        {"a cut last frame", amrBytes({frame, frame, frame.substr(0, 20)}), 2},
        {"a cut first frame decodes with zeros", amrBytes({frame.substr(0, 10)}), 1},
        {"a first frame of 4.75 kbit/s", amrBytes({otherType, otherType}), 2},
        {"wide-band", "#!AMR-WB\n" + fiveFrames, 0},
        {"a first frame of type 8", amrBytes({std::string(1, char(8 << 3)) + std::string(5, '\0'), frame}), 0},
        {"a first frame of type 15", amrBytes({std::string(1, char(15 << 3)), frame}), 0},
        {"an ID3 tag", "ID3\x03" + fiveFrames, 0},
        {"cut inside the magic", "#!AM", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        const std::string amr = write("in.amr", c.amr);
        const std::string wav = path("out.wav");
        // Takes away the last case's WAV, so that a conversion that wrote nothing can't pass on
        // old bytes.
        FileManager::removeItem(wav);
        EXPECT_EQ(ConvertAmrFileToWav(amr.c_str(), wav.c_str()), c.frames) << c.what;
        // With no frames only the answer is checked; whether a WAV is left behind is not settled
        // here.
        if (c.frames == 0)
            continue;
        const std::string bytes = read(wav);
        ASSERT_EQ(bytes.size(), 48u + 320u * c.frames) << c.what;
        EXPECT_EQ(little32At(bytes, 44), 320u * c.frames) << c.what;
        EXPECT_EQ(little32At(bytes, 4), 320u * c.frames + 40) << c.what;
    }
}

TEST_F(VoiceFilesTest, DamagedWavHeadersFindNoSamples)
{
    struct Case {
        const char* what;
        std::string wav;
    };
    std::string negative = wavBytes(kSecond, {.chunksBeforeData = {{"LIST", "12345678"}}});
    // Back over its own header: a reader that follows it reads the same chunk for ever.
    putLittle32At(negative, 36 + 4, uint32_t(-8));
    // The chunk's header starts at 36, after the RIFF header (12) and the format chunk (8 + 16),
    // so its size field is at 36 + 4.
    std::string huge = wavBytes(kSecond, {.chunksBeforeData = {{"LIST", "12345678"}}});
    putLittle32At(huge, 36 + 4, 0x7FFFFFFFu);
    // Chunk names are matched by case, so "DATA" is passed over like any unknown chunk.
    std::string noData = wavBytes(kSecond);
    noData.replace(36, 4, "DATA");
    std::string formatTooBig = wavBytes(kSecond);
    putLittle32At(formatTooBig, 16, 0xFFFFFFFFu);
    const Case cases[] = {
        {"a chunk of negative size", negative},
        {"a chunk past the end", huge},
        {"no data chunk", noData},
        {"a format of size 2^32-1", formatTooBig},
        {"the RIFF header only", wavBytes(kSecond).substr(0, 12)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        const std::string wav = write("bad.wav", c.wav);
        const std::string amr = path("bad.amr");
        EXPECT_EQ(ConvertWavFileToAmr(wav.c_str(), amr.c_str(), 1, 16), 0) << c.what;
        // The magic is written even when no samples are found, so the file's presence doesn't mean
        // success; the count does.
        EXPECT_EQ(read(amr), "#!AMR\n") << c.what;
    }
}

TEST_F(VoiceFilesTest, FilesThatCannotBeOpenedConvertNothing)
{
    const std::string wav = write("in.wav", wavBytes(kSecond));
    const std::string amr = write("in.amr", amrBytes({amrFrame122()}));
    const std::string missing = path("missing");
    // The converters don't make missing folders, so a caller has to create them first.
    const std::string noFolder = path("no/such/folder/out");
    EXPECT_EQ(ConvertWavFileToAmr(missing.c_str(), path("a.amr").c_str(), 1, 16), 0);
    EXPECT_FALSE(FileManager::fileExists(path("a.amr"))) << "nothing is made for a missing source";
    EXPECT_EQ(ConvertWavFileToAmr(wav.c_str(), noFolder.c_str(), 1, 16), 0);
    EXPECT_EQ(ConvertAmrFileToWav(missing.c_str(), path("a.wav").c_str()), 0);
    EXPECT_FALSE(FileManager::fileExists(path("a.wav")));
    EXPECT_EQ(ConvertAmrFileToWav(amr.c_str(), noFolder.c_str()), 0);
    // /dev/full takes the file and refuses its bytes: a write that fails is no success.
    EXPECT_EQ(ConvertWavFileToAmr(wav.c_str(), "/dev/full", 1, 16), 0);
    // One frame makes a WAV of just 48 + 320 = 368 bytes. With buffered output so little may reach
    // the device only at a flush or close, so the error can show as late as that and must still
    // turn the count into 0.
    EXPECT_EQ(ConvertAmrFileToWav(amr.c_str(), "/dev/full"), 0);
}

TEST_F(VoiceFilesTest, PathsInChineseWork)
{
    // The folder has to be there before write() puts the recording in it.
    FileManager::createDirectory(path("语音"));
    const std::string wav = write("语音/录音.wav", wavBytes(kSecond));
    const std::string amr = path("语音/消息.amr");
    EXPECT_EQ(ConvertWavFileToAmr(wav.c_str(), amr.c_str(), 1, 16), 50);
    EXPECT_EQ(ConvertAmrFileToWav(amr.c_str(), path("语音/播放.wav").c_str()), 50);
    EXPECT_EQ(FileStartsWithAmrMagic(amr.c_str()), 1);
}

TEST_F(VoiceFilesTest, TheKindIsToldByTheFirstBytes)
{
    struct Case {
        const char* what;
        std::string bytes;
        int id3;
        int amr;
    };
    // Three bytes decide for ID3 and all six for AMR: wide-band AMR shares the first five and
    // differs at the sixth, '-' in place of the newline. A file too short to hold the mark answers
    // 0, as does a missing one.
    const Case cases[] = {
        {"an MP3 tag", "ID3\x04\x00rest", 1, 0},
        {"AMR", amrBytes({amrFrame122()}), 0, 1},
        {"the magic alone", "#!AMR\n", 0, 1},
        {"wide-band AMR", "#!AMR-WB\n", 0, 0},
        {"another sixth byte", "#!AMR\r", 0, 0},
        {"shorter than the magic", "#!AM", 0, 0},
        {"two bytes", "ID", 0, 0},
        {"empty", "", 0, 0},
        {"a WAV", wavBytes(kSecond), 0, 0},
    };
    for (const Case& c : cases) {
        const std::string file = write("kind", c.bytes);
        EXPECT_EQ(FileStartsWithId3(file.c_str()), c.id3) << c.what;
        EXPECT_EQ(FileStartsWithAmrMagic(file.c_str()), c.amr) << c.what;
    }
    EXPECT_EQ(FileStartsWithId3(path("missing").c_str()), 0);
    EXPECT_EQ(FileStartsWithAmrMagic(path("missing").c_str()), 0);
}

TEST_F(VoiceFilesTest, TheHeaderIsWrittenWhereTheFileStands)
{
    const std::string file = path("header.wav");
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(out);
    // Two bytes ahead of the header show that it goes in at the current position, without a seek
    // to the start.
    std::fputs("xy", out);
    WriteWavFileHeader(out, 3);
    std::fclose(out);
    const std::string bytes = read(file);
    // 2 + 48: the call writes the header alone and leaves the samples to its caller, though the
    // sizes in it already count them: 3 * 320 = 960.
    ASSERT_EQ(bytes.size(), 50u);
    EXPECT_EQ(bytes.substr(2, 4), "RIFF");
    EXPECT_EQ(little32At(bytes, 2 + 4), 960u + 40);
    EXPECT_EQ(little32At(bytes, 2 + 44), 960u);
}

} // namespace
