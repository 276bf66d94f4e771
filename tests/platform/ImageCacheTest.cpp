/*
 * Follows pictures from a view's request through ImageCache to the image the view shows: from
 * memory, else from the kept file, else by a download that views can share. Local servers deliver
 * the pictures, and tests turn the main run loop until a view's download has ended. Later tests
 * serve endless, slow, oversized or damaged pictures and check that memory, disk and time stay
 * bounded. Cache, settings, connections and loop are shared by the process, so the fixture resets
 * them around each test.
 */
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StorageTrouble.h"
#include "platform/foundation/URLConnection.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "tests/support/HostileMedia.h"
#include "tests/support/MediaServer.h"
#include "tests/support/SampleServerHarness.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace platform;
using sampleserver::SampleReply;

namespace {

// Makes a real PNG of a single colour, so that reading one pixel tells a test which picture
// arrived.
SampleReply pngReply(Color color, Size size)
{
    return SampleReply::text(Image::solidColor(color, size)->pngData(), 200, "image/png");
}

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        // Time on this clock is moved by advance, so the test of the thirty-second deadline need
        // not wait that long.
        RunLoop::main().setClock(std::make_shared<ManualClock>());
        ImageCache::resetForTesting();
        server.server().setReply("GET", "/img/red.png", pngReply(Color::redColor(), {4, 3}));
        server.server().setReply("GET", "/img/green.png", pngReply(Color::greenColor(), {6, 2}));
    }
    void TearDown() override
    {
        ImageCache::resetForTesting();
        URLConnection::shutdown();
        RunLoop::main().reset();
        // Some tests lower the size, memory or time limits; left in place, those would reach
        // whatever runs next.
        Settings::resetForTesting();
    }

    ImageCache& cache() { return ImageCache::sharedImageCache(); }
    // The five seconds bound a wait that never succeeds, so callers have to check the result.
    bool runUntil(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 5.0); }
    // Tells that nothing is under way for the view any more, not that it worked: after a failed
    // download this holds as well, and callers look at the image to learn which it was.
    bool downloaded(const View& view)
    {
        return runUntil([&] { return !ImageCache::isDownloadingForView(view); });
    }
    // One corner pixel is enough because the pictures here have a single colour. A null image
    // counts as a mismatch instead of being read.
    static bool isColour(const std::shared_ptr<Image>& image, Color colour)
    {
        return image && image->pixelAt(0, 0) == colour;
    }

    // As a member, the temporary home is in place before SetUp first touches the cache, and it
    // stays until TearDown has finished.
    TemporaryHome home;
    SampleServerHarness server;
    // Tests compare against this very object, so "still the placeholder" means the same pointer,
    // not a similar picture.
    std::shared_ptr<Image> placeholder = Image::solidColor(Color::grayColor(), {1, 1});
};

TEST_F(ImageCacheTest, ThePlaceholderShowsAtOnceAndTheDownloadedImageReplacesIt)
{
    auto view = std::make_shared<ImageView>(Rect(0, 0, 40, 30));
    const std::string url = server.url("/img/red.png");
    ImageCache::setImageWithURL(*view, url, placeholder);

    // The loop has not turned since the call, so the call itself must have set the placeholder.
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(ImageCache::urlForView(*view), url);
    ASSERT_TRUE(runUntil([&] { return view->image() != placeholder; }));
    EXPECT_EQ(view->image()->pixelWidth(), 4);
    EXPECT_TRUE(isColour(view->image(), Color::redColor()));
    EXPECT_EQ(server.server().requests().size(), 1u);
}

TEST_F(ImageCacheTest, AButtonGetsItsBackgroundImageForTheState)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 40, 40));
    const std::string url = server.url("/img/green.png");
    ImageCache::setBackgroundImageWithURL(*button, url, ControlStateSelected, placeholder);

    EXPECT_EQ(button->backgroundImageForState(ControlStateSelected), placeholder);
    ASSERT_TRUE(runUntil([&] { return button->backgroundImageForState(ControlStateSelected) != placeholder; }));
    EXPECT_TRUE(isColour(button->backgroundImageForState(ControlStateSelected), Color::greenColor()));
    EXPECT_EQ(ImageCache::urlForView(*button), url);
}

TEST_F(ImageCacheTest, ALoadedImageComesFromMemoryThenFromDiskWithoutAnotherDownload)
{
    const std::string url = server.url("/img/red.png");
    auto first = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*first, url, placeholder);
    ASSERT_TRUE(downloaded(*first));
    // The file is kept as it was served, so the disk holds exactly the encoded PNG's bytes, not
    // the size of the decoded pixels.
    const uint64_t bytes = Image::solidColor(Color::redColor(), {4, 3})->pngData().size();
    EXPECT_EQ(cache().diskSize(), bytes);

    auto fromMemory = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*fromMemory, url, placeholder);
    // There is no wait here: a hit in memory sets the image within the call, and it is the same
    // object the first view shows.
    EXPECT_EQ(fromMemory->image(), first->image());

    // This drops the decoded picture but leaves the file, which makes the next request take the
    // disk path.
    cache().clearMemory();
    auto fromDisk = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*fromDisk, url, placeholder);
    ASSERT_TRUE(downloaded(*fromDisk)) << "the kept file is decoded off the main loop";
    EXPECT_TRUE(isColour(fromDisk->image(), Color::redColor()));
    // Still one request after three views, so neither memory nor disk went back to the server.
    EXPECT_EQ(server.server().requests().size(), 1u);

    // With both caches empty the image is downloaded again.
    cache().clearDisk();
    cache().clearMemory();
    EXPECT_EQ(cache().diskSize(), 0u);
    auto again = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*again, url, placeholder);
    // Seeing the placeholder again shows that neither cache could answer at once.
    EXPECT_EQ(again->image(), placeholder);
    ASSERT_TRUE(downloaded(*again));
    EXPECT_TRUE(isColour(again->image(), Color::redColor()));
    EXPECT_EQ(server.server().requests().size(), 2u);
}

// Every write to a file past zero bytes fails for its scope, as on a full disk: the kernel's file
// size limit at nothing, its signal ignored, as the write's error tells all.
class FullDisk {
public:
    FullDisk()
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // A write beyond the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write returns an error that the code under test can handle.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        // Just the soft limit is lowered. An unprivileged process could not raise the hard one
        // again, and the destructor has to restore it. The limit covers the whole process, not
        // just this thread.
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    // The limit goes back before the signal handler; the other way round, a write in between could
    // meet the zero limit with the default action in force and end the process.
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    // A copy would lift the limit when it was destroyed, while the original still relied on it.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

// A home that takes no file (none can be made in its caches, as in a read-only one) or no byte
// (a full disk) still shows its pictures: they come into memory and are kept there alone.
TEST_F(ImageCacheTest, AHomeThatTakesNoFileStillShowsPicturesFromMemory)
{
    const std::string url = server.url("/img/red.png");
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full" : "no file can be made");
        // Without this reset the second round would find the first round's picture in memory and
        // never try the disk.
        ImageCache::resetForTesting();
        const std::string caches = home / "Library/Caches";
        ASSERT_TRUE(FileManager::removeItem(caches) || !FileManager::fileExists(caches));
        ASSERT_TRUE(FileManager::createDirectory(home / "Library"));
        // In the first round a plain file takes the folder's place, so nothing can be created
        // below it. In the second the folder is real, and the write itself has to fail.
        ASSERT_TRUE(full ? FileManager::createDirectory(caches) : FileManager::writeFile(caches, "no folder"));
        // The optional lets the second round start the full disk after its folder has been
        // prepared, and end it before the round is over.
        std::optional<FullDisk> fullDisk;
        if (full)
            fullDisk.emplace();

        auto view = std::make_shared<ImageView>(Rect(0, 0, 40, 30));
        ImageCache::setImageWithURL(*view, url, placeholder);
        ASSERT_TRUE(downloaded(*view));
        EXPECT_TRUE(isColour(view->image(), Color::redColor()));
        auto again = std::make_shared<ImageView>(Rect(0, 0, 40, 30));
        ImageCache::setImageWithURL(*again, url, placeholder);
        EXPECT_EQ(again->image(), view->image()) << "from memory, at once";
        // Lifts the limit before the remaining checks; in the first round the optional is empty
        // and this does nothing.
        fullDisk.reset();
        EXPECT_EQ(cache().diskSize(), 0u);
        EXPECT_EQ(FileManager::subpaths(cache().downloadsPath()), std::vector<std::string>{}) << "no download left behind";
    }
    StorageTrouble::resetForTesting();
}

TEST_F(ImageCacheTest, AFailedDownloadKeepsThePlaceholder)
{
    server.server().setReply("GET", "/img/missing.png", SampleReply::text("not found", 404, "text/plain"));
    server.server().setReply("GET", "/img/page.png", SampleReply::text("<html></html>", 200, "text/html"));
    const std::string png = Image::solidColor(Color::redColor(), {40, 30})->pngData();
    server.server().setReply("GET", "/img/empty.png", SampleReply::text("", 200, "image/png"));
    server.server().setReply("GET", "/img/cut.png", SampleReply::text(png.substr(0, png.size() / 2), 200, "image/png"));
    server.server().setReply("GET", "/img/garbage.png", SampleReply::text(std::string(5000, '\x7f'), 200, "image/png"));
    // The entries fail at different stages: an error status, a page instead of a picture, an empty
    // body, half a PNG, bytes that are no image, a refused connection, and text that is no URL at
    // all. The outcome must be the same for each.
    const std::vector<std::string> urls = {
        server.url("/img/missing.png"),
        server.url("/img/page.png"),
        server.url("/img/empty.png"),
        server.url("/img/cut.png"),
        server.url("/img/garbage.png"),
        "http://127.0.0.1:1/img/refused.png",
        "not a url",
        "",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        auto view = std::make_shared<ImageView>();
        ImageCache::setImageWithURL(*view, url, placeholder);
        ASSERT_TRUE(downloaded(*view));
        EXPECT_EQ(view->image(), placeholder);
        // A failure must not be stored as a picture either, or later views would be given it from
        // memory.
        EXPECT_EQ(cache().imageFromMemoryCacheForKey(url), nullptr);
    }
    EXPECT_EQ(cache().diskSize(), 0u);
}

TEST_F(ImageCacheTest, ANewerRequestForAViewReplacesThePendingOne)
{
    SampleReply held = pngReply(Color::redColor(), {4, 3});
    // The server keeps this reply back until releaseHeld, which lets the test decide which of the
    // two replies comes first.
    held.holdUntilReleased = true;
    server.server().setReply("GET", "/img/slow.png", held);
    auto view = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*view, server.url("/img/slow.png"), placeholder);
    // The slow request must have reached the server before it is replaced; otherwise there might
    // be no older reply to ignore.
    ASSERT_TRUE(server.server().waitForRequestCount(1, 5));

    const std::string newer = server.url("/img/green.png");
    ImageCache::setImageWithURL(*view, newer, placeholder);
    EXPECT_EQ(ImageCache::urlForView(*view), newer);
    ASSERT_TRUE(downloaded(*view));
    EXPECT_TRUE(isColour(view->image(), Color::greenColor()));

    // The older reply goes out now; a later download landing shows it has had its chance.
    server.server().releaseHeld();
    auto probe = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*probe, server.url("/img/red.png"), placeholder);
    ASSERT_TRUE(downloaded(*probe));
    EXPECT_TRUE(isColour(view->image(), Color::greenColor()));
    // The late picture is missing from memory too, so the replaced download was dropped and not
    // just kept away from the view.
    EXPECT_EQ(cache().imageFromMemoryCacheForKey(server.url("/img/slow.png")), nullptr);
}

TEST_F(ImageCacheTest, ViewsAskingForOneURLShareOneDownload)
{
    SampleReply held = pngReply(Color::redColor(), {4, 3});
    // Holding the reply makes sure that all 300 views ask while the one download is still under
    // way.
    held.holdUntilReleased = true;
    server.server().setReply("GET", "/img/shared.png", held);
    const std::string url = server.url("/img/shared.png");
    std::vector<std::shared_ptr<ImageView>> views;
    for (int i = 0; i < 300; ++i) {
        views.push_back(std::make_shared<ImageView>());
        ImageCache::setImageWithURL(*views.back(), url, placeholder);
    }
    // One of them goes elsewhere and another goes away: the others still get the picture.
    ImageCache::setImageWithURL(*views[0], server.url("/img/green.png"), placeholder);
    // The view is destroyed while it waits, so delivering the picture must not touch it.
    views[1].reset();
    // Two requests are expected: the shared picture, and the green one for the view that changed
    // its mind.
    ASSERT_TRUE(server.server().waitForRequestCount(2, 5));
    server.server().releaseHeld();
    // Starts at 2 because views[0] now shows another URL and views[1] is null.
    for (size_t i = 2; i < views.size(); ++i)
        ASSERT_TRUE(downloaded(*views[i])) << i;
    ASSERT_TRUE(downloaded(*views[0]));

    EXPECT_TRUE(isColour(views[0]->image(), Color::greenColor()));
    for (size_t i = 2; i < views.size(); ++i)
        EXPECT_TRUE(isColour(views[i]->image(), Color::redColor())) << i;
    // Comparing addresses, not colours, shows that the views share one set of decoded pixels
    // instead of holding a copy each.
    EXPECT_EQ(&views[2]->image()->pixels(), &views.back()->image()->pixels());
    // Counted by path, since the green picture's request is in the same list. Each comparison adds
    // 0 or 1.
    size_t sharedRequests = 0;
    for (const auto& request : server.server().requests())
        sharedRequests += request.path == "/img/shared.png";
    EXPECT_EQ(sharedRequests, 1u);
}

TEST_F(ImageCacheTest, ADownloadNoViewWaitsForAnyMoreStops)
{
    SampleReply held = pngReply(Color::redColor(), {4, 3});
    held.holdUntilReleased = true;
    server.server().setReply("GET", "/img/slow.png", held);
    const std::string slow = server.url("/img/slow.png");
    auto first = std::make_shared<ImageView>();
    auto second = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*first, slow, placeholder);
    ImageCache::setImageWithURL(*second, slow, placeholder);
    ASSERT_TRUE(server.server().waitForRequestCount(1, 5));
    ImageCache::setImageWithURL(*first, server.url("/img/green.png"), placeholder);
    // One waiting view has left, and the download must go on for the other.
    EXPECT_TRUE(ImageCache::isDownloadingForView(*second));
    // Now the last waiting view leaves as well, which is what stops the download.
    ImageCache::setImageWithURL(*second, server.url("/img/green.png"), placeholder);
    ASSERT_TRUE(downloaded(*first));
    ASSERT_TRUE(downloaded(*second));

    server.server().releaseHeld();
    // The probe's download starts after the release, so once it has landed the stopped one has had
    // its chance to deliver.
    auto probe = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*probe, server.url("/img/red.png"), placeholder);
    ASSERT_TRUE(downloaded(*probe));
    EXPECT_EQ(cache().imageFromMemoryCacheForKey(slow), nullptr);
    EXPECT_TRUE(isColour(second->image(), Color::greenColor()));
}

TEST_F(ImageCacheTest, AViewGoneBeforeItsImageArrivesIsLeftAlone)
{
    const std::string url = server.url("/img/red.png");
    auto view = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*view, url, placeholder);
    // Destroying the view is different from giving it another URL: nobody waits any longer, yet
    // this download runs on and its picture is kept.
    view.reset();

    // The download still fills the cache for the next view that shows the URL.
    ASSERT_TRUE(runUntil([&] { return cache().imageFromMemoryCacheForKey(url) != nullptr; }));
    auto next = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*next, url, placeholder);
    EXPECT_TRUE(isColour(next->image(), Color::redColor()));
}

// What a server may send stops at the limits: a picture that never ends at the size limit, one
// that trickles at the overall deadline. Either counts as failed, and neither leaves anything in
// memory or on disk beyond the limit.
TEST_F(ImageCacheTest, AnEndlessPictureStopsAtTheSizeLimit)
{
    const uint64_t limit = 1 << 20;
    Settings::set("image_size_limit", std::to_string(limit));
    MediaServer media;
    // A PNG's signature and header chunk take 33 bytes, so these 40 announce an acceptable 64 x 64
    // picture. The refusal therefore has to come from the amount of data, not from the header.
    media.serveEndless("/endless.png", pngClaiming(64, 64).substr(0, 40), "image/png");
    auto view = std::make_shared<ImageView>(Rect(0, 0, 100, 100));
    const uint64_t before = residentBytes();
    uint64_t most = before;
    ImageCache::setImageWithURL(*view, media.url("/endless.png"), placeholder);
    // The condition is evaluated again and again while the loop runs, so it also samples memory
    // and records the peak, which a single look afterwards would miss.
    ASSERT_TRUE(runUntil([&] {
        most = std::max(most, residentBytes());
        return !ImageCache::isDownloadingForView(*view);
    }));
    EXPECT_EQ(view->image(), placeholder);
    // The 24 MiB leave room for memory the process uses besides the picture, and for bytes the
    // server has sent that still sit in socket buffers.
    const uint64_t margin = 24 << 20;
    EXPECT_LT(most, before + limit + margin);
    EXPECT_LT(media.bytesSent("/endless.png"), limit + margin);
    EXPECT_EQ(cache().diskSize(), 0u);
    EXPECT_EQ(cache().memoryCost(), 0u);
}

// Pictures that never end, on many views at once, do not add up in memory: each download's bytes
// go to a file as they come, and the file goes when the download stops at the size limit. A sane
// picture among them still appears and is kept.
TEST_F(ImageCacheTest, EndlessPicturesOnManyViewsAtOnceDoNotAddUpInMemory)
{
    // Eight pictures of 8 MiB would add 64 MiB if they were gathered in memory; the check below
    // allows 8 + 16 = 24 MiB.
    const uint64_t limit = 8 << 20;
    constexpr int kEndless = 8;
    Settings::set("image_size_limit", std::to_string(limit));
    MediaServer media;
    std::vector<std::shared_ptr<ImageView>> views;
    const uint64_t before = heldBytes();
    uint64_t most = before;
    for (int i = 0; i < kEndless; ++i) {
        const std::string path = "/endless" + std::to_string(i) + ".png";
        media.serveEndless(path, pngClaiming(64, 64).substr(0, 40), "image/png");
        views.push_back(std::make_shared<ImageView>(Rect(0, 0, 100, 100)));
        ImageCache::setImageWithURL(*views.back(), media.url(path), placeholder);
    }
    auto sane = std::make_shared<ImageView>(Rect(0, 0, 40, 30));
    ImageCache::setImageWithURL(*sane, server.url("/img/red.png"), placeholder);
    // Calls the loop directly for a bound of thirty seconds, as eight transfers up to the limit
    // can outlast the fixture's five. It ends when the endless pictures and the sane one are all
    // done, sampling the peak on the way.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            most = std::max(most, heldBytes());
            return std::none_of(views.begin(), views.end(), [](const auto& view) { return ImageCache::isDownloadingForView(*view); }) &&
                   !ImageCache::isDownloadingForView(*sane);
        },
        30));
    EXPECT_TRUE(isColour(sane->image(), Color::redColor()));
    for (const auto& view : views)
        EXPECT_EQ(view->image(), placeholder);
    // Together they took in far more than one picture's limit; the process held less than that.
    EXPECT_GE(media.bytesSent("/endless0.png") + media.bytesSent("/endless1.png"), limit);
    EXPECT_LT(most, before + limit + (16u << 20)) << "held at most " << (most - before) / 1024 << " KB more";
    // The exact size of the red PNG leaves no room for a remnant of any endless picture.
    EXPECT_EQ(cache().diskSize(), Image::solidColor(Color::redColor(), {4, 3})->pngData().size()) << "only the sane one is kept";
    EXPECT_EQ(FileManager::folderSize(cache().downloadsPath()), 0u) << "no download left its bytes";
}

TEST_F(ImageCacheTest, ATricklingPictureEndsAtTheDeadline)
{
    Settings::set("image_deadline", "30");
    MediaServer media;
    media.serveTrickle("/slow.png", pngClaiming(64, 64).substr(0, 40), "image/png", 2, 0.01);
    auto view = std::make_shared<ImageView>(Rect(0, 0, 100, 100));
    ImageCache::setImageWithURL(*view, media.url("/slow.png"), placeholder);
    // More than the 40 opening bytes have gone out, so the trickle itself has begun before the
    // clock moves.
    ASSERT_TRUE(runUntil([&] { return media.bytesSent("/slow.png") > 40; }));
    // Each round waits for fresh bytes before it moves the clock by a second, so a limit on
    // silence alone would not end the transfer. After 29 rounds the clock is one second short of
    // the deadline.
    for (int second = 0; second < 29; ++second) {
        const uint64_t sent = media.bytesSent("/slow.png");
        ASSERT_TRUE(runUntil([&] { return media.bytesSent("/slow.png") > sent; }));
        RunLoop::main().advance(1);
    }
    EXPECT_TRUE(ImageCache::isDownloadingForView(*view)) << "bytes keep coming";
    RunLoop::main().advance(1);
    // The loop is not run in between: advancing to second 30 must itself end the download.
    EXPECT_FALSE(ImageCache::isDownloadingForView(*view));
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_TRUE(runUntil([&] { return media.clientLeft("/slow.png"); })) << "the transfer stops";
}

// Small files claiming 16384 x 16384 pixels are refused from their header: the placeholder
// stays and nothing of them is kept, in memory or on disk.
TEST_F(ImageCacheTest, DecompressionBombsAreRefusedAndNeverKept)
{
    MediaServer media;
    // Decoded at four bytes a pixel, 16384 x 16384 would take 1 GiB, far above the 32 MiB of
    // growth allowed below.
    media.serve("/bomb.png", pngClaiming(16384, 16384), "image/png");
    media.serve("/bomb.jpg", jpegClaiming(16384, 16384), "image/jpeg");
    for (const std::string path : {"/bomb.png", "/bomb.jpg"}) {
        auto view = std::make_shared<ImageView>(Rect(0, 0, 100, 100));
        const uint64_t before = residentBytes();
        uint64_t most = before;
        ImageCache::setImageWithURL(*view, media.url(path), placeholder);
        ASSERT_TRUE(runUntil([&] {
            most = std::max(most, residentBytes());
            return !ImageCache::isDownloadingForView(*view);
        })) << path;
        // One request shows that a refused picture is not fetched a second time.
        EXPECT_EQ(media.requestCount(path), 1) << path;
        EXPECT_EQ(view->image(), placeholder) << path;
        EXPECT_LT(most, before + (32u << 20)) << path;
    }
    EXPECT_EQ(cache().diskSize(), 0u);
    EXPECT_EQ(cache().memoryCost(), 0u);
}

// The first read of a cache folder drops what an earlier start left in it that is no picture
// within the budget; a kept picture that no longer decodes goes when it is read. Either is then
// downloaded again; good pictures stay.
TEST_F(ImageCacheTest, APoisonedCacheFromBeforeIsCleanedAtTheFirstRead)
{
    MediaServer media;
    const std::string bombed = media.url("/bombed.png"), cut = media.url("/cut.png");
    // This address refuses connections, so the blue picture at the end can only come from the kept
    // file.
    const std::string kept = "http://127.0.0.1:1/kept.png";
    const std::string green = Image::solidColor(Color::greenColor(), {6, 2})->pngData();
    media.serve("/bombed.png", Image::solidColor(Color::redColor(), {4, 3})->pngData(), "image/png");
    media.serve("/cut.png", green, "image/png");
    ASSERT_TRUE(FileManager::createDirectory(cache().diskCachePath()));
    const std::string stray = cache().diskCachePath() + "/stray";
    ASSERT_TRUE(FileManager::writeFile(cache().cachePathForKey(bombed), pngClaiming(16384, 16384)));
    // Losing its last 20 bytes leaves the header intact, so this file still claims a small picture
    // and the damage shows when it is decoded.
    ASSERT_TRUE(FileManager::writeFile(cache().cachePathForKey(cut), green.substr(0, green.size() - 20)));
    ASSERT_TRUE(FileManager::writeFile(cache().cachePathForKey(kept), Image::solidColor(Color::blueColor(), {3, 3})->pngData()));
    ASSERT_TRUE(FileManager::writeFile(stray, "<html>not a picture</html>"));
    // Makes the next request read the folder as a new start would, with the files planted above
    // already in it.
    ImageCache::resetForTesting();

    const uint64_t before = residentBytes();
    auto first = std::make_shared<ImageView>(Rect(0, 0, 100, 100));
    ImageCache::setImageWithURL(*first, bombed, placeholder);
    ASSERT_TRUE(downloaded(*first));
    EXPECT_LT(residentBytes(), before + (32u << 20)) << "the bomb was never decoded";
    EXPECT_TRUE(isColour(first->image(), Color::redColor()));
    EXPECT_EQ(media.requestCount("/bombed.png"), 1);
    // No view asked for this file, so its removal shows that the first read goes through the whole
    // folder and not just the requested key.
    EXPECT_FALSE(FileManager::fileExists(stray));
    // The fresh download has taken the refused file's place under the same key.
    EXPECT_EQ(*FileManager::readFile(cache().cachePathForKey(bombed)), Image::solidColor(Color::redColor(), {4, 3})->pngData());

    auto second = std::make_shared<ImageView>(Rect(0, 0, 100, 100));
    ImageCache::setImageWithURL(*second, cut, placeholder);
    ASSERT_TRUE(downloaded(*second));
    EXPECT_TRUE(isColour(second->image(), Color::greenColor()));
    EXPECT_EQ(media.requestCount("/cut.png"), 1);
    EXPECT_EQ(*FileManager::readFile(cache().cachePathForKey(cut)), green);

    auto third = std::make_shared<ImageView>(Rect(0, 0, 100, 100));
    ImageCache::setImageWithURL(*third, kept, placeholder);
    ASSERT_TRUE(downloaded(*third));
    EXPECT_TRUE(isColour(third->image(), Color::blueColor()));
}

// A picture is decoded for the view it goes to; a larger view of the same URL later gets a
// sharper copy, read again from the kept file, not downloaded again.
TEST_F(ImageCacheTest, PicturesAreDecodedForTheirViewAndSharperForALargerOne)
{
    MediaServer media;
    media.serve("/photo.jpg", Image::solidColor(Color::redColor(), {1200, 900})->jpegData(0.8), "image/jpeg");
    const std::string url = media.url("/photo.jpg");
    // The rows depend on their order. A view 100 wide gets 200 pixels, two per point. The 50 x 30
    // view needs less and is given the copy already held. The 375 x 250 view needs 750 x 500, so a
    // sharper copy is decoded, and an empty frame gets the full picture.
    const struct {
        Rect frame;
        int pixelWidth, pixelHeight;
    } views[] = {
        {Rect(0, 0, 100, 75), 200, 150},
        {Rect(0, 0, 50, 30), 200, 150},
        {Rect(0, 0, 375, 250), 752, 564},
        {Rect(0, 0, 0, 0), 1200, 900},
    };
    for (const auto& v : views) {
        auto view = std::make_shared<ImageView>(v.frame);
        ImageCache::setImageWithURL(*view, url, placeholder);
        ASSERT_TRUE(downloaded(*view));
        ASSERT_NE(view->image(), placeholder);
        EXPECT_EQ(view->image()->pixelWidth(), v.pixelWidth) << v.frame.width();
        EXPECT_EQ(view->image()->pixelHeight(), v.pixelHeight) << v.frame.width();
        // The reported size stays that of the original whatever was decoded, so a layout based on
        // it does not change with the copy's sharpness.
        EXPECT_EQ(view->image()->size(), (Size{1200, 900})) << v.frame.width();
    }
    EXPECT_EQ(media.requestCount("/photo.jpg"), 1);
}

TEST_F(ImageCacheTest, TheMemoryCacheKeepsItsLimitLettingTheLeastRecentlyUsedGo)
{
    MediaServer media;
    // Four bytes a pixel make 6400 for a picture, so the limit set below is 19200, exactly three
    // of them.
    const uint64_t picture = 40 * 40 * 4;
    Settings::set("image_memory_limit", std::to_string(3 * picture));
    std::vector<std::string> urls;
    for (int i = 0; i < 4; ++i) {
        media.serve("/p" + std::to_string(i) + ".png", Image::solidColor(Color::redColor(), {40, 40})->pngData(), "image/png");
        urls.push_back(media.url("/p" + std::to_string(i) + ".png"));
    }
    // View and returned image are released after each call, so from then on the cache alone
    // decides what stays. The default side of 20 points asks for 40 pixels, the pictures' full
    // width. EXPECT is used because ASSERT cannot return from a lambda that yields a value.
    auto show = [&](const std::string& url, double side = 20) {
        auto view = std::make_shared<ImageView>(Rect(0, 0, side, side));
        ImageCache::setImageWithURL(*view, url, placeholder);
        EXPECT_TRUE(downloaded(*view));
        return view->image();
    };
    show(urls[0]);
    show(urls[1]);
    show(urls[2]);
    // Before this call the order of use is 0, 1, 2; after it 1, 2, 0. Loading the fourth picture
    // then pushes out 1, where going by age of loading would have dropped 0.
    show(urls[0]); // used again: now the latest
    show(urls[3]);
    EXPECT_EQ(cache().memoryCost(), 3 * picture);
    EXPECT_TRUE(cache().imageFromMemoryCacheForKey(urls[0]));
    EXPECT_FALSE(cache().imageFromMemoryCacheForKey(urls[1])) << "the least recently used went";
    EXPECT_TRUE(cache().imageFromMemoryCacheForKey(urls[2]));
    EXPECT_TRUE(cache().imageFromMemoryCacheForKey(urls[3]));
    // A picture larger than the whole cache is shown but not kept.
    media.serve("/big.png", Image::solidColor(Color::redColor(), {80, 80})->pngData(), "image/png");
    // At 80 x 80 x 4 = 25600 bytes this is above the limit of 19200. The side of 40 points asks
    // for all 80 pixels, so the picture is needed at full size.
    EXPECT_TRUE(show(media.url("/big.png"), 40));
    EXPECT_FALSE(cache().imageFromMemoryCacheForKey(media.url("/big.png")));
    // The cost has not changed: the three kept pictures were not thrown out for one that could not
    // fit anyway.
    EXPECT_EQ(cache().memoryCost(), 3 * picture);
}

} // namespace
