#include "platform/foundation/URLContents.h"

#include "platform/foundation/RunLoop.h"
#include "tests/support/MediaServer.h"
#include "tests/support/SampleServerHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
    URLContents::setTimeoutInterval(1);
    SampleReply silent;
    silent.holdUntilReleased = true;
    server.server().setReply("GET", "/slow.png", silent);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(URLContents::dataWithContentsOfURL(server.url("/slow.png")), std::nullopt);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 5);
}

// A server that sends a byte now and then never lets the read idle; without a deadline of its
// own, the time-out still bounds the whole read, which then reads as nothing.
TEST_F(URLContentsTest, ATricklingServerEndsTheReadAtTheTimeOut)
{
    auto& loop = platform::RunLoop::main();
    loop.reset();
    loop.setClock(std::make_shared<platform::ManualClock>());
    std::optional<MediaServer> media(std::in_place);
    media->serveTrickle("/pic.png", "\x89PNG", "image/png", 1, 0.01);
    std::atomic<bool> done{false};
    std::optional<std::string> bytes = "unset";
    std::thread reader([&] {
        bytes = URLContents::dataWithContentsOfURL(media->url("/pic.png"));
        done = true;
    });
    ASSERT_TRUE(loop.runUntil([&] { return media->bytesSent("/pic.png") > 6; }, 10));
    loop.advance(59.9);
    EXPECT_FALSE(loop.runUntil([&] { return done.load(); }, 0.1)) << "the time-out has not passed";
    loop.advance(0.2);
    EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, 2));
    // A server that goes away ends the read whatever happened.
    media.reset();
    reader.join();
    EXPECT_EQ(bytes, std::nullopt);
    loop.reset();
}

} // namespace
