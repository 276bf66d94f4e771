#include "platform/foundation/URLContents.h"

#include "tests/support/SampleServerHarness.h"

#include <gtest/gtest.h>

#include <chrono>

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

} // namespace
