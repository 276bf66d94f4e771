#include "platform/foundation/URLContents.h"

#include "platform/foundation/RunLoop.h"
#include "tests/support/BlockingCall.h"
#include "tests/support/ManualLoopClock.h"
#include "tests/support/MediaServer.h"
#include "tests/support/SampleServerHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

using platform::URLContents;
using sampleserver::SampleReply;

namespace {

class URLContentsTest : public ::testing::Test {
protected:
    void TearDown() override { URLContents::resetForTesting(); }

    SampleServerHarness server;
};

TEST_F(URLContentsTest, ReadsWhateverTheServerAnswers)
{
    server.server().setReply("GET", "/pic.png", SampleReply::text("\x89PNG bytes", 200, "image/png"));
    server.server().setReply("GET", "/gone", SampleReply::text("<html>gone</html>", 404, "text/html"));
    EXPECT_EQ(URLContents::dataWithContentsOfURL(server.url("/pic.png")), "\x89PNG bytes");
    // An error page is content too; only a load that fails gives nothing.
    EXPECT_EQ(URLContents::dataWithContentsOfURL(server.url("/gone")), "<html>gone</html>");
    EXPECT_EQ(URLContents::dataWithContentsOfURL("not a url"), std::nullopt);
    EXPECT_EQ(URLContents::dataWithContentsOfURL(""), std::nullopt);
}

TEST_F(URLContentsTest, AServerThatSaysNothingEndsTheReadAtTheTimeOut)
{
    EXPECT_EQ(URLContents::timeoutInterval(), 60);
    const ManualLoopClock clock;
    SampleReply silent;
    silent.holdUntilReleased = true;
    server.server().setReply("GET", "/slow.png", silent);
    const std::string url = server.url("/slow.png");
    std::optional<std::string> bytes = "unset";
    std::atomic<bool> done = false;
    std::thread reader([&] {
        bytes = URLContents::dataWithContentsOfURL(url);
        done = true;
    });
    auto& loop = platform::RunLoop::main();
    const bool asked = server.server().waitForRequestCount(1, 10);
    loop.advance(59.9);
    const bool endedEarly = loop.runUntil([&] { return done.load(); }, 0.1);
    loop.advance(0.2);
    const bool endedAtTimeOut = loop.runUntil([&] { return done.load(); }, 5);
    // However it went, the held reply goes before the reader is waited for.
    server.server().stop();
    reader.join();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(endedEarly) << "the time-out has not passed";
    EXPECT_TRUE(endedAtTimeOut);
    EXPECT_EQ(bytes, std::nullopt);
}

// A server that sends a byte now and then never lets the read idle; without a deadline of its
// own, the time-out still bounds the whole read, which then reads as nothing.
TEST_F(URLContentsTest, ATricklingServerEndsTheReadAtTheTimeOut)
{
    const ManualLoopClock clock;
    std::optional<MediaServer> media(std::in_place);
    media->serveTrickle("/pic.png", "\x89PNG", "image/png", 1, 0.01);
    const std::string url = media->url("/pic.png");
    std::optional<std::string> bytes = "unset";
    const auto end = endTrickledCall(media, "/pic.png", 6, 60, 2, [&] { bytes = URLContents::dataWithContentsOfURL(url); });
    ASSERT_TRUE(end.started);
    EXPECT_FALSE(end.endedEarly) << "the time-out has not passed";
    EXPECT_TRUE(end.endedAtBound);
    EXPECT_EQ(bytes, std::nullopt);
}

} // namespace
