/*
 * Runs IMVoiceConverter's conversions between WAV and AMR, and its checks of a file's kind, on
 * small files written into a temporary home. The two sorts of answer run opposite ways: a
 * conversion gives 0 for success and 1 for failure, while a kind check gives 1 for yes and 0 for
 * no. One test takes a second of tone to AMR and back, the other passes missing, damaged and oddly
 * named paths.
 */
#include "chat/IMVoiceConverter.h"

#include "platform/foundation/FileManager.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VoiceWaves.h"

#include <gtest/gtest.h>

using platform::FileManager;

namespace {

TEST(VoiceConverterTest, ConversionsAnswerZeroWhenTheyWroteFrames)
{
    TemporaryHome home;
    struct Case {
        const char* what;
        std::string wav;
        int answer;
        uint64_t amrSize;
    };
    // 8000 samples make 50 frames of 160, so the AMR holds 6 + 50 * 32 = 1606 bytes. Without a
    // whole frame the 6-byte magic is still written, but the answer is 1. The cut at 40 keeps the
    // data chunk's name, at 36, and loses its size.
    const Case cases[] = {
        {"one second", wavBytes(toneSamples(8000)), 0, 1606},
        {"under 160 samples", wavBytes(toneSamples(159)), 1, 6},
        {"no data chunk", wavBytes(toneSamples(8000)).substr(0, 40), 1, 6},
    };
    for (const Case& c : cases) {
        FileManager::writeFile(home / "in.wav", c.wav);
        EXPECT_EQ(IMVoiceConverter::wavToAmrAmrSavePath(home / "in.wav", home / "out.amr"), c.answer) << c.what;
        EXPECT_EQ(FileManager::itemSize(home / "out.amr"), c.amrSize) << c.what;
    }
    FileManager::writeFile(home / "in.wav", wavBytes(toneSamples(8000)));
    ASSERT_EQ(IMVoiceConverter::wavToAmrAmrSavePath(home / "in.wav", home / "one.amr"), 0);
    EXPECT_EQ(IMVoiceConverter::isAMRFile(home / "one.amr"), 1);
    EXPECT_EQ(IMVoiceConverter::amrToWavWavSavePath(home / "one.amr", home / "one.wav"), 0);
    // 48 bytes of header and 50 frames of 320 bytes.
    EXPECT_EQ(FileManager::itemSize(home / "one.wav"), 16048u);
}

TEST(VoiceConverterTest, MissingDamagedAndOddPathsFail)
{
    TemporaryHome home;
    FileManager::writeFile(home / "other-sixth.amr", "#!AMR\r" + amrFrame122());
    FileManager::writeFile(home / "empty", "");
    FileManager::writeFile(home / "tag.mp3", "ID3\x04");
    FileManager::writeFile(home / "in.wav", wavBytes(toneSamples(8000)));
    struct Case {
        const char* what;
        std::string path;
        int amrToWav, mp3, amr;
    };
    // In the NUL case tag.mp3 does exist: a reader that ended the path at the NUL would find it
    // and answer 1 for MP3.
    const Case cases[] = {
        {"missing", home / "missing.amr", 1, 0, 0},
        {"another sixth byte", home / "other-sixth.amr", 1, 0, 0},
        {"empty", home / "empty", 1, 0, 0},
        {"an MP3", home / "tag.mp3", 1, 1, 0},
        {"a NUL inside the path", home / "tag.mp3" + std::string(1, '\0') + "x", 1, 0, 0},
        {"no path", "", 1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IMVoiceConverter::amrToWavWavSavePath(c.path, home / "out.wav"), c.amrToWav) << c.what;
        EXPECT_EQ(IMVoiceConverter::isMP3File(c.path), c.mp3) << c.what;
        EXPECT_EQ(IMVoiceConverter::isAMRFile(c.path), c.amr) << c.what;
    }
    EXPECT_EQ(IMVoiceConverter::wavToAmrAmrSavePath(home / "missing.wav", home / "out.amr"), 1);
    // Ended at its NUL, this destination would be the source itself, and opening it for writing
    // would empty the recording.
    EXPECT_EQ(IMVoiceConverter::wavToAmrAmrSavePath(home / "in.wav", home / "in.wav" + std::string(1, '\0')), 1);
    EXPECT_EQ(FileManager::itemSize(home / "in.wav"), wavBytes(toneSamples(8000)).size()) << "the source stays whole";
}

} // namespace
