/*
 * Plays lessons from a local server that misbehaves in four ways: a body without end, an enormous
 * announced length, a slow trickle, and a movie that claims huge pictures. One player takes these
 * sources in turn under a small size limit and a deadline, while memory and the cache folder are
 * sampled on each poll until it stops. A good movie then plays on that same player, which shows
 * that no failure leaves it stuck. The second test stops a running download by hand.
 */
#include "tests/media/PlayerFixture.h"

#include "platform/av/PlaybackEngine.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Settings.h"
#include "platform/services/PlayerMessageLabel.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "tests/support/HostileMedia.h"
#include "tests/support/MediaServer.h"

#include <fstream>

using platform::PlaybackEngine;
using platform::PlayerCoreView;

namespace {

class HostileSourceTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        // Both limits are written before makePlayer, so they are in place when the player is
        // created.
        platform::Settings::set("video_size_limit", std::to_string(kLimit));
        platform::Settings::set("video_deadline", "20");
        makePlayer();
    }
    static std::string bytesOf(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // The part files and downloads the player keeps, in bytes.
    static uint64_t kept() { return platform::FileManager::folderSize(PlayerCoreView::cacheFolder()); }

    // 2 MiB, or 2097152 bytes.
    static constexpr uint64_t kLimit = 2 << 20;
    MediaServer media;
};

// Whatever a server does to a lesson, the player ends in its failure text with the code over the
// app's control layer, the spinner stops, nothing beyond the limits stays in memory or on disk,
// and the next lesson plays.
TEST_F(HostileSourceTest, AHostileSourceEndsInTheFailureTextAndTheNextOnePlays)
{
    const std::string small = movie(2);
    ASSERT_FALSE(small.empty());
    media.serveEndless("/endless.mp4", "", "video/mp4");
    // Announces 100 GiB but carries only 4096 bytes of body, so the announced length alone has to
    // lead to TooLarge.
    media.serveAnnouncing("/huge.mp4", 100ull << 30, std::string(4096, 'h'), "video/mp4");
    media.serveTrickle("/slow.mp4", "", "video/mp4", 2, 0.01);
    media.serve("/giant.mp4", movieClaiming(bytesOf(small), 16000, 16000), "video/mp4");
    const struct {
        std::string path;
        int code;
        bool trickles;
    } cases[] = {
        {"/endless.mp4", PlaybackEngine::TooLarge, false},
        {"/huge.mp4", PlaybackEngine::TooLarge, false},
        {"/slow.mp4", PlaybackEngine::TimedOut, true},
        {"/giant.mp4", PlaybackEngine::TooManyPixels, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const uint64_t before = residentBytes();
        uint64_t most = before, largest = 0;
        auto resource = TCPlayResItem::create();
        resource->setItems({item("标清", media.url(c.path))});
        player->playResource(resource, 0, 0);
        EXPECT_TRUE(control().indicatorView()->isAnimating()) << "loading";
        // Serves as the wait condition and as the probe: each poll raises both peaks before it
        // looks at the state, so the poll that sees Stopped is sampled too.
        auto watch = [&] {
            most = std::max(most, residentBytes());
            largest = std::max(largest, kept());
            return player->state() == PlayerCoreView::Stopped;
        };
        // Each round waits until the server has sent more bytes and only then advances a second,
        // so the timeout strikes a download that is still receiving, not a silent one. Twenty
        // rounds add up to the deadline of 20.
        if (c.trickles) {
            for (int second = 0; second < 20 && !watch(); ++second) {
                const uint64_t sent = media.bytesSent(c.path);
                ASSERT_TRUE(runUntil([&] { return media.bytesSent(c.path) > sent; }));
                advance(1);
            }
        }
        ASSERT_TRUE(runUntil(watch));
        EXPECT_FALSE(player->messageLabel()->isHidden());
        EXPECT_EQ(platform::finger::textOf(*player->messageLabel()), "视频加载失败 (" + std::to_string(c.code) + ")");
        EXPECT_FALSE(control().indicatorView()->isAnimating());
        EXPECT_LE(largest, kLimit);
        // Allows 26 MiB above the starting level: the 2 MiB limit plus 24 MiB of slack.
        EXPECT_LT(most, before + kLimit + (24u << 20));
        EXPECT_EQ(kept(), 0u) << "nothing of it stays";
    }
    EXPECT_TRUE(runUntil([&] { return media.clientLeft("/slow.mp4"); })) << "the trickle is cut off";

    play({item("标清", small)});
    EXPECT_EQ(player->state(), PlayerCoreView::Playing);
    EXPECT_TRUE(player->messageLabel()->isHidden());
}

// Leaving the player ends its download at once.
TEST_F(HostileSourceTest, StoppingThePlayerEndsItsDownload)
{
    media.serveTrickle("/slow.mp4", std::string(1000, 'm'), "video/mp4", 100, 0.01);
    auto resource = TCPlayResItem::create();
    resource->setItems({item("标清", media.url("/slow.mp4"))});
    player->playResource(resource, 0, 0);
    // Without bytes on disk first, the check for an empty cache after stop() would prove nothing.
    ASSERT_TRUE(runUntil([&] { return kept() > 0; }));
    player->stop();
    // Checked with no wait in between, so stop() itself has to remove the files; only the server's
    // view of the closed connection gets time.
    EXPECT_EQ(kept(), 0u);
    EXPECT_TRUE(runUntil([&] { return media.clientLeft("/slow.mp4"); }));
}

} // namespace
