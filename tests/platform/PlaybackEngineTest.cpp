/*
 * Runs a playback engine against local movies, a test server and broken or oversized sources, and
 * checks what its listener hears, where its clock stands, which frame it shows and which files it
 * leaves. The usual path is load(), then running the loop until the recorder holds ready or a
 * failure, then play() and advance(), which moves the loop's clock by hand. The recorder is shared
 * state that keeps its flags between loads, so a test that loads twice clears them first.
 * Downloads, measuring and decoding finish on their own time, so tests wait for them with
 * runUntil() and do not count on advance() for them.
 */
#include "platform/av/PlaybackEngine.h"

#include "platform/av/AudioOutput.h"
#include "platform/av/FrameDecoder.h"
#include "platform/av/MovieWriter.h"
#include "platform/av/OpenedMovie.h"
#include "platform/av/PlayerLayer.h"
#include "platform/av/VideoFrame.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "tests/support/FileFacts.h"
#include "tests/support/HostileMedia.h"
#include "tests/support/MediaServer.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "tests/support/AppTest.h"
#include "tests/support/TestMovies.h"

#include <fstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::PlaybackEngine;
using sampleserver::SampleReply;

namespace {

// Keeps what the engine tells so that a test can compare it afterwards. Nothing here clears a
// flag: a value from an earlier load stays until the test resets it.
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
    // Reads the whole file in binary mode, so no byte is translated. A file that can't be opened
    // gives an empty string.
    std::string bytesOf(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // True for either outcome, so a load that fails ends the wait at once and the test can then
    // assert which of the two it was. A flag left over from an earlier load makes it true straight
    // away.
    bool settled() { return recorder->ready || recorder->failure.has_value(); }

    // Declared before the engine because the engine's initializer uses it, and members are built
    // in the order they are declared.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<PlaybackEngine> engine = PlaybackEngine::create(recorder);
};

TEST_F(PlaybackEngineTest, ALocalMovieIsMeasuredFromItsFileAndPlaysOnTheClock)
{
    const std::string movie = makeTestMovie(home() + "/movies", "six.mp4", 6);
    ASSERT_FALSE(movie.empty());
    engine->load(movie);
    // The listener is called from the loop, so right after load() returns nothing has been heard
    // yet, even for a local file.
    EXPECT_FALSE(recorder->ready) << "nothing is told inside load()";
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    ASSERT_TRUE(recorder->ready);
    EXPECT_EQ(engine->duration(), 6);
    EXPECT_EQ(engine->info()->width, 64);

    engine->play();
    advance(2.5);
    // Only whole seconds are told: 2.5 seconds of play pass 1 and 2, and the starting second 0 is
    // not reported.
    EXPECT_EQ(recorder->times, (std::vector<int64_t>{1, 2}));
    engine->pause();
    advance(3);
    // Play had reached 2.5 when it was paused. currentTime() counts whole seconds, so it stays 2
    // through the three seconds that follow.
    EXPECT_EQ(engine->currentTime(), 2) << "a paused engine stands still";
    engine->play();
    // Ten seconds is far more than the movie has left, which shows that the last second told is
    // the movie's 6 and nothing beyond it.
    advance(10);
    EXPECT_EQ(recorder->times.back(), 6);
    EXPECT_TRUE(recorder->ended);
    EXPECT_FALSE(engine->isRunning()) << "the end stops the clock";
}

TEST_F(PlaybackEngineTest, ADownloadReportsTheBytesAsTheyArrive)
{
    const std::string movie = bytesOf(platform::Paths::sampleMedia() + "/clip-360.mp4");
    ASSERT_GT(movie.size(), 1000u);
    // The division rounds down and the last piece takes what remains, so the pieces always add up
    // to the file: 1003 bytes would go as 250, 250 and 503.
    const size_t quarter = movie.size() / 4;
    SampleReply reply = SampleReply::text({}, 200, "video/mp4");
    reply.chunks = {movie.substr(0, quarter), movie.substr(quarter, quarter), movie.substr(2 * quarter)};
    reply.pauseBetweenChunks = true;
    server().server().setReply("GET", "/media/slow.mp4", reply);

    engine->load(server().url("/media/slow.mp4"));
    const double firstPiece = double(quarter) / double(movie.size());
    ASSERT_TRUE(runUntil([&] { return !recorder->loaded.empty() && recorder->loaded.back() >= firstPiece; }));
    // A condition that is never true turns runUntil() into a plain wait, long enough for a second
    // piece to show itself if it had not been held back.
    runUntil([] { return false; }, 0.2);
    EXPECT_DOUBLE_EQ(recorder->loaded.back(), firstPiece) << "the rest is held back";
    EXPECT_FALSE(recorder->ready) << "not playable before the whole movie is here";
    // Lets the two remaining pieces go; without this the load would stay unfinished.
    server().server().releaseHeld(2);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    ASSERT_TRUE(recorder->ready);
    EXPECT_DOUBLE_EQ(recorder->loaded.back(), 1.0);
    // Equal neighbours pass this check, so the same fraction may be told twice, but it must not go
    // back.
    EXPECT_TRUE(std::is_sorted(recorder->loaded.begin(), recorder->loaded.end()));
    EXPECT_EQ(engine->duration(), 15);
}

TEST_F(PlaybackEngineTest, SourcesThatAreNoMovieFail)
{
    const std::string movie = bytesOf(platform::Paths::sampleMedia() + "/clip-360.mp4");
    server().server().setReply("GET", "/bad/page.mp4", SampleReply::text("<html><body>moved</body></html>", 200, "text/html"));
    // The half movie goes out as a complete reply with status 200, so the transfer succeeds and it
    // is the content that has to be found unreadable.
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
        // Both flags are cleared for each source. Otherwise settled() would be true at once and
        // the previous source's code would be compared.
        recorder->failure.reset();
        recorder->ready = false;
        engine->load(c.source, platform::FileManager::stringByAppendingPathComponent(home(), "cache"));
        ASSERT_TRUE(runUntil([&] { return settled(); })) << c.source;
        EXPECT_EQ(recorder->failure, c.code) << c.source;
        EXPECT_FALSE(recorder->ready) << c.source;
        // After a failure there is nothing to play, so play() must leave the clock stopped.
        engine->play();
        EXPECT_FALSE(engine->isRunning()) << c.source;
    }
    // The same cache folder was given for each source, so this covers the page and the half movie
    // too, whose bytes did arrive.
    EXPECT_TRUE(platform::FileManager::subpaths(home() + "/cache").empty()) << "nothing unreadable stays cached";
}

TEST_F(PlaybackEngineTest, ACachedDownloadIsReadAgainWithoutTheNetwork)
{
    const std::string cache = home() + "/cache";
    const std::string url = server().url("/media/clip-360.mp4");
    engine->load(url, cache);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    ASSERT_TRUE(recorder->ready);
    // Forgets the requests of the first download, so that an empty log further down proves the
    // second load made none.
    server().server().clearLog();

    recorder->ready = false;
    engine->load(url, cache);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_TRUE(recorder->ready);
    EXPECT_TRUE(server().server().requests().empty());

    // Without a cache the download goes when the next source comes.
    auto second = PlaybackEngine::create(recorder);
    // The second engine reports to the same recorder, whose ready flag is still set from the load
    // before.
    recorder->ready = false;
    second->load(url);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    // The path is read while the source is loaded, because it is needed after unload() to see that
    // the file has gone.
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
    // Waits until the request has reached the server, so that unload() interrupts a transfer under
    // way and not one that never began.
    ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
    engine->unload();
    server().server().releaseHeld();
    advance(1);
    // advance() moves the loop's clock, while this wait gives the released reply real time to
    // arrive. A late call to the listener could come by either way.
    runUntil([] { return false; }, 0.3);
    EXPECT_FALSE(settled());
    EXPECT_TRUE(recorder->loaded.empty());
}

TEST_F(PlaybackEngineTest, SeeksStayWithinTheMovie)
{
    engine->load(makeTestMovie(home() + "/movies", "ten.mp4", 10));
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    // A target outside the movie is moved to the nearest end: -3 becomes 0 and 99 becomes the
    // movie's length, 10. The engine has not been started, so this also shows that a standing
    // engine can be moved.
    for (auto [to, at] : std::vector<std::pair<int64_t, int64_t>>{{4, 4}, {-3, 0}, {99, 10}}) {
        engine->seek(to);
        EXPECT_EQ(engine->currentTime(), at) << to;
    }
}

// The files of a folder whose names end so.
std::vector<std::string> filesEndingWith(const std::string& folder, const std::string& ending)
{
    std::vector<std::string> found;
    // subpaths() gives names relative to the folder, so the folder is put back in front for the
    // callers, who open or measure the files.
    for (const auto& name : platform::FileManager::subpaths(folder)) {
        if (name.ends_with(ending))
            found.push_back(folder + "/" + name);
    }
    return found;
}

// A video that never ends stops at the size limit, on disk and in memory, and so does one that
// announces more than the limit, before any of it is written; what was written goes.
TEST_F(PlaybackEngineTest, AnEndlessVideoStopsAtTheSizeLimit)
{
    // 2 << 20 is 2097152 bytes. Settings hold text, so the number is passed as a string, and it is
    // set before the loads it has to limit.
    const uint64_t limit = 2 << 20;
    platform::Settings::set("video_size_limit", std::to_string(limit));
    MediaServer media;
    media.serveEndless("/endless.mp4", "", "video/mp4");
    // The announced length is 100 << 30, or 107374182400 bytes, which needs the 64-bit literal.
    // The body behind it is just 4096 bytes, so a refusal can come from the announcement alone.
    media.serveAnnouncing("/huge.mp4", 100ull << 30, std::string(4096, 'h'), "video/mp4");
    const std::string cache = home() + "/cache";
    for (const std::string& path : {std::string("/endless.mp4"), std::string("/huge.mp4")}) {
        recorder->failure.reset();
        const uint64_t before = residentBytes();
        uint64_t most = before, largestPart = 0;
        engine->load(media.url(path), cache);
        // The peaks are sampled inside the wait, once per check of the condition. After the
        // failure the part file is already gone and its size could no longer be read.
        ASSERT_TRUE(runUntil([&] {
            most = std::max(most, residentBytes());
            for (const auto& part : filesEndingWith(cache, ".part"))
                largestPart = std::max(largestPart, platform::FileManager::itemSize(part));
            return settled();
        })) << path;
        EXPECT_EQ(recorder->failure, PlaybackEngine::TooLarge) << path;
        EXPECT_LE(largestPart, limit) << path;
        // The process may grow by the limit plus 24 MiB, here 26 MiB in all. The margin leaves
        // room for memory that has nothing to do with the movie.
        EXPECT_LT(most, before + limit + (24u << 20)) << path;
        EXPECT_TRUE(platform::FileManager::subpaths(cache).empty()) << path << ": nothing is left";
    }
    // The server may have sent more than the engine took, since bytes wait in socket buffers on
    // the way. That is why the bound is looser than the one for the part file.
    EXPECT_LT(media.bytesSent("/endless.mp4"), limit + (24u << 20));
    EXPECT_LE(media.bytesSent("/huge.mp4"), 4096u);
}

// A server that sends a couple of bytes now and then would keep the player loading for ever:
// what is not playable by the deadline on the loop's clock fails, and the transfer stops.
TEST_F(PlaybackEngineTest, ATricklingVideoFailsAtTheDeadline)
{
    platform::Settings::set("video_deadline", "20");
    MediaServer media;
    media.serveTrickle("/slow.mp4", "", "video/mp4", 2, 0.01);
    engine->load(media.url("/slow.mp4"));
    // Each turn waits for new bytes before it moves the clock by a second, so the transfer is
    // alive through all 19 seconds. The failure at 20 therefore counts from the load and not from
    // the last byte received.
    for (int second = 0; second < 19; ++second) {
        const uint64_t sent = media.bytesSent("/slow.mp4");
        ASSERT_TRUE(runUntil([&] { return media.bytesSent("/slow.mp4") > sent; }));
        advance(1);
    }
    EXPECT_FALSE(settled()) << "still loading";
    advance(1);
    EXPECT_EQ(recorder->failure, PlaybackEngine::TimedOut);
    // The server notices a closed connection a little later, so this is waited for and not checked
    // at once.
    EXPECT_TRUE(runUntil([&] { return media.clientLeft("/slow.mp4"); }));
    EXPECT_TRUE(filesEndingWith(platform::PlaybackEngine::temporaryFolder(), ".part").empty());
}

// A small file whose video claims 16000 x 16000 pixels is refused before a picture of it is
// decoded, from a server or from the disk, and a cached copy goes.
TEST_F(PlaybackEngineTest, AMovieClaimingTooManyPixelsIsRefusedUndecoded)
{
    const std::string small = makeTestMovie(home() + "/movies", "small.mp4", 2);
    ASSERT_FALSE(small.empty());
    // The claim is made in the bytes of a real movie of two seconds, so the file stays small while
    // its stated picture has 256 million pixels.
    const std::string huge = movieClaiming(bytesOf(small), 16000, 16000);
    ASSERT_FALSE(huge.empty());
    const std::string local = home() + "/movies/huge.mp4";
    ASSERT_TRUE(platform::FileManager::writeFile(local, huge));
    MediaServer media;
    media.serve("/huge.mp4", huge, "video/mp4");
    const std::string cache = home() + "/cache";
    // The same bytes come once from the disk and once over the network, and both ways must end in
    // the same refusal.
    for (const std::string& source : {local, media.url("/huge.mp4")}) {
        recorder->failure.reset();
        const uint64_t before = residentBytes();
        engine->load(source, cache);
        ASSERT_TRUE(runUntil([&] { return settled(); })) << source;
        EXPECT_EQ(recorder->failure, PlaybackEngine::TooManyPixels) << source;
        // One picture of 16000 x 16000 at four bytes a pixel would take 1024000000 bytes, so
        // growth below 64 MiB shows that none was allocated and filled.
        EXPECT_LT(residentBytes(), before + (64u << 20)) << source;
    }
    EXPECT_TRUE(platform::FileManager::subpaths(cache).empty());
    std::string error;
    // Asking for a frame directly, with no engine in between, is refused as well.
    EXPECT_FALSE(platform::av::frameAt(local, 0, 100, 100, error));
    // The budget is a setting: below the small movie's own size, it is refused too.
    platform::Settings::set("video_pixel_limit", std::to_string(64 * 36 - 1));
    // The limit is now 64 * 36 - 1 = 2303 pixels, one less than the 2304 of the small movie, which
    // tests the edge of the rule. The old failure is cleared so that the wait is for the new one.
    recorder->failure.reset();
    engine->load(small);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_EQ(recorder->failure, PlaybackEngine::TooManyPixels);
}

// A download is private to the user while it runs; what a killed run left half downloaded goes
// when the next run makes its first engine, and what a running one writes stays.
TEST_F(PlaybackEngineTest, PartFilesArePrivateAndWhatAKilledRunLeftGoesAtTheNextStart)
{
    // A slow server keeps the download running, so its part file is there to look at for the rest
    // of the test.
    MediaServer media;
    media.serveTrickle("/slow.mp4", std::string(1000, 'm'), "video/mp4", 100, 0.01);
    const std::string cache = platform::PlaybackEngine::defaultCacheFolder();
    engine->load(media.url("/slow.mp4"), cache);
    std::vector<std::string> parts;
    // Waits for exactly one part with bytes in it. The mode and name checked below are then those
    // of a file being written.
    ASSERT_TRUE(runUntil([&] {
        parts = filesEndingWith(cache, ".part");
        return parts.size() == 1 && platform::FileManager::itemSize(parts[0]) > 0;
    }));
    // In octal, 0600 lets the owner read and write and gives the group and others nothing.
    EXPECT_EQ(fileMode(parts[0]), 0600);
    // The process id in the name ties a part to the run that writes it, which is how leftovers can
    // be told from downloads still going.
    EXPECT_NE(parts[0].find("." + std::to_string(::getpid()) + ".part"), std::string::npos);

    // A process that has ended, and one that runs (the system's first).
    const pid_t child = ::fork();
    // The child leaves through _exit(), which runs none of the exit handlers and flushes none of
    // the buffers it copied from the test process.
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // An ended child keeps its process id until it is waited for. Past the waitpid() above, the
    // number belongs to no process of this test.
    const std::string gone = std::to_string(child);
    const std::string temporary = platform::PlaybackEngine::temporaryFolder();
    ASSERT_TRUE(platform::FileManager::createDirectory(temporary));
    // The id stands in two places: before ".part" in a download's name, and at the front of a file
    // in the temporary folder. The third name has both.
    const std::vector<std::string> left = {cache + "/a.mp4." + gone + ".part", temporary + "/" + gone + "-1-b.mp4",
                                           temporary + "/" + gone + "-2-c.mp4." + gone + ".part"};
    // Process 1 runs as long as the system does, so files bearing its id have a living owner. The
    // last one is a finished movie in the cache, with no id in its name.
    const std::vector<std::string> kept = {cache + "/d.mp4.1.part", temporary + "/1-1-e.mp4", cache + "/f.mp4"};
    for (const auto& path : left)
        ASSERT_TRUE(platform::FileManager::writeFile(path, "partial"));
    for (const auto& path : kept)
        ASSERT_TRUE(platform::FileManager::writeFile(path, "partial"));

    // Leftovers are cleared when a run makes its first engine. The fixture has already made one,
    // so that state is reset before create() is called again.
    platform::PlaybackEngine::resetForTesting();
    auto next = PlaybackEngine::create(recorder);
    for (const auto& path : left)
        EXPECT_FALSE(platform::FileManager::fileExists(path)) << path;
    for (const auto& path : kept)
        EXPECT_TRUE(platform::FileManager::fileExists(path)) << path;
    EXPECT_TRUE(platform::FileManager::fileExists(parts[0])) << "this run's own download goes on";

    // Closing the player ends the transfer and takes its part with it.
    engine->unload();
    // The part is gone as soon as unload() returns, with no turn of the loop in between.
    EXPECT_FALSE(platform::FileManager::fileExists(parts[0]));
    EXPECT_TRUE(runUntil([&] { return media.clientLeft("/slow.mp4"); }));
}

// The layer draws the last frame the engine has ready: decoded off the main loop at the current
// second, at the size the layer last drew at.
TEST_F(PlaybackEngineTest, TheLayerDrawsTheLastReadyFrameDecodedAtItsOwnSize)
{
    const std::string movie = makeCountingMovie(home() + "/movies", "counting.mp4", 6);
    ASSERT_FALSE(movie.empty());
    auto layer = platform::PlayerLayer::layerWithEngine(engine);
    engine->load(movie);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    // Ready and the first frame are waited for separately: a movie can be ready to play before its
    // picture has been decoded.
    ASSERT_TRUE(runUntil([&] { return engine->frame() != nullptr; }));
    // Reads the middle pixel, away from the edges, and scales it to 0..255. One channel is enough
    // because the pictures are grey.
    auto grey = [](const platform::Image& image) {
        return image.pixelAt(image.pixelWidth() / 2, image.pixelHeight() / 2).red * 255;
    };
    EXPECT_EQ(engine->frame()->pixelWidth(), 64) << "the screen's size, no larger than the movie";
    EXPECT_NEAR(grey(*engine->frame()), countingGrey(0), 12);

    auto view = std::make_shared<platform::View>(platform::Rect(0, 0, 16, 9));
    layer->frame = view->bounds();
    view->layer().addSublayer(layer);
    // Drawing is what makes the new size known to the engine: 16 x 9 points at scale 2 are 32 x 18
    // pixels. The smaller frame comes later, so this image is not examined.
    ASSERT_TRUE(platform::Renderer::renderViewToImage(*view, 2));
    ASSERT_TRUE(runUntil([&] { return engine->frame()->pixelWidth() == 32; }));
    EXPECT_EQ(engine->frame()->pixelHeight(), 18);

    engine->play();
    advance(3);
    // Waits for the frame of second 3 itself. Until it is decoded the engine may still show the
    // one before.
    ASSERT_TRUE(runUntil([&] { return engine->frameDecoder()->lastFrameTime() == 3; }));
    EXPECT_NEAR(grey(*engine->frame()), countingGrey(3), 12);
    auto drawn = platform::Renderer::renderViewToImage(*view, 2);
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(grey(*drawn), countingGrey(3), 12);

    // Another source: nothing of the last one shows.
    engine->load(home() + "/missing.mp4");
    // Checked without running the loop: load() drops the old frame itself, before the new source
    // has succeeded or failed.
    EXPECT_FALSE(engine->frame());
}

// 64 x 36 at 4 pictures a second, each picture its own grey (frameGrey of its index), turned a
// quarter when asked.
std::string makeFrameCountingMovie(const std::string& path, int frames, int rotationDegrees)
{
    // Gives back the path once the movie is complete and an empty string after any failure, so
    // callers check empty(). At four pictures a second each lasts 0.25 seconds, and 8 of them make
    // a movie of two seconds.
    platform::av::MovieWriter::Options options;
    options.width = 64;
    options.height = 36;
    options.fps = 4;
    options.audio = false;
    options.rotationDegrees = rotationDegrees;
    std::string error;
    auto writer = platform::av::MovieWriter::create(path, options, error);
    if (!writer)
        return {};
    for (int frame = 0; frame < frames; ++frame) {
        auto picture = platform::av::Picture::blank(options.width, options.height);
        // Only the brightness plane is filled, from 40 for picture 0 to 180 for picture 7. The
        // value has to fit a byte: picture 10 gives 240, and picture 11 would wrap round from 260
        // to 4.
        std::fill(picture.y.begin(), picture.y.end(), uint8_t(40 + 20 * frame));
        if (!writer->writeFrame(picture))
            return {};
    }
    return writer->finish(error) ? path : std::string();
}

// Turns the brightness written into the movie into the grey of a decoded image, by stretching
// 16..235 to 0..255. Picture 0 is (40 - 16) * 255 / 219, about 27.9, and picture 7 about 191.
double frameGrey(int frame) { return (40 + 20 * frame - 16) * 255.0 / 219.0; }

double middleGrey(const platform::Image& image) { return image.pixelAt(image.pixelWidth() / 2, image.pixelHeight() / 2).red * 255; }

// The player's first picture is the movie's first frame, upright, decoded from the file its
// measure opened: a file gone once the movie is ready (a cache cleared meanwhile) still shows it.
TEST_F(PlaybackEngineTest, TheFirstPictureIsTheFirstFrameOfTheFileAsMeasured)
{
    // The pictures are stored as 64 x 36. A turn of 90 or 270 degrees swaps the sides, so an
    // upright picture is 36 x 64.
    const struct {
        int rotation;
        int width;
        int height;
    } cases[] = {{0, 64, 36}, {90, 36, 64}, {270, 36, 64}};
    platform::FileManager::createDirectory(home() + "/movies");
    for (const auto& c : cases) {
        const std::string movie = makeFrameCountingMovie(home() + "/movies/turned" + std::to_string(c.rotation) + ".mp4", 8, c.rotation);
        ASSERT_FALSE(movie.empty());
        std::string error;
        // The reference is decoded before the engine runs, since the file is removed later in the
        // turn. The box of 1000 x 1000 is larger than the movie, so the picture keeps its own
        // size.
        const auto fresh = platform::av::frameAt(movie, 0, 1000, 1000, error);
        ASSERT_TRUE(fresh) << error;

        // Each rotation has its own listener and engine, so neither a flag nor a frame of the turn
        // before can satisfy the waits.
        auto watcher = std::make_shared<Recorder>();
        auto player = PlaybackEngine::create(watcher);
        // The box is set before the load, so the first decoding already uses the same box as the
        // reference and the pixels can be compared exactly.
        player->wantFrames(1000, 1000);
        player->load(movie);
        ASSERT_TRUE(runUntil([&] { return watcher->ready || watcher->failure; })) << c.rotation;
        ASSERT_TRUE(watcher->ready) << c.rotation;
        // Removing the name does not take the file from someone who has it open. The frame can
        // still come from the file opened for measuring, but not from opening the path again.
        ASSERT_TRUE(platform::FileManager::removeItem(movie));
        ASSERT_TRUE(runUntil([&] { return player->frame() != nullptr; })) << c.rotation;
        const auto& first = *player->frame();
        EXPECT_EQ(first.pixelWidth(), c.width) << c.rotation;
        EXPECT_EQ(first.pixelHeight(), c.height) << c.rotation;
        EXPECT_NEAR(middleGrey(first), frameGrey(0), 6) << c.rotation;
        EXPECT_EQ(first.pixels(), fresh->pixels()) << c.rotation << ": as a decoding of the file on its own";
    }
}

// A movie opened and measured gives the picture at any time as a fresh opening of its file does;
// one with no picture to decode gives none and says why.
TEST_F(PlaybackEngineTest, AnOpenedMovieGivesThePicturesOfItsFile)
{
    platform::FileManager::createDirectory(home() + "/movies");
    const std::string movie = makeFrameCountingMovie(home() + "/movies/frames.mp4", 8, 0);
    ASSERT_FALSE(movie.empty());
    // The times cover the start, the exact beginning of a picture (0.25), the middle of one (0.9),
    // the beginning of the last (1.75) and a time far past the end.
    for (double time : {0.0, 0.25, 0.9, 1.75, 60.0}) {
        std::string error;
        // The movie is opened anew for each time, so no picture depends on where an earlier read
        // left off.
        auto opened = platform::av::OpenedMovie::open(movie, error);
        ASSERT_TRUE(opened) << error;
        EXPECT_EQ(opened->info().width, 64);
        const auto picture = platform::av::frameAt(*opened, time, 32, 32, error);
        const auto fresh = platform::av::frameAt(movie, time, 32, 32, error);
        ASSERT_TRUE(picture && fresh) << time << ": " << error;
        EXPECT_EQ(picture->pixelWidth(), 32) << time;
        EXPECT_EQ(picture->pixels(), fresh->pixels()) << time;
        // Time 0.9 gives 3.6 and so picture 3; 60 gives 240 and is held to the last picture, 7.
        // The small addition keeps a product that lands just under a whole number from being cut
        // to the picture before.
        EXPECT_NEAR(middleGrey(*picture), frameGrey(std::min(7, int(time * 4 + 1e-6))), 6) << time;
    }

    // A sound file opens and can be measured like a movie, so the failure comes only when a
    // picture is asked for.
    const std::string sound = platform::Paths::sampleMedia() + "/callRing.mp3";
    std::string error;
    auto opened = platform::av::OpenedMovie::open(sound, error);
    ASSERT_TRUE(opened) << error;
    EXPECT_FALSE(platform::av::frameAt(*opened, 0, 32, 32, error));
    EXPECT_EQ(error, "no video stream");
    EXPECT_FALSE(platform::av::OpenedMovie::open(home() + "/movies/missing.mp4", error));
    EXPECT_FALSE(error.empty());
}

// A movie whose container reads well but whose pictures are damaged plays on without one, and a
// movie gone before it is measured fails as missing: neither brings the player down.
TEST_F(PlaybackEngineTest, ADamagedOrMissingMovieGivesNoPictureAndNoCrash)
{
    const std::string good = makeTestMovie(home() + "/movies", "good.mp4", 2);
    ASSERT_FALSE(good.empty());
    std::string bytes = bytesOf(good);
    // In an MP4 file a box begins with four bytes of size, followed by its four-letter type. This
    // finds the type, so the box itself begins four bytes earlier.
    const size_t mdat = bytes.find("mdat");
    ASSERT_NE(mdat, std::string::npos);
    // The box's payload: every picture's bytes, garbled.
    const size_t payload = mdat + 4;
    // The size is stored with its highest byte first and counts from the start of the box, header
    // included. With the type at 44 and a size of 1000, the box starts at 40 and its payload runs
    // from 48 up to 1040.
    const size_t payloadEnd = mdat - 4 + ((size_t(uint8_t(bytes[mdat - 4])) << 24) | (size_t(uint8_t(bytes[mdat - 3])) << 16) |
                                          (size_t(uint8_t(bytes[mdat - 2])) << 8) | size_t(uint8_t(bytes[mdat - 1])));
    // Keeps the loop below from writing past the end of the bytes.
    ASSERT_LE(payloadEnd, bytes.size());
    for (size_t i = payload; i < payloadEnd; ++i)
        bytes[i] = char(0xff);
    const std::string damaged = home() + "/movies/damaged.mp4";
    ASSERT_TRUE(platform::FileManager::writeFile(damaged, bytes));

    engine->wantFrames(100, 100);
    engine->load(damaged);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    ASSERT_TRUE(recorder->ready) << "the container itself is whole";
    // A picture that can't be decoded is not reported to the listener, so the test waits until the
    // decoder is at rest and then looks for a frame.
    ASSERT_TRUE(runUntil([&] { return !engine->frameDecoder()->isDecoding(); }));
    EXPECT_FALSE(engine->frame()) << "no picture made of garbage";
    engine->play();
    advance(1);
    // The clock goes on without a picture, so a damaged movie still plays through its seconds.
    EXPECT_EQ(engine->currentTime(), 1);
    ASSERT_TRUE(runUntil([&] { return !engine->frameDecoder()->isDecoding(); }));
    EXPECT_FALSE(engine->frame());
    std::string error;
    EXPECT_FALSE(platform::av::frameAt(damaged, 0, 100, 100, error));
    EXPECT_FALSE(error.empty());

    // The damaged movie had become ready, and that flag would end the next wait before the missing
    // file was looked for.
    recorder->failure.reset();
    recorder->ready = false;
    engine->load(home() + "/movies/gone.mp4");
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_EQ(recorder->failure, PlaybackEngine::SourceNotFound);
    EXPECT_FALSE(engine->frame());
}

// A picture that came at the movie's own size answers any box at least that large: the layer
// asking at its own size after the screen's does not decode the same picture again; a smaller
// box does.
TEST_F(PlaybackEngineTest, ALargerBoxKeepsThePictureAtTheMoviesOwnSize)
{
    const std::string movie = makeCountingMovie(home() + "/movies", "counting.mp4", 3);
    ASSERT_FALSE(movie.empty());
    engine->wantFrames(750, 1334);
    engine->load(movie);
    ASSERT_TRUE(runUntil([&] { return engine->frame() != nullptr && !engine->frameDecoder()->isDecoding(); }));
    const auto first = engine->frame();
    EXPECT_EQ(first->pixelWidth(), 64);

    // The order matters, since each case starts from the picture the one before left. The first
    // two boxes hold 64 x 36 whole, so it is kept. At a height of 35 the width becomes 64 * 35 /
    // 36, about 62. The last box needs a new decoding because the picture kept by then is a
    // reduced one, 32 wide.
    const struct {
        int width;
        int height;
        bool decodes;
        int expectedWidth;
    } cases[] = {{750, 422, false, 64}, {64, 36, false, 64}, {64, 35, true, 62}, {32, 100, true, 32}, {2000, 2000, true, 64}};
    for (const auto& c : cases) {
        engine->wantFrames(c.width, c.height);
        // wantFrames() has already begun a decoding, or decided against it, when it returns, so
        // the answer can be read before the loop runs again.
        EXPECT_EQ(engine->frameDecoder()->isDecoding(), c.decodes) << c.width << "x" << c.height;
        ASSERT_TRUE(runUntil([&] { return !engine->frameDecoder()->isDecoding(); }));
        EXPECT_EQ(engine->frame()->pixelWidth(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_NEAR(middleGrey(*engine->frame()), countingGrey(0), 12);
    }
}

} // namespace

// Writes down what the engines ask of the speakers.
class SpeakerLog : public platform::AudioOutput {
public:
    // The id is written as 1 for any value but 0, since the real numbers depend on how many sounds
    // were started before. The start is cut to whole seconds so the text can be compared.
    void play(uint64_t id, const std::string& path, double from) override
    {
        calls.push_back("play " + std::to_string(id == 0 ? 0 : 1) + " " + platform::FileManager::lastPathComponent(path) +
                        " from " + std::to_string(int(from)));
        lastId = id;
    }
    // Tells the sound started last from any other, so a stop that names an outdated id shows in
    // the log.
    void stop(uint64_t id) override { calls.push_back(id == lastId ? "stop" : "stop another"); }

    std::vector<std::string> calls;
    uint64_t lastId = 0;
};

TEST_F(PlaybackEngineTest, TheSoundPlaysFromWhereTheClockStandsAndStopsWithIt)
{
    auto speakers = std::make_shared<SpeakerLog>();
    platform::AudioOutput::install(speakers);
    // Takes the log out of the shared audio output on every way out of the test, including the
    // early return of a failed ASSERT.
    struct Uninstall {
        ~Uninstall() { platform::AudioOutput::install(nullptr); }
    } uninstall;
    const std::string movie = makeTestMovie(home() + "/movies", "six.mp4", 6);
    engine->load(movie);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    // The count covers all engines of the process, so the test compares with what it was before
    // and does not assume zero.
    const int runningBefore = PlaybackEngine::runningCount();

    engine->play();
    EXPECT_EQ(PlaybackEngine::runningCount(), runningBefore + 1);
    advance(2.25);
    EXPECT_NEAR(engine->playbackTime(), 2.25, 1e-6) << "between the seconds, to the frame";
    // The sound can't follow a jump by itself, so a seek during play stops it and starts it again
    // at the new second.
    engine->seek(4);
    advance(0.5);
    EXPECT_NEAR(engine->playbackTime(), 4.5, 1e-6);
    engine->pause();
    EXPECT_EQ(PlaybackEngine::runningCount(), runningBefore);
    EXPECT_EQ(engine->playbackTime(), 4) << "a paused engine stands on its second";
    engine->play();
    // From second 4 two seconds are left, so this runs past the end, which has to stop the sound
    // without a call to pause().
    advance(5);
    // In order: play from 0; the seek stops it and starts it from 4; the pause at 4.5 stops it;
    // play goes on from 4, as a pause falls back to the whole second; the end gives the last stop.
    EXPECT_EQ(speakers->calls, (std::vector<std::string>{"play 1 six.mp4 from 0", "stop", "play 1 six.mp4 from 4", "stop",
                                                         "play 1 six.mp4 from 4", "stop"}));
    EXPECT_EQ(PlaybackEngine::runningCount(), runningBefore) << "the end stops the clock and the sound";
}
