/*
 * Checks how the device manager records, plays and meters voices, follows the proximity sensor and
 * sounds alerts, with a microphone and a clock that the tests drive. A test usually starts a
 * recording or a playback, moves time with advance(), then compares the completion's answer, the
 * files on disk and the audio session's category and activity. A start answers before it returns,
 * while the answer to a stop comes through the main loop and has to be waited for. The manager is
 * one shared instance, so the fixture resets it before and after a test.
 */
#include "chat/IMAudioPlayerUtil.h"
#include "chat/IMCDDeviceManager.h"
#include "chat/VoiceFiles.h"

#include "platform/av/AudioRecorder.h"
#include "platform/av/AudioSession.h"
#include "platform/av/CaptureAuthorization.h"
#include "platform/av/CaptureControl.h"
#include "platform/av/Microphone.h"
#include "platform/av/SystemSound.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Device.h"
#include "tests/support/AppTest.h"
#include "tests/support/FileFacts.h"
#include "tests/support/VoiceWaves.h"

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using platform::AudioSession;
using platform::FileManager;

namespace {

// What one stop of a recording handed back.
struct StopReport {
    std::string amrPath;
    // Stays at -1 in the default report that stop() hands back when no completion came, so a
    // missing answer cannot pass for a recording of zero seconds.
    int seconds = -1;
    std::optional<IMDeviceError> error;
    // Holds the thread the completion ran on, which lets a test tell an answer on the main loop
    // from one given on a worker thread.
    std::thread::id thread;
};

class DeviceManagerTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        IMCDDeviceManager::resetForTesting();
        // A 300 Hz voice at a quarter of full scale.
        platform::Microphone::setSource([](int64_t first, int rate, std::span<int16_t> out) {
            // The phase is computed from the absolute sample number, so buffers asked for one
            // after another join without a jump. At 8000 samples a second, for instance, one
            // period would take 8000 / 300, about 26.7 samples.
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = int16_t(std::lround(8192 * std::sin(2 * M_PI * 300 * double(first + int64_t(i)) / rate)));
        });
    }
    void TearDown() override
    {
        // Work still queued or recording is let finish before the reset; otherwise a late callback
        // of this test could reach the manager that the next test uses.
        platform::DispatchQueue::global().waitUntilIdle();
        platform::AudioRecorder::waitUntilIdle();
        IMCDDeviceManager::resetForTesting();
        AppTest::TearDown();
    }

    IMCDDeviceManager& manager() { return IMCDDeviceManager::sharedInstance(); }
    std::string buffer(const std::string& name) { return IMCDDeviceManager::recordingFolder() + "/" + name; }

    // Returns the error of the start, or nothing when recording began. The callback writes to
    // locals by reference, which is sound just because the answer comes before the call returns; a
    // start that answered later would write into a dead frame.
    std::optional<IMDeviceError> start(const std::string& name)
    {
        std::optional<IMDeviceError> error;
        bool called = false;
        manager().asyncStartRecordingWithFileNameCompletion(name, [&](std::optional<IMDeviceError> e) {
            error = e;
            called = true;
        });
        EXPECT_TRUE(called) << "a start answers at once";
        return error;
    }
    // Stops the recording and waits for the completion, which comes on the main loop.
    StopReport stop()
    {
        // The report is shared with the completion, not kept on the stack: if the wait gives up
        // first, a late answer still writes into live memory.
        auto report = std::make_shared<std::optional<StopReport>>();
        manager().asyncStopRecordingWithCompletion([report](const std::string& amr, int seconds, std::optional<IMDeviceError> error) {
            *report = StopReport{amr, seconds, error, std::this_thread::get_id()};
        });
        EXPECT_TRUE(runUntil([&] { return report->has_value(); })) << "no answer to the stop";
        // A failed expectation does not end the helper, so without an answer the caller goes on
        // with the default report: empty path, -1 seconds and no error.
        return report->value_or(StopReport{});
    }
    // Plays the voice file; the report lands in played.
    void play(const std::string& path)
    {
        // A playback without error is noted as 0 and a failed one as its code. Since entries are
        // appended, the length of played also shows reports that came twice or not at all.
        manager().asyncPlayingWithPathCompletion(path, [this](std::optional<IMDeviceError> error) {
            played.push_back(error ? error->code : 0);
        });
    }
    // The category and activity the session was left in.
    std::pair<std::string, bool> session()
    {
        return {AudioSession::sharedInstance().category(), AudioSession::sharedInstance().isActive()};
    }
    // An AMR file of a second of tone, made by the encoder.
    std::string voiceFile(const std::string& name)
    {
        FileManager::createDirectory(home() + "/voice");
        const std::string wav = home() + "/voice/source.wav";
        FileManager::writeFile(wav, wavBytes(toneSamples(8000, 300)));
        const std::string amr = home() + "/voice/" + name;
        // An AMR narrow-band frame covers 20 ms, which is 160 samples at 8000 a second, so 8000
        // samples have to give 8000 / 160 = 50 frames.
        EXPECT_EQ(ConvertWavFileToAmr(wav.c_str(), amr.c_str(), 1, 16), 50);
        // The source WAV goes so that the folder holds the AMR alone; a playback test then knows
        // that a WAV found beside the voice came from decoding.
        FileManager::removeItem(wav);
        return amr;
    }

    std::vector<int> played;
};

// The state in which a finished, cancelled or refused action is expected to leave the session:
// ambient category and inactive.
const std::pair<std::string, bool> kQuiet{AudioSession::CategoryAmbient, false};

// Runs four lengths through start, clock and stop, and checks the answer, the size of the AMR, the
// removal of the WAV and the session after each.
TEST_F(DeviceManagerTest, ARecordingBecomesAnAmrFileOfItsWholeSeconds)
{
    struct Case {
        double held;
        int seconds;
        int steps; // the clock moves in that many equal steps
    };
    // Part seconds are dropped: 1.9 held gives 1. Exactly 1.0 is already long enough to keep. The
    // last case reaches 2.0 in a hundred steps of 0.02, where rounding in the sum must not turn 2
    // seconds into 1.
    for (const Case c : {Case{1.9, 1, 1}, Case{2.0, 2, 1}, Case{1.0, 1, 1}, Case{2.0, 2, 100}}) {
        // Length and step count both go into the name, so the two cases of 2.0 seconds end in 201
        // and 20100 and do not share a file.
        const std::string name = "1700000000" + std::to_string(int(c.held * 10)) + std::to_string(c.steps);
        ASSERT_FALSE(start(name + ".wav")) << c.held;
        EXPECT_EQ(session(), std::make_pair(std::string(AudioSession::CategoryRecord), true));
        EXPECT_TRUE(manager().isRecording());
        for (int step = 0; step < c.steps; ++step)
            advance(c.held / c.steps);
        const StopReport report = stop();
        EXPECT_FALSE(report.error) << c.held;
        EXPECT_EQ(report.seconds, c.seconds) << c.held;
        EXPECT_EQ(report.amrPath, buffer(name + ".amr"));
        EXPECT_EQ(report.thread, std::this_thread::get_id()) << "the completion comes on the main loop";
        // At 50 frames a second, 1.9 seconds make 95 frames. The file then has a header of 6 bytes
        // and 95 frames of 32 bytes, 3046 in all.
        const int frames = int(std::lround(c.held * 50));
        EXPECT_EQ(FileManager::itemSize(report.amrPath), 6u + 32u * frames) << c.held;
        EXPECT_FALSE(FileManager::fileExists(buffer(name + ".wav"))) << "the WAV goes once encoded";
        EXPECT_EQ(session(), kQuiet);
        // The stop's answer can come before the recorder has reported its own finish. Its thread
        // has to end and the main loop has to run what it posted before isRecording() turns false.
        platform::AudioRecorder::waitUntilIdle();
        platform::RunLoop::main().drain();
        EXPECT_FALSE(manager().isRecording());
    }
}

// Half a second is refused with an error at once, yet the recorder goes on for a second more.
// During that second a new start is refused too, and afterwards neither a WAV nor an AMR may be
// left.
TEST_F(DeviceManagerTest, AShortRecordingStopsASecondLaterAndLeavesNothing)
{
    ASSERT_FALSE(start("short.wav"));
    advance(0.5);
    const StopReport report = stop();
    ASSERT_TRUE(report.error);
    EXPECT_EQ(report.error->code, -100);
    EXPECT_EQ(report.error->domain, "录音时间太短");
    EXPECT_TRUE(report.amrPath.empty());
    EXPECT_TRUE(manager().isRecording()) << "the recorder runs one more second";
    const auto again = start("again.wav");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->code, -102);
    // The two advances, 0.99 and 0.01, close in on the end of the extra second: still recording
    // just before it, stopping when it is full.
    advance(0.99);
    EXPECT_TRUE(manager().isRecording());
    advance(0.01);
    // The recorder's end and the quiet session are waited for one after the other, because both
    // may follow the clock through other threads and the main loop.
    ASSERT_TRUE(runUntil([&] { return !manager().isRecording(); }));
    ASSERT_TRUE(runUntil([&] { return session() == kQuiet; }));
    EXPECT_FALSE(FileManager::fileExists(buffer("short.wav")));
    EXPECT_FALSE(FileManager::fileExists(buffer("short.amr")));
    EXPECT_FALSE(start("again.wav")) << "free again";
}

// Each case provokes one failure and returns its error. Code and text are both compared because
// the number alone does not tell the cases apart: 1035 goes with a failed recording and with a
// refused activation, under different texts.
TEST_F(DeviceManagerTest, EveryFailureCarriesItsNumberAndText)
{
    struct Case {
        const char* what;
        std::function<std::optional<IMDeviceError>()> act;
        int code;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a start while recording",
         [this] {
             // The first start has to succeed for the second to meet a running recording; its own
             // result is not looked at here.
             start("first.wav");
             return start("second.wav");
         },
         -102, "正在结束上一段录音"},
        {"a start without a name", [this] { return start(""); }, 1010, "找不到文件"},
        {"a stop with nothing recording", [this] { return stop().error; }, -103, "还没有开始录音"},
        {"a start without a microphone",
         [this] {
             platform::CaptureControl::removeMicrophone();
             auto error = start("mute.wav");
             EXPECT_FALSE(manager().isRecording()) << "no recorder is kept";
             return error;
         },
         1035, "录音失败"},
        {"a start where the buffer folder cannot be",
         [this] {
             // The parent folder is made first so that a plain file can be written at the path of
             // the buffer folder, which then cannot be created as a directory.
             FileManager::createDirectory(home() + "/Library/appdata");
             FileManager::writeFile(IMCDDeviceManager::recordingFolder(), "a file in the folder's place");
             return start("nowhere.wav");
         },
         1035, "录音失败"},
        {"an activation the system refuses",
         [this] {
             AudioSession::sharedInstance().setActivationRefusal("a call");
             return manager().setupAudioSessionCategoryIsActive(1, true);
         },
         1035, "无法播放语音"},
    };
    for (const Case& c : cases) {
        // Cases leave things behind, such as a running recorder, a removed microphone, a refusal
        // or a file in the folder's place. All four resets run before the next act, so a case
        // fails for its own reason alone.
        IMCDDeviceManager::resetForTesting();
        AudioSession::sharedInstance().resetForTesting();
        platform::CaptureControl::resetForTesting();
        FileManager::removeItem(home() + "/Library");
        const auto error = c.act();
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code, c.code) << c.what;
        EXPECT_EQ(error->domain, c.text) << c.what;
    }
}

// The recording itself is good and the encoding fails. The answer must then be an error without a
// path, the unusable AMR must go, and the WAV must stay because it is the one copy of what was
// said.
TEST_F(DeviceManagerTest, AVoiceThatDoesNotEncodeIsNotSent)
{
    ASSERT_FALSE(start("full.wav"));
    // The folder has to exist before a link can be placed in it. The link sits at the path where
    // the AMR will be written, and writes to its target fail for want of space.
    FileManager::createDirectory(IMCDDeviceManager::recordingFolder());
    // The AMR lands on a full disk.
    ASSERT_EQ(::symlink("/dev/full", buffer("full.amr").c_str()), 0);
    // One and a half seconds is past the limit for short recordings, so the stop gets as far as
    // encoding and does not end with the error for those.
    advance(1.5);
    const StopReport report = stop();
    ASSERT_TRUE(report.error);
    EXPECT_EQ(report.error->code, 1035);
    EXPECT_EQ(report.error->domain, "录音失败");
    EXPECT_TRUE(report.amrPath.empty());
    EXPECT_FALSE(FileManager::fileExists(buffer("full.amr")));
    EXPECT_TRUE(FileManager::fileExists(buffer("full.wav"))) << "the recording is kept";
    EXPECT_EQ(session(), kQuiet);
}

// Cancels twice: in the middle of a normal recording, and in the extra second of a short one. The
// first must clear up at once; the second must also defuse the stop that is still due.
TEST_F(DeviceManagerTest, ACancelledRecordingLeavesNothingAndTheSessionQuiet)
{
    ASSERT_FALSE(start("cancelled.wav"));
    advance(3);
    manager().cancelCurrentRecording();
    EXPECT_FALSE(manager().isRecording());
    EXPECT_FALSE(FileManager::fileExists(buffer("cancelled.wav")));
    EXPECT_EQ(session(), kQuiet);
    // Time, the recorder's thread and the main loop are all run on before the folder is listed, so
    // a file written late by the cancelled recording would be seen.
    advance(1);
    platform::AudioRecorder::waitUntilIdle();
    platform::RunLoop::main().drain();
    EXPECT_TRUE(FileManager::subpaths(IMCDDeviceManager::recordingFolder()).empty());

    // Cancelled in the extra second of a short one, then recording again: the late stop leaves
    // the new recording alone.
    ASSERT_FALSE(start("tap.wav"));
    advance(0.3);
    stop();
    manager().cancelCurrentRecording();
    ASSERT_FALSE(start("next.wav"));
    // Two seconds carry the clock past the moment at which the stop of the short recording would
    // have fallen. The new recording has to outlive it and report its full 2 seconds.
    advance(2);
    EXPECT_TRUE(manager().isRecording());
    const StopReport report = stop();
    EXPECT_FALSE(report.error);
    EXPECT_EQ(report.seconds, 2);
}

// Follows a voice of one second: it is decoded to a WAV of the same name beside it, played from
// there and reported once at its end, after which the session falls quiet.
TEST_F(DeviceManagerTest, AVoicePlaysFromItsKeptWavForItsLength)
{
    const std::string amr = voiceFile("message.amr");
    const std::string wav = home() + "/voice/message.wav";
    play(amr);
    EXPECT_EQ(session(), std::make_pair(std::string(AudioSession::CategoryPlayback), true));
    EXPECT_TRUE(manager().isPlaying());
    EXPECT_EQ(IMAudioPlayerUtil::playingFilePath(), wav);
    ASSERT_TRUE(FileManager::fileExists(wav)) << "decoded beside the voice";
    // Nothing may be reported at 0.99 seconds, and exactly one success at 1.00, which ties the
    // report to the length of the sound.
    advance(0.99);
    EXPECT_TRUE(played.empty());
    advance(0.01);
    EXPECT_EQ(played, std::vector<int>{0});
    EXPECT_FALSE(manager().isPlaying());
    EXPECT_EQ(session(), kQuiet);
    EXPECT_EQ(AudioSession::sharedInstance().lastDeactivationOptions(), AudioSession::SetActiveOptionNotifyOthersOnDeactivation);

    // Kept: the second play needs no decoding, even with the AMR gone.
    FileManager::removeItem(amr);
    // With the AMR removed this play can succeed only from the WAV that the first one left, so a
    // second 0 in played proves the WAV was reused.
    play(amr);
    advance(1);
    EXPECT_EQ(played, (std::vector<int>{0, 0}));
}

// Starting a second voice ends the first without a report and without letting the session go quiet
// in between. Stopping by hand is silent too, but does release the session.
TEST_F(DeviceManagerTest, ANewVoiceStopsThePlayingOneWithoutItsReport)
{
    const std::string first = voiceFile("first.amr");
    const std::string second = voiceFile("second.amr");
    play(first);
    advance(0.5);
    // This completion notes success as 2 where play() notes 0, so the one entry in played shows
    // which of the two voices reported.
    manager().asyncPlayingWithPathCompletion(second, [this](std::optional<IMDeviceError> error) {
        played.push_back(error ? error->code : 2);
    });
    EXPECT_EQ(session(), std::make_pair(std::string(AudioSession::CategoryPlayback), true)) << "no switch between the two";
    advance(1);
    EXPECT_EQ(played, std::vector<int>{2}) << "only the second reports";

    // The clock then runs 2 seconds, twice the length of the voice, so a report still pending
    // after the stop would have arrived.
    play(first);
    manager().stopPlaying();
    advance(2);
    EXPECT_EQ(played.size(), 1u) << "a stopped voice does not report";
    EXPECT_EQ(session(), kQuiet);
}

// Four broken voices go through the manager and one missing file straight to the player. The
// manager looks for a WAV of the same name first, so a prepared WAV reaches the player without any
// AMR beside it.
TEST_F(DeviceManagerTest, VoicesThatCannotPlayReportWhy)
{
    FileManager::createDirectory(home() + "/voice");
    // Ten frames, then a frame of a reserved type after which nothing decodes.
    std::vector<std::string> frames(10, amrFrame122(0x5A));
    // The frame type sits in bits 3 to 6 of the first byte, hence the shift. The 31 zero bytes
    // give the frame the length of its neighbours, 32 bytes.
    frames.push_back(std::string(1, char(9 << 3)) + std::string(31, '\0'));
    frames.push_back(amrFrame122(0x33));
    // The name ends in .wav but the content is AMR. Ten good frames of 20 ms make 0.2 seconds of
    // sound before the break, so the failure comes in the middle of playing.
    FileManager::writeFile(home() + "/voice/broken.wav", amrBytes(frames));
    FileManager::writeFile(home() + "/voice/noise.wav", "not a sound");
    // A first frame of no speech: nothing decodes, and nothing is left to pass for a decoding.
    FileManager::writeFile(home() + "/voice/silent.amr", amrBytes({std::string(1, char(15 << 3)), amrFrame122()}));
    struct Case {
        const char* what;
        std::string path;
        int code;
    };
    const Case cases[] = {
        {"no WAV and an AMR that does not decode", home() + "/voice/silent.amr", -101},
        {"no WAV and no AMR", home() + "/voice/gone.amr", -101},
        {"a WAV no player takes", home() + "/voice/noise.amr", 1035},
        {"a WAV that breaks off", home() + "/voice/broken.amr", 1037},
    };
    for (const Case& c : cases) {
        // Clearing the list first lets the comparison below demand exactly one report for each
        // case.
        played.clear();
        play(c.path);
        advance(1);
        EXPECT_EQ(played, std::vector<int>{c.code}) << c.what;
        EXPECT_FALSE(manager().isPlaying()) << c.what;
    }
    EXPECT_FALSE(FileManager::fileExists(home() + "/voice/silent.wav")) << "a failed decoding leaves no WAV";

    std::vector<int> direct;
    // The player is called directly here, so no decoding is tried, and a missing file gets another
    // code than the -101 of the manager's path.
    IMAudioPlayerUtil::asyncPlayingWithPathCompletion(home() + "/voice/none.wav", [&](std::optional<IMDeviceError> error) {
        direct.push_back(error ? error->code : 0);
    });
    EXPECT_EQ(direct, std::vector<int>{1010});
}

// The steps form one chain: each begins in the state the one before left, so their order matters.
// The manager's own record of category and activity has to agree with the real session after each
// step.
TEST_F(DeviceManagerTest, TheCategoryFollowsRecordingAndPlayback)
{
    EXPECT_EQ(manager().currCategory(), "");
    EXPECT_FALSE(manager().currActive());
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string category;
        bool active;
    };
    const std::string amr = voiceFile("steps.amr");
    const std::vector<Step> steps = {
        {"recording", [this] { start("steps.wav"); }, AudioSession::CategoryRecord, true},
        {"stopped",
         [this] {
             // A length of 1.2 seconds avoids the extra second of a short recording, which would
             // keep the recorder running into the next step.
             advance(1.2);
             stop();
             // The recorder's own finish comes from its thread after the stop's answer.
             platform::AudioRecorder::waitUntilIdle();
             platform::RunLoop::main().drain();
         },
         AudioSession::CategoryAmbient, false},
        {"playing", [this, &amr] { play(amr); }, AudioSession::CategoryPlayback, true},
        {"played to the end", [this] { advance(1); }, AudioSession::CategoryAmbient, false},
        {"recording again", [this] { start("steps2.wav"); }, AudioSession::CategoryRecord, true},
        {"cancelled", [this] { manager().cancelCurrentRecording(); }, AudioSession::CategoryAmbient, false},
        {"playing again", [this, &amr] { play(amr); }, AudioSession::CategoryPlayback, true},
        {"stopped without the change", [this] { manager().stopPlayingWithChangeCategory(false); },
         AudioSession::CategoryPlayback, true},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(session(), std::make_pair(step.category, step.active)) << step.what;
        EXPECT_EQ(manager().currCategory(), step.category) << step.what;
        EXPECT_EQ(manager().currActive(), step.active) << step.what;
    }
}

// The chat screen's side of the sensor.
class EarListener : public IMCDDeviceManagerDelegate {
public:
    // Changes are stored in order, so a report given twice or out of turn shows in the comparison
    // as well as a missing one.
    void proximitySensorChanged(bool isCloseToUser) override { changes.push_back(isCloseToUser); }
    std::vector<bool> changes;
};

// Runs the same calls on a device with the sensor and on one without. Without it the calls return
// false and the listener hears nothing.
TEST_F(DeviceManagerTest, TheSensorIsWatchedOnlyOnADeviceThatHasOne)
{
    for (bool sensor : {true, false}) {
        platform::Device::current().resetForTesting();
        platform::Device::current().setProximitySensorSupported(sensor);
        IMCDDeviceManager::resetForTesting();
        auto listener = std::make_shared<EarListener>();
        manager().setDelegate(listener);
        EXPECT_EQ(manager().isSupportProximitySensor(), sensor);
        EXPECT_FALSE(platform::Device::current().isProximityMonitoringEnabled()) << "off until a voice plays";
        EXPECT_EQ(manager().enableProximitySensor(), sensor);
        EXPECT_EQ(manager().isProximitySensorEnabled(), sensor);
        platform::Device::current().setProximityNear(true);
        EXPECT_EQ(manager().isCloseToUser(), sensor);
        platform::Device::current().setProximityNear(false);
        platform::Device::current().setProximityNear(true);
        // The device is still near the user at this point. Switching off must nevertheless make
        // isCloseToUser() false, and the move away that follows is no longer reported, so three
        // changes are heard, not four.
        EXPECT_EQ(manager().disableProximitySensor(), sensor);
        EXPECT_FALSE(manager().isCloseToUser());
        platform::Device::current().setProximityNear(false);
        EXPECT_EQ(listener->changes, (sensor ? std::vector<bool>{true, false, true} : std::vector<bool>{})) << sensor;
    }
}

// The meter gives the peak as a share of full scale, not in decibels, and 0 when nothing records.
TEST_F(DeviceManagerTest, TheLevelIsTheRecordingsLinearPeak)
{
    EXPECT_EQ(manager().emPeekRecorderVoiceMeter(), 0) << "nothing records";
    struct Case {
        int16_t peak;
        double level;
    };
    // Peaks are measured against 32768: 16384 gives 0.5 and 3277 gives 0.10001, inside the
    // tolerance of 0.0001. The value -32768 is listed because its magnitude does not fit in 16
    // bits and must still come out as 1.
    for (const Case c : {Case{32767, 1.0}, Case{-32768, 1.0}, Case{16384, 0.5}, Case{3277, 0.1}}) {
        // The peak is captured by value because the source stays set after this round of the loop.
        // It fills a single sample of each buffer, so an average would come out far below the
        // expected level.
        platform::Microphone::setSource([peak = c.peak](int64_t, int, std::span<int16_t> out) {
            std::fill(out.begin(), out.end(), int16_t(0));
            out[0] = peak;
        });
        ASSERT_FALSE(start("level.wav"));
        advance(0.05);
        EXPECT_NEAR(manager().emPeekRecorderVoiceMeter(), c.level, 1e-4) << c.peak;
        // Cancelling frees the recorder; otherwise the start of the next case would be refused as
        // one made while recording.
        manager().cancelCurrentRecording();
    }
    EXPECT_EQ(manager().emPeekRecorderVoiceMeter(), 0);
}

// Walks through the three answers of the system: allowed, not yet asked and denied. The undecided
// state counts as not available until the user's answer has come in through the main loop.
TEST_F(DeviceManagerTest, TheMicrophoneIsAvailableOnceTheUserSaidSo)
{
    using platform::av::CaptureAuthorization;
    EXPECT_TRUE(manager().emCheckMicrophoneAvailability());
    CaptureAuthorization::setAuthorizationStatus(CaptureAuthorization::MediaType::Audio, platform::AuthorizationStatus::NotDetermined);
    EXPECT_FALSE(manager().emCheckMicrophoneAvailability()) << "the prompt waits";
    AudioSession::sharedInstance().answerRecordPermission(true);
    platform::RunLoop::main().drain();
    EXPECT_TRUE(manager().emCheckMicrophoneAvailability());
    CaptureAuthorization::setAuthorizationStatus(CaptureAuthorization::MediaType::Audio, platform::AuthorizationStatus::Denied);
    EXPECT_FALSE(manager().emCheckMicrophoneAvailability());
}

// Two sounds in quick succession must get different ids that are not 0, and both must be disposed
// of after playing. When the resource bundle cannot be found, the id 0 says that nothing was
// played.
TEST_F(DeviceManagerTest, EachNewMessageSoundIsASoundOfItsOwn)
{
    platform::SystemSound::resetForTesting();
    const auto first = manager().playNewMessageSound();
    const auto second = manager().playNewMessageSound();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    manager().playVibration();
    EXPECT_EQ(platform::SystemSound::played(), (std::vector<std::string>{"in.caf", "in.caf", "vibrate"}));
    platform::RunLoop::main().drain();
    EXPECT_EQ(platform::SystemSound::liveCount(), 0u) << "each is disposed of once played";
    platform::Settings::set("chat_resource_bundle", "elsewhere.bundle");
    EXPECT_EQ(manager().playNewMessageSound(), 0u);
    platform::SystemSound::resetForTesting();
}

// Folder and file names outside ASCII have to pass through recording, encoding, decoding and
// playback. The buffer folder follows the home set here, which the expected path spells out.
TEST_F(DeviceManagerTest, AChineseHomeFolderRecordsAndPlays)
{
    const std::string chineseHome = home() + "/用户的家";
    FileManager::createDirectory(chineseHome);
    platform::Paths::setHome(chineseHome);
    ASSERT_FALSE(start("语音.wav"));
    advance(1);
    const StopReport report = stop();
    EXPECT_FALSE(report.error);
    EXPECT_EQ(report.amrPath, chineseHome + "/Library/appdata/chatbuffer/语音.amr");
    play(report.amrPath);
    advance(1);
    EXPECT_EQ(played, std::vector<int>{0});
    platform::Paths::setHome(home());
}

} // namespace

TEST_F(DeviceManagerTest, VoiceFilesAreTheUsersAloneWhateverWasThereBefore)
{
    // Files of the same names left readable by everyone, as another program might have made them.
    FileManager::createDirectory(IMCDDeviceManager::recordingFolder());
    for (const char* name : {"private.wav", "private.amr"}) {
        ASSERT_TRUE(FileManager::writeFile(buffer(name), "old"));
        ASSERT_EQ(::chmod(buffer(name).c_str(), 0644), 0);
    }
    // Both names already exist with mode 0644. Writing into an existing file keeps its mode, so
    // the recorder and the encoder each have to bring it down to 0600.
    ASSERT_FALSE(start("private.wav"));
    EXPECT_EQ(fileMode(buffer("private.wav")), 0600) << "the recording";
    advance(2);
    const StopReport report = stop();
    ASSERT_FALSE(report.error);
    EXPECT_EQ(fileMode(report.amrPath), 0600) << "the voice sent";

    // A voice played is decoded beside itself.
    const std::string amr = voiceFile("heard.amr");
    const std::string wav = home() + "/voice/heard.wav";
    EXPECT_EQ(fileMode(amr), 0600);
    // The AMR is opened to all on purpose: the decoded WAV must be private even when the voice it
    // comes from is not.
    ASSERT_EQ(::chmod(amr.c_str(), 0644), 0);
    ASSERT_EQ(IMCDDeviceManager::sharedInstance().convertAMRToWAV(amr, wav), true);
    EXPECT_EQ(fileMode(wav), 0600) << "the voice decoded";
    // The second decoding meets a WAV that others may read, the case in which a mode given just at
    // creation would have no effect.
    ASSERT_EQ(::chmod(wav.c_str(), 0644), 0);
    ASSERT_EQ(IMCDDeviceManager::sharedInstance().convertAMRToWAV(amr, wav), true);
    EXPECT_EQ(fileMode(wav), 0600) << "decoded again over a file readable by all";
}
