/*
 * Plays short made-up sound files on a test clock and checks two records: what the player asked of
 * the speakers and what it reported to its delegate. No sound is made, because a recording output
 * is installed in place of the real one. Time moves only when a test calls advance, so endings can
 * be pinned to a hundredth of a second. The fixture's helpers write the file, open a player on it
 * and attach the reporting delegate.
 */
#include "platform/av/AudioOutput.h"
#include "platform/av/AudioPlayer.h"

#include "platform/foundation/FileManager.h"
#include "tests/support/AppTest.h"
#include "tests/support/VoiceWaves.h"

using platform::AudioPlayer;
using platform::FileManager;

namespace {

// What the speakers were asked to do, in order.
class SpeakerRequests : public platform::AudioOutput {
public:
    void play(uint64_t id, const std::string& path, double fromSeconds) override
    {
        // The start is rounded to whole milliseconds, so resuming at 0.25 seconds reads as 250 ms
        // and the requests can be compared as plain text.
        requests.push_back("play " + std::to_string(id) + " " + FileManager::lastPathComponent(path) + " from "
                           + std::to_string(int(std::lround(fromSeconds * 1000))) + " ms");
    }
    void stop(uint64_t id) override { requests.push_back("stop " + std::to_string(id)); }

    std::vector<std::string> requests;
};

// What a player told its delegate.
class PlayerReports : public platform::AudioPlayerDelegate {
public:
    // Told apart by the flag, so a decode error can be distinguished from both a normal and a
    // failed finish.
    void audioPlayerDidFinishPlayingSuccessfully(AudioPlayer&, bool flag) override { events.push_back(flag ? "finished" : "failed"); }
    void audioPlayerDecodeErrorDidOccur(AudioPlayer&, const std::string&) override { events.push_back("decode error"); }

    std::vector<std::string> events;
};

class AudioPlayerTest : public AppTest {
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, so the recording output is installed
        // and removed while the rest of the test application is in place.
        AppTest::SetUp();
        platform::AudioOutput::install(speakers);
    }
    void TearDown() override
    {
        platform::AudioOutput::install(nullptr);
        AppTest::TearDown();
    }
    // Gives a null pointer when the file cannot be opened, after noting the failure, so callers
    // that go on to use the player should check it.
    std::shared_ptr<AudioPlayer> player(const std::string& name, const std::string& bytes)
    {
        FileManager::writeFile(home() + "/" + name, bytes);
        std::string error;
        auto made = AudioPlayer::initWithContentsOfURL(home() + "/" + name, error);
        EXPECT_TRUE(made) << error;
        if (made)
            made->setDelegate(reports);
        return made;
    }
    std::string id(const std::shared_ptr<AudioPlayer>& playing)
    {
        // The id the player took is in its first play request.
        const std::string& first = speakers->requests.at(0);
        // Skips the 5 characters of "play " and takes everything up to the next space, so "play 7
        // voice.wav from 0 ms" gives 7. There must have been a play request, as at(0) throws on an
        // empty list.
        return first.substr(5, first.find(' ', 5) - 5);
    }

    std::shared_ptr<SpeakerRequests> speakers = std::make_shared<SpeakerRequests>();
    std::shared_ptr<PlayerReports> reports = std::make_shared<PlayerReports>();
};

TEST_F(AudioPlayerTest, AFilePlaysItsRealLengthOnTheClock)
{
    // 1.52 seconds: not a whole number of them.
    auto playing = player("voice.wav", wavBytes(toneSamples(12160)));
    ASSERT_TRUE(playing);
    // 12160 samples lasting 1.52 seconds means 8000 samples a second, the rate to use when reading
    // the other lengths here.
    EXPECT_DOUBLE_EQ(playing->duration(), 1.52);
    ASSERT_TRUE(playing->play());
    EXPECT_TRUE(playing->isPlaying());
    advance(1.5);
    EXPECT_NEAR(playing->currentTime(), 1.5, 1e-6);
    EXPECT_TRUE(reports->events.empty());
    // The two steps add up to exactly the length, so the report must come at the end itself and
    // not at the next full second.
    advance(0.02);
    EXPECT_EQ(reports->events, std::vector<std::string>{"finished"});
    EXPECT_FALSE(playing->isPlaying());
    const std::string n = id(playing);
    // The speakers are sent a stop even when the sound has run out by itself.
    EXPECT_EQ(speakers->requests, (std::vector<std::string>{"play " + n + " voice.wav from 0 ms", "stop " + n}));
}

TEST_F(AudioPlayerTest, APauseKeepsThePlaceAndAStopEndsWithoutAReport)
{
    auto playing = player("voice.wav", wavBytes(toneSamples(8000)));
    playing->play();
    advance(0.25);
    playing->pause();
    EXPECT_FALSE(playing->isPlaying());
    // Five seconds is longer than the whole sound, so a clock that kept running during the pause
    // would have ended it here.
    advance(5);
    EXPECT_TRUE(reports->events.empty());
    playing->play();
    // 0.25 and 0.74 make 0.99 of the one second; the next hundredth completes it.
    advance(0.74);
    EXPECT_TRUE(reports->events.empty());
    advance(0.01);
    EXPECT_EQ(reports->events, std::vector<std::string>{"finished"});
    const std::string n = id(playing);
    // To the speakers a pause is a stop, and resuming is a new play from the place reached, under
    // the same id.
    EXPECT_EQ(speakers->requests, (std::vector<std::string>{"play " + n + " voice.wav from 0 ms", "stop " + n,
                                                            "play " + n + " voice.wav from 250 ms", "stop " + n}));

    playing->play();
    advance(0.5);
    playing->stop();
    // Half a second of sound was left, so an end that had not been cancelled would be reported
    // within this time. The one event counted below is the finish from before.
    advance(5);
    EXPECT_EQ(reports->events.size(), 1u) << "a stopped player says nothing more";
}

TEST_F(AudioPlayerTest, SoundThatStopsDecodingEndsWithADecodeError)
{
    // Ten frames of AMR speech, then a frame of a reserved type after which nothing decodes.
    std::vector<std::string> frames(10, amrFrame122(0x5A));
    // The frame type sits above the lowest three bits of the header byte, so 9 << 3 writes type 9.
    // With 31 more bytes the frame is 32 bytes long.
    frames.push_back(std::string(1, char(9 << 3)) + std::string(31, '\0'));
    // Sound frames after the break, which must not add to the length.
    for (int i = 0; i < 10; ++i)
        frames.push_back(amrFrame122(0x33));
    // The bytes are AMR although the name ends in wav, so the player must go by the content.
    auto playing = player("broken.wav", amrBytes(frames));
    ASSERT_TRUE(playing);
    // A frame lasts 20 ms, so ten of them make 0.2 seconds; counting all 21 would give 0.42.
    EXPECT_NEAR(playing->duration(), 0.2, 0.001) << "the ten frames before the break";
    // Repeats are asked for so that the checks below can show the error overrides them.
    playing->setNumberOfLoops(3);
    playing->play();
    advance(0.19);
    EXPECT_TRUE(reports->events.empty());
    advance(0.02);
    EXPECT_EQ(reports->events, std::vector<std::string>{"decode error"});
    EXPECT_FALSE(playing->isPlaying()) << "no repeat after a decode error";
    advance(1);
    EXPECT_EQ(reports->events.size(), 1u);
}

TEST_F(AudioPlayerTest, FilesWithoutSoundMakeNoPlayer)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"text", "这不是声音"},
        {"a header without samples", wavBytes({})},
        {"a reserved frame first", amrBytes({std::string(1, char(9 << 3)) + std::string(31, '\0')})},
    };
    for (const Case& c : cases) {
        FileManager::writeFile(home() + "/bad", c.bytes);
        // Fresh for each case, so a message left by the one before cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(AudioPlayer::initWithContentsOfURL(home() + "/bad", error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_FALSE(AudioPlayer::initWithContentsOfURL(home() + "/missing.wav", error));
    EXPECT_EQ(error, "no such file");
    FileManager::writeFile(home() + "/ok.wav", wavBytes(toneSamples(800)));
    EXPECT_TRUE(AudioPlayer::initWithContentsOfURL("file://" + home() + "/ok.wav", error)) << "a file URL names the file";
}

TEST_F(AudioPlayerTest, TwoPlayersNeverSilenceEachOther)
{
    // One second of sound here and two in the next, so after one second exactly one of them has
    // ended.
    auto first = player("one.wav", wavBytes(toneSamples(8000)));
    auto second = player("two.wav", wavBytes(toneSamples(16000)));
    first->play();
    second->play();
    advance(1);
    // Two plays and one stop; the test ends here if the count is different, as the lines below
    // index all three.
    ASSERT_EQ(speakers->requests.size(), 3u);
    EXPECT_NE(speakers->requests[0].substr(0, 7), speakers->requests[1].substr(0, 7)) << "ids of their own";
    // The id is cut out the same way as in the helper: the stop must name the first player, while
    // the second goes on.
    EXPECT_EQ(speakers->requests[2], "stop " + speakers->requests[0].substr(5, speakers->requests[0].find(' ', 5) - 5));
    EXPECT_TRUE(second->isPlaying());
}

} // namespace
