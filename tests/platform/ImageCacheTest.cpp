#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "tests/support/SampleServerHarness.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace platform;
using sampleserver::SampleReply;

namespace {

SampleReply pngReply(Color color, Size size)
{
    return SampleReply::text(Image::solidColor(color, size)->pngData(), 200, "image/png");
}

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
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
    }

    ImageCache& cache() { return ImageCache::sharedImageCache(); }
    bool runUntil(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 5.0); }
    bool downloaded(const View& view)
    {
        return runUntil([&] { return !ImageCache::isDownloadingForView(view); });
    }
    static bool isColour(const std::shared_ptr<Image>& image, Color colour)
    {
        return image && image->pixelAt(0, 0) == colour;
    }

    TemporaryHome home;
    SampleServerHarness server;
    std::shared_ptr<Image> placeholder = Image::solidColor(Color::grayColor(), {1, 1});
};

TEST_F(ImageCacheTest, ThePlaceholderShowsAtOnceAndTheDownloadedImageReplacesIt)
{
    auto view = std::make_shared<ImageView>(Rect(0, 0, 40, 30));
    const std::string url = server.url("/img/red.png");
    ImageCache::setImageWithURL(*view, url, placeholder);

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
    const uint64_t bytes = Image::solidColor(Color::redColor(), {4, 3})->pngData().size();
    EXPECT_EQ(cache().diskSize(), bytes);

    auto fromMemory = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*fromMemory, url, placeholder);
    EXPECT_EQ(fromMemory->image(), first->image());

    cache().clearMemory();
    auto fromDisk = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*fromDisk, url, placeholder);
    EXPECT_TRUE(isColour(fromDisk->image(), Color::redColor()));
    EXPECT_EQ(server.server().requests().size(), 1u);

    // With both caches empty the image is downloaded again.
    cache().clearDisk();
    cache().clearMemory();
    EXPECT_EQ(cache().diskSize(), 0u);
    auto again = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*again, url, placeholder);
    EXPECT_EQ(again->image(), placeholder);
    ASSERT_TRUE(downloaded(*again));
    EXPECT_TRUE(isColour(again->image(), Color::redColor()));
    EXPECT_EQ(server.server().requests().size(), 2u);
}

TEST_F(ImageCacheTest, AFailedDownloadKeepsThePlaceholder)
{
    server.server().setReply("GET", "/img/missing.png", SampleReply::text("not found", 404, "text/plain"));
    server.server().setReply("GET", "/img/page.png", SampleReply::text("<html></html>", 200, "text/html"));
    const std::vector<std::string> urls = {
        server.url("/img/missing.png"),
        server.url("/img/page.png"),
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
        EXPECT_EQ(cache().imageFromMemoryCacheForKey(url), nullptr);
    }
    EXPECT_EQ(cache().diskSize(), 0u);
}

TEST_F(ImageCacheTest, ANewerRequestForAViewReplacesThePendingOne)
{
    SampleReply held = pngReply(Color::redColor(), {4, 3});
    held.holdUntilReleased = true;
    server.server().setReply("GET", "/img/slow.png", held);
    auto view = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*view, server.url("/img/slow.png"), placeholder);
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
    EXPECT_EQ(cache().imageFromMemoryCacheForKey(server.url("/img/slow.png")), nullptr);
}

TEST_F(ImageCacheTest, ViewsAskingForOneURLShareOneDownload)
{
    SampleReply held = pngReply(Color::redColor(), {4, 3});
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
    views[1].reset();
    ASSERT_TRUE(server.server().waitForRequestCount(2, 5));
    server.server().releaseHeld();
    for (size_t i = 2; i < views.size(); ++i)
        ASSERT_TRUE(downloaded(*views[i])) << i;
    ASSERT_TRUE(downloaded(*views[0]));

    EXPECT_TRUE(isColour(views[0]->image(), Color::greenColor()));
    for (size_t i = 2; i < views.size(); ++i)
        EXPECT_TRUE(isColour(views[i]->image(), Color::redColor())) << i;
    EXPECT_EQ(&views[2]->image()->pixels(), &views.back()->image()->pixels());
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
    EXPECT_TRUE(ImageCache::isDownloadingForView(*second));
    ImageCache::setImageWithURL(*second, server.url("/img/green.png"), placeholder);
    ASSERT_TRUE(downloaded(*first));
    ASSERT_TRUE(downloaded(*second));

    server.server().releaseHeld();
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
    view.reset();

    // The download still fills the cache for the next view that shows the URL.
    ASSERT_TRUE(runUntil([&] { return cache().imageFromMemoryCacheForKey(url) != nullptr; }));
    auto next = std::make_shared<ImageView>();
    ImageCache::setImageWithURL(*next, url, placeholder);
    EXPECT_TRUE(isColour(next->image(), Color::redColor()));
}

} // namespace
