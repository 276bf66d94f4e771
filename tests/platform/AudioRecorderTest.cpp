/*
 * Records from a scripted microphone and checks what lands in the file and what the delegate is
 * told. The fixture installs a sound source whose samples depend only on their position, so a test
 * can work out the expected contents from how far it advanced the clock. Sound flows from the
 * source through the recorder into a WAV file under the test's home, and is read back from there.
 * Reports may come from another thread, so they are collected under a mutex, and tests wait for
 * the recorder to go idle before checking that a finish did or did not arrive.
 */
#include "platform/av/AudioRecorder.h"

#include "platform/av/CaptureControl.h"
#include "platform/av/Microphone.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "tests/support/AppTest.h"
#include "tests/support/VoiceWaves.h"

#include <atomic>
#include <cmath>
#include <thread>

using platform::AudioRecorder;
using platform::AudioRecorderSettings;
using platform::FileManager;
using platform::Microphone;

namespace {

// What a recording told its delegate, from whichever thread told it.
class RecordingReports : public platform::AudioRecorderDelegate {
public:
    void audioRecorderDidFinishRecordingSuccessfully(AudioRecorder&, bool flag) override
    {
        std::lock_guard lock(mutex);
        finished.push_back(flag);
        finishThread = std::this_thread::get_id();
    }
    void audioRecorderEncodeErrorDidOccur(AudioRecorder&, const std::string& error) override
    {
        std::lock_guard lock(mutex);
        encodeErrors.push_back(error);
    }

    // Guards the three fields below. Tests must hold it while reading them, because the finish is
    // delivered on a thread other than the test's.
    std::mutex mutex;
    std::vector<bool> finished;
    std::vector<std::string> encodeErrors;
    std::thread::id finishThread;
};

// One channel of 16 bits at 8000 a second makes 2 bytes a sample, so each second of test time adds
// 16000 bytes.
const AudioRecorderSettings kVoiceSettings{AudioRecorderSettings::FormatLinearPCM, 8000, 1, 16};

// Sample i of the sound a test's microphone hears: a ramp that never repeats within a test.
int16_t rampAt(int64_t i) { return int16_t(i % 20000 - 10000); }

class AudioRecorderTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The value depends on the sample's position and not on the call, so the recorder may ask
        // for blocks of whatever size and the file must still hold one unbroken ramp.
        Microphone::setSource([](int64_t first, int, std::span<int16_t> out) {
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = rampAt(first + int64_t(i));
        });
    }
    // Makes a recorder that writes under the test's home and reports to the fixture. A failure is
    // noted with EXPECT, since ASSERT cannot be used in a function that returns a value; the
    // caller then gets null and must check before using it.
    std::shared_ptr<AudioRecorder> recorder(const std::string& name, const AudioRecorderSettings& settings = kVoiceSettings)
    {
        std::string error;
        auto made = AudioRecorder::initWithURL(home() + "/" + name, settings, error);
        EXPECT_TRUE(made) << error;
        if (made)
            made->setDelegate(reports);
        return made;
    }
    // Stops the recorder from a background queue, as the chat does, and waits for its report.
    void stopFromAnotherThread(const std::shared_ptr<AudioRecorder>& recording)
    {
        // The order of the waits matters: the queue going idle shows that stop() has run, and only
        // then can waiting for the recorder cover the report that stop() gives rise to. The
        // lambda's copy of the pointer keeps the recorder alive until then.
        platform::DispatchQueue::global().async([recording] { recording->stop(); });
        platform::DispatchQueue::global().waitUntilIdle();
        AudioRecorder::waitUntilIdle();
    }

    std::shared_ptr<RecordingReports> reports = std::make_shared<RecordingReports>();
};

TEST_F(AudioRecorderTest, ItRecordsWhatTheMicrophoneHearsForAsLongAsTheClockRuns)
{
    auto recording = recorder("voice.wav");
    ASSERT_TRUE(recording);
    ASSERT_TRUE(recording->record());
    EXPECT_TRUE(recording->isRecording());
    advance(1.5);
    EXPECT_DOUBLE_EQ(recording->currentTime(), 1.5);
    stopFromAnotherThread(recording);
    EXPECT_FALSE(recording->isRecording());
    {
        // The inner scope releases the lock before the mutex is taken again at the end of the
        // test; a std::mutex locked twice by one thread would hang or worse.
        std::lock_guard lock(reports->mutex);
        EXPECT_EQ(reports->finished, std::vector<bool>{true});
        EXPECT_NE(reports->finishThread, std::this_thread::get_id()) << "the finish comes from the recorder's thread";
    }
    // Another second of clock time after the stop must leave the file as it is.
    advance(1);
    const std::string bytes = FileManager::readFile(home() + "/voice.wav").value_or("");
    // 1.5 s at 8000 a second is 12000 samples, or 24000 bytes; with the 4096 bytes ahead of them
    // the file is 28096 bytes long.
    ASSERT_EQ(bytes.size(), 4096u + 12000 * 2) << "the time after the stop is not recorded";
    EXPECT_EQ(little32At(bytes, 16), 16u) << "a format chunk of 16";
    // The format chunk fills bytes 12 to 35, a filler chunk starts at 36, and the data chunk's
    // 8-byte header sits at 4088, so that the samples begin exactly at 4096.
    EXPECT_EQ(bytes.substr(36, 4), "FLLR");
    EXPECT_EQ(bytes.substr(4088, 4), "data");
    // The length at offset 4 leaves out the 8 bytes of the tag and the length itself: 28096 - 8 =
    // 28088.
    EXPECT_EQ(little32At(bytes, 4), bytes.size() - 8);
    const auto contents = readWav(bytes);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->sampleRate, 8000);
    ASSERT_EQ(contents->samples.size(), 12000u);
    // The ramp repeats only after 20000 samples, so within these 12000 a dropped, doubled or
    // shifted block shows up as a mismatch.
    for (size_t i = 0; i < contents->samples.size(); ++i)
        ASSERT_EQ(contents->samples[i], rampAt(int64_t(i))) << "sample " << i;
    recording->stop();
    AudioRecorder::waitUntilIdle();
    std::lock_guard lock(reports->mutex);
    EXPECT_EQ(reports->finished.size(), 1u) << "a second stop reports nothing";
}

TEST_F(AudioRecorderTest, OnlySixteenBitLinearSoundIntoAFileThatCanBeMadeRecords)
{
    struct Case {
        const char* what;
        std::string name;
        AudioRecorderSettings settings;
        bool made;
    };
    // Each refused row changes one thing from the accepted voice settings. The rates show that
    // 44100 is taken and that 0 and 96000 are not; where the limit lies between them is not pinned
    // down.
    const Case cases[] = {
        {"the chat's voice", "a.wav", kVoiceSettings, true},
        {"stereo at 44100", "b.wav", {AudioRecorderSettings::FormatLinearPCM, 44100, 2, 16}, true},
        {"24 bits", "c.wav", {AudioRecorderSettings::FormatLinearPCM, 8000, 1, 24}, false},
        {"three channels", "d.wav", {AudioRecorderSettings::FormatLinearPCM, 8000, 3, 16}, false},
        {"another format", "e.wav", {0x61616320, 8000, 1, 16}, false},
        {"no rate", "f.wav", {AudioRecorderSettings::FormatLinearPCM, 0, 1, 16}, false},
        {"too high a rate", "g.wav", {AudioRecorderSettings::FormatLinearPCM, 96000, 1, 16}, false},
        {"a missing folder", "no/such/h.wav", kVoiceSettings, false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto made = AudioRecorder::initWithURL(home() + "/" + c.name, c.settings, error);
        EXPECT_EQ(bool(made), c.made) << c.what;
        // An error text is present exactly when no recorder was made.
        EXPECT_EQ(error.empty(), c.made) << c.what;
    }
    auto stereo = recorder("stereo.wav", {AudioRecorderSettings::FormatLinearPCM, 44100, 2, 16});
    ASSERT_TRUE(stereo->record());
    // 0.1 s at 44100 is 4410 frames; two channels of 2 bytes each make 17640 bytes, the figure
    // expected in the data chunk's length at offset 4092.
    advance(0.1);
    stereo->stop();
    // Read with no wait in between, so the lengths in the header must already be right when stop()
    // returns.
    const std::string bytes = FileManager::readFile(home() + "/stereo.wav").value_or("");
    EXPECT_EQ(little32At(bytes, 4092), 4410u * 2 * 2) << "both channels carry every sample";
    EXPECT_EQ(little32At(bytes, 24), 44100u);
}

TEST_F(AudioRecorderTest, WithoutAMicrophoneNothingRecords)
{
    platform::CaptureControl::removeMicrophone();
    // Making the recorder still succeeds without a microphone; it is record() that refuses.
    auto recording = recorder("none.wav");
    EXPECT_FALSE(recording->record());
    EXPECT_FALSE(recording->isRecording());
    // Stopping a recording that never began must not produce a finish report, not even a failed
    // one.
    recording->stop();
    AudioRecorder::waitUntilIdle();
    std::lock_guard lock(reports->mutex);
    EXPECT_TRUE(reports->finished.empty());
}

TEST_F(AudioRecorderTest, ThePeakIsTheLoudestSampleSinceTheLastRefresh)
{
    struct Case {
        const char* what;
        int16_t level;
        bool metering;
        float decibels;
    };
    // Decibels are 20 * log10(level / full scale): 16384 is half of full scale, giving -6.02, and
    // 3277 is a tenth, giving -20. The sign is ignored, and -32768 has no positive 16-bit
    // counterpart, so taking its size in 16 bits would overflow. Silence and disabled metering
    // both read as the floor of -160.
    const Case cases[] = {
        {"silence", 0, true, -160},
        {"full scale", 32767, true, 0},
        {"full scale below zero", -32768, true, 0},
        {"half scale", 16384, true, -6.02f},
        {"a tenth", -3277, true, -20},
        {"metering off", 32767, false, -160},
    };
    for (const Case& c : cases) {
        Microphone::setSource([level = c.level](int64_t first, int, std::span<int16_t> out) {
            std::fill(out.begin(), out.end(), int16_t(0));
            // One loud sample among quiet ones is enough for the peak.
            for (size_t i = 0; i < out.size(); ++i)
                if ((first + int64_t(i)) % 100 == 50)
                    out[i] = level;
        });
        auto recording = recorder("meter.wav");
        recording->setMeteringEnabled(c.metering);
        ASSERT_TRUE(recording->record());
        // 0.05 s is 400 samples, of which those at 50, 150, 250 and 350 carry the level.
        advance(0.05);
        recording->updateMeters();
        EXPECT_NEAR(recording->peakPowerForChannel(0), c.decibels, 0.01) << c.what;
        recording->stop();
    }
    // Loud, then quiet: the second refresh only sees the quiet part.
    Microphone::setSource([](int64_t first, int, std::span<int16_t> out) {
        // The loud part is the first 400 samples, exactly the 0.05 s before the first refresh. The
        // clock has already run through the six cases above, so the position must count from the
        // start of this recording.
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = first + int64_t(i) < 400 ? 32767 : 3277;
    });
    auto recording = recorder("fading.wav");
    recording->setMeteringEnabled(true);
    recording->record();
    advance(0.05);
    recording->updateMeters();
    EXPECT_NEAR(recording->peakPowerForChannel(0), 0, 0.01);
    advance(0.05);
    recording->updateMeters();
    EXPECT_NEAR(recording->peakPowerForChannel(0), -20, 0.01);
    // No time has passed since the last refresh, so there are no new samples; the earlier peak
    // must not linger.
    recording->updateMeters();
    EXPECT_FLOAT_EQ(recording->peakPowerForChannel(0), -160) << "nothing heard since";
}

TEST_F(AudioRecorderTest, AFileThatCannotBeWrittenIsReported)
{
    // /dev/full opens and refuses every byte, as a full disk does.
    ASSERT_EQ(::symlink("/dev/full", (home() + "/full.wav").c_str()), 0);
    auto recording = recorder("full.wav");
    ASSERT_TRUE(recording);
    // Starting succeeds because the file opens; the failure only shows once bytes are written.
    ASSERT_TRUE(recording->record());
    advance(0.5);
    // The predicate takes the lock afresh on each call and lets it go on return, so the recorder
    // can deliver its error between calls.
    runUntil([&] {
        std::lock_guard lock(reports->mutex);
        return !reports->encodeErrors.empty();
    });
    stopFromAnotherThread(recording);
    std::lock_guard lock(reports->mutex);
    // Half a second of sound and the stop still bring one error, not one for each failed write,
    // and the finish then carries false.
    EXPECT_EQ(reports->encodeErrors.size(), 1u);
    EXPECT_EQ(reports->finished, std::vector<bool>{false});
}

TEST_F(AudioRecorderTest, ARecorderLetGoWhileRecordingLeavesAWholeFile)
{
    auto recording = recorder("dropped.wav");
    recording->record();
    advance(0.25);
    // Drops the test's reference without a stop(). The 0.25 s recorded so far is 2000 samples, and
    // the header must already describe them, as readWav has to accept the file. The second that
    // follows would add 8000 more if the recorder's timer were still running.
    recording.reset();
    advance(1);
    const std::string bytes = FileManager::readFile(home() + "/dropped.wav").value_or("");
    const auto contents = readWav(bytes);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->samples.size(), 2000u);
    EXPECT_EQ(platform::RunLoop::main().pendingTimerCount(), 0u) << "its clock stopped with it";
}

TEST_F(AudioRecorderTest, TheAppsMicrophoneHearsTheSampleVoiceOverAndOver)
{
    // With no source set, the microphone falls back to its own voice clip.
    Microphone::setSource(nullptr);
    const auto clip = readWav(FileManager::readFile(Microphone::voiceClipPath()).value_or(""));
    ASSERT_TRUE(clip) << Microphone::voiceClipPath();
    ASSERT_GT(clip->samples.size(), 8000u * 2) << "a few seconds of voice";
    EXPECT_GT(rmsOf(clip->samples), 1000) << "it is heard";
    // 100 samples longer than the clip, so that the end of the buffer has to come from the clip's
    // beginning again.
    std::vector<int16_t> heard(clip->samples.size() + 100);
    Microphone::hear(0, 8000, heard);
    EXPECT_TRUE(std::equal(clip->samples.begin(), clip->samples.end(), heard.begin()));
    EXPECT_TRUE(std::equal(heard.begin() + long(clip->samples.size()), heard.end(), clip->samples.begin()));
}

} // namespace
