#include "platform/av/PlaybackEngine.h"

#include "platform/av/AudioOutput.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "tests/support/AppTest.h"
#include "tests/support/TestMovies.h"

#include <fstream>

using platform::PlaybackEngine;
using sampleserver::SampleReply;

namespace {

class Recorder : public platform::PlaybackEngineListener {
public:
    std::vector<double> loaded;
    std::vector<int64_t> times;
    bool ready = false;
    bool ended = false;
    std::optional<int> failure;

    void playbackLoaded(double fraction) override { loaded.push_back(fraction); }
    void playbackReady() override { ready = true; }
    void playbackFailed(int code) override { failure = code; }
    void playbackTime(int64_t second) override { times.push_back(second); }
    void playbackEnded() override { ended = true; }
};

class PlaybackEngineTest : public AppTest {
protected:
    std::string bytesOf(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    bool settled() { return recorder->ready || recorder->failure.has_value(); }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<PlaybackEngine> engine = PlaybackEngine::create(recorder);
};

TEST_F(PlaybackEngineTest, ALocalMovieIsMeasuredFromItsFileAndPlaysOnTheClock)
{
    const std::string movie = makeTestMovie(home() + "/movies", "six.mp4", 6);
    ASSERT_FALSE(movie.empty());
    engine->load(movie);
    EXPECT_FALSE(recorder->ready) << "nothing is told inside load()";
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    ASSERT_TRUE(recorder->ready);
    EXPECT_EQ(engine->duration(), 6);
    EXPECT_EQ(engine->info()->width, 64);

    engine->play();
    advance(2.5);
    EXPECT_EQ(recorder->times, (std::vector<int64_t>{1, 2}));
    engine->pause();
    advance(3);
    EXPECT_EQ(engine->currentTime(), 2) << "a paused engine stands still";
    engine->play();
    advance(10);
    EXPECT_EQ(recorder->times.back(), 6);
    EXPECT_TRUE(recorder->ended);
    EXPECT_FALSE(engine->isRunning()) << "the end stops the clock";
}

TEST_F(PlaybackEngineTest, ADownloadReportsTheBytesAsTheyArrive)
{
    const std::string movie = bytesOf(platform::Paths::sampleMedia() + "/clip-360.mp4");
    ASSERT_GT(movie.size(), 1000u);
    const size_t quarter = movie.size() / 4;
    SampleReply reply = SampleReply::text({}, 200, "video/mp4");
    reply.chunks = {movie.substr(0, quarter), movie.substr(quarter, quarter), movie.substr(2 * quarter)};
    reply.pauseBetweenChunks = true;
    server().server().setReply("GET", "/media/slow.mp4", reply);

    engine->load(server().url("/media/slow.mp4"));
    const double firstPiece = double(quarter) / double(movie.size());
    ASSERT_TRUE(runUntil([&] { return !recorder->loaded.empty() && recorder->loaded.back() >= firstPiece; }));
    runUntil([] { return false; }, 0.2);
    EXPECT_DOUBLE_EQ(recorder->loaded.back(), firstPiece) << "the rest is held back";
    EXPECT_FALSE(recorder->ready) << "not playable before the whole movie is here";
    server().server().releaseHeld(2);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    ASSERT_TRUE(recorder->ready);
    EXPECT_DOUBLE_EQ(recorder->loaded.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(recorder->loaded.begin(), recorder->loaded.end()));
    EXPECT_EQ(engine->duration(), 15);
}

TEST_F(PlaybackEngineTest, SourcesThatAreNoMovieFail)
{
    const std::string movie = bytesOf(platform::Paths::sampleMedia() + "/clip-360.mp4");
    server().server().setReply("GET", "/bad/page.mp4", SampleReply::text("<html><body>moved</body></html>", 200, "text/html"));
    server().server().setReply("GET", "/bad/cut.mp4", SampleReply::text(movie.substr(0, movie.size() / 2), 200, "video/mp4"));
    const struct {
        std::string source;
        int code;
    } cases[] = {
        {server().url("/media/none.mp4"), PlaybackEngine::SourceNotFound},
        {server().url("/bad/page.mp4"), PlaybackEngine::Unreadable},
        {server().url("/bad/cut.mp4"), PlaybackEngine::Unreadable},
        {home() + "/missing.mp4", PlaybackEngine::SourceNotFound},
        {"ftp://127.0.0.1/clip.mp4", PlaybackEngine::UnsupportedSource},
        {"javascript:alert(1)", PlaybackEngine::UnsupportedSource},
        {"http://127.0.0.1:1/closed.mp4", PlaybackEngine::ConnectionFailed},
    };
    for (const auto& c : cases) {
        recorder->failure.reset();
        recorder->ready = false;
        engine->load(c.source, platform::FileManager::stringByAppendingPathComponent(home(), "cache"));
        ASSERT_TRUE(runUntil([&] { return settled(); })) << c.source;
        EXPECT_EQ(recorder->failure, c.code) << c.source;
        EXPECT_FALSE(recorder->ready) << c.source;
        engine->play();
        EXPECT_FALSE(engine->isRunning()) << c.source;
    }
    EXPECT_TRUE(platform::FileManager::subpaths(home() + "/cache").empty()) << "nothing unreadable stays cached";
}

TEST_F(PlaybackEngineTest, ACachedDownloadIsReadAgainWithoutTheNetwork)
{
    const std::string cache = home() + "/cache";
    const std::string url = server().url("/media/clip-360.mp4");
    engine->load(url, cache);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    ASSERT_TRUE(recorder->ready);
    server().server().clearLog();

    recorder->ready = false;
    engine->load(url, cache);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_TRUE(recorder->ready);
    EXPECT_TRUE(server().server().requests().empty());

    // Without a cache the download goes when the next source comes.
    auto second = PlaybackEngine::create(recorder);
    recorder->ready = false;
    second->load(url);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    const std::string temporary = second->mediaPath();
    EXPECT_TRUE(platform::FileManager::fileExists(temporary));
    second->unload();
    EXPECT_FALSE(platform::FileManager::fileExists(temporary));
}

TEST_F(PlaybackEngineTest, AnUnloadedSourceSaysNothingMore)
{
    SampleReply held = SampleReply::text("x", 200, "video/mp4");
    held.holdUntilReleased = true;
    server().server().setReply("GET", "/media/held.mp4", held);
    engine->load(server().url("/media/held.mp4"));
    ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
    engine->unload();
    server().server().releaseHeld();
    advance(1);
    runUntil([] { return false; }, 0.3);
    EXPECT_FALSE(settled());
    EXPECT_TRUE(recorder->loaded.empty());
}

TEST_F(PlaybackEngineTest, SeeksStayWithinTheMovie)
{
    engine->load(makeTestMovie(home() + "/movies", "ten.mp4", 10));
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    for (auto [to, at] : std::vector<std::pair<int64_t, int64_t>>{{4, 4}, {-3, 0}, {99, 10}}) {
        engine->seek(to);
        EXPECT_EQ(engine->currentTime(), at) << to;
    }
}

} // namespace

// Writes down what the engines ask of the speakers.
class SpeakerLog : public platform::AudioOutput {
public:
    void play(uint64_t id, const std::string& path, double from) override
    {
        calls.push_back("play " + std::to_string(id == 0 ? 0 : 1) + " " + platform::FileManager::lastPathComponent(path) +
                        " from " + std::to_string(int(from)));
        lastId = id;
    }
    void stop(uint64_t id) override { calls.push_back(id == lastId ? "stop" : "stop another"); }

    std::vector<std::string> calls;
    uint64_t lastId = 0;
};

TEST_F(PlaybackEngineTest, TheSoundPlaysFromWhereTheClockStandsAndStopsWithIt)
{
    auto speakers = std::make_shared<SpeakerLog>();
    platform::AudioOutput::install(speakers);
    struct Uninstall {
        ~Uninstall() { platform::AudioOutput::install(nullptr); }
    } uninstall;
    const std::string movie = makeTestMovie(home() + "/movies", "six.mp4", 6);
    engine->load(movie);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    const int runningBefore = PlaybackEngine::runningCount();

    engine->play();
    EXPECT_EQ(PlaybackEngine::runningCount(), runningBefore + 1);
    advance(2.25);
    EXPECT_NEAR(engine->playbackTime(), 2.25, 1e-6) << "between the seconds, to the frame";
    engine->seek(4);
    advance(0.5);
    EXPECT_NEAR(engine->playbackTime(), 4.5, 1e-6);
    engine->pause();
    EXPECT_EQ(PlaybackEngine::runningCount(), runningBefore);
    EXPECT_EQ(engine->playbackTime(), 4) << "a paused engine stands on its second";
    engine->play();
    advance(5);
    EXPECT_EQ(speakers->calls, (std::vector<std::string>{"play 1 six.mp4 from 0", "stop", "play 1 six.mp4 from 4", "stop",
                                                         "play 1 six.mp4 from 4", "stop"}));
    EXPECT_EQ(PlaybackEngine::runningCount(), runningBefore) << "the end stops the clock and the sound";
}
