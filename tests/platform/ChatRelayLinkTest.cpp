#include "platform/services/ChatRelayLink.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLCancellation.h"
#include "tests/support/BlockingCall.h"
#include "tests/support/HostileMedia.h"
#include "tests/support/MediaServer.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using platform::ChatError;
using platform::ChatRelayLink;
using platform::RunLoop;

namespace {

class ChatRelayLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        // The calls' bounds pass only when the test moves this clock.
        RunLoop::main().setClock(std::make_shared<platform::ManualClock>());
    }
    void TearDown() override { RunLoop::main().reset(); }

    TemporaryHome home;
};

// A relay that answers a byte now and then never idles a call, but each call still ends as a
// time-out at its bound: an ordinary call after 15 seconds, an attachment's download after 120,
// its upload 15 after it went out, a poll after its wait and 15 more. The calls block their own
// thread, as the chat client's do.
TEST_F(ChatRelayLinkTest, ATricklingRelayEndsEveryCallAtItsBound)
{
    const auto cancellation = std::make_shared<platform::URLCancellation>();
    const std::string attachment = home / "attachment.jpg";
    const std::string picture = home / "picture.jpg";
    ASSERT_TRUE(platform::FileManager::writeFile(picture, "jpeg"));
    const struct {
        const char* path;
        double bound;
        std::function<ChatRelayLink::Answer(const ChatRelayLink&)> call;
    } cases[] = {
        {"/chat/login", 15, [](const ChatRelayLink& link) { return link.login("user", "password", "token"); }},
        {"/chat/send", 15, [](const ChatRelayLink& link) { return link.send("session", {{"to", "someone"}}); }},
        {"/chat/poll", 35, [&](const ChatRelayLink& link) { return link.poll("session", 0, 20, cancellation); }},
        {"/chat/file", 120, [&](const ChatRelayLink& link) { return link.downloadFile("session", "f1", attachment); }},
        {"/chat/file", 15, [&](const ChatRelayLink& link) { return link.uploadFile("session", picture, "picture.jpg"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<MediaServer> relay(std::in_place);
        relay->serveTrickle(c.path, "{", "application/json", 1, 0.01);
        const ChatRelayLink link(relay->url(""));
        ChatRelayLink::Answer answer;
        const auto end = endTrickledCall(relay, c.path, 3, c.bound, 10, [&] { answer = c.call(link); });
        ASSERT_TRUE(end.started);
        EXPECT_FALSE(end.endedEarly) << "its bound has not passed";
        EXPECT_TRUE(end.endedAtBound);
        ASSERT_TRUE(answer.error.has_value());
        EXPECT_EQ(answer.error->code, ChatError::ServerTimeout);
    }
    EXPECT_FALSE(platform::FileManager::fileExists(attachment));
}

// A large attachment on a slow line goes out for as long as its bytes keep moving, well past the
// bound of a download, and the relay's answer then counts.
TEST_F(ChatRelayLinkTest, AnAttachmentGoesOutForAsLongAsItsBytesKeepMoving)
{
    // Steps shorter than the idle time-out, each once more of the movie went out, past 120 in all.
    constexpr int kStep = 10;
    constexpr int kSeconds = 130;
    const std::string movie = home / "movie.mp4";
    ASSERT_TRUE(platform::FileManager::writeFile(movie, std::string(12 << 20, 'v')));
    MediaServer relay;
    relay.readSlowly("/chat/file", 64 * 1024, 0.008);
    relay.serve("/chat/file", R"({"code":0,"id":"f1"})", "application/json");
    const ChatRelayLink link(relay.url(""));
    std::atomic<bool> done{false};
    ChatRelayLink::Answer answer;
    std::thread caller([&] {
        answer = link.uploadFile("session", movie, "movie.mp4");
        done = true;
    });
    int seconds = 0;
    for (uint64_t read = 0; seconds < kSeconds && !done; seconds += kStep) {
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return relay.bytesRead("/chat/file") > read || done.load(); }, 10));
        read = relay.bytesRead("/chat/file");
        RunLoop::main().advance(kStep);
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 30));
    caller.join();
    EXPECT_EQ(seconds, kSeconds) << "the movie was still going out after " << seconds << " s";
    EXPECT_TRUE(answer.ok()) << (answer.error ? answer.error->description : "");
    EXPECT_EQ(answer.body["id"], "f1");
}

// A chat video of a few hundred kilobytes to a relay that takes it at a piece a second: the whole
// body sits in the socket buffers long before the relay has read it, and the upload waits for the
// relay's answer all the same.
TEST_F(ChatRelayLinkTest, AVideoToARelayThatReadsSlowlyGoesUpWhole)
{
    const std::string movie = home / "movie.mp4";
    ASSERT_TRUE(platform::FileManager::writeFile(movie, std::string(443 * 1024, 'v')));
    std::optional<MediaServer> relay(std::in_place);
    relay->readWhenLet("/chat/file", 20 * 1024);
    relay->serve("/chat/file", R"({"code":0,"id":"f1"})", "application/json");
    const ChatRelayLink link(relay->url(""));
    ChatRelayLink::Answer answer;
    BlockingCall call(relay, [&] { answer = link.uploadFile("session", movie, "movie.mp4"); });
    uint64_t read = 0;
    int seconds = 0;
    while (!call.done()) {
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return relay->bytesRead("/chat/file") > read || call.done(); }, 10));
        read = relay->bytesRead("/chat/file");
        RunLoop::main().advance(1);
        ++seconds;
        relay->letRead("/chat/file");
    }
    EXPECT_GT(seconds, 20) << "the relay read for longer than the bound on its answer";
    EXPECT_TRUE(answer.ok()) << answer.error->description;
    EXPECT_EQ(answer.body["id"], "f1");
}

// A relay whose answer never ends: the call fails at its size bound (an attachment at the relay's
// own upload limit, any other answer at 4 MiB) without holding the body, and the download leaves
// no file behind.
TEST_F(ChatRelayLinkTest, AnEndlessAnswerFailsAtItsSizeBoundWithoutHoldingIt)
{
    const auto cancellation = std::make_shared<platform::URLCancellation>();
    const std::string attachment = home / "attachment.mp4";
    const struct {
        const char* path;
        long long bound;
        std::function<ChatRelayLink::Answer(const ChatRelayLink&)> call;
    } cases[] = {
        {"/chat/file", ChatRelayLink::kLargestAttachment,
         [&](const ChatRelayLink& link) { return link.downloadFile("session", "f1", attachment); }},
        {"/chat/send", ChatRelayLink::kLargestAnswer,
         [](const ChatRelayLink& link) {
             return link.send("session", {{"to", "someone"}});
         }},
        {"/chat/poll", ChatRelayLink::kLargestAnswer,
         [&](const ChatRelayLink& link) { return link.poll("session", 0, 0, cancellation); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<MediaServer> relay(std::in_place);
        relay->serveEndless(c.path, "{", "application/json");
        const ChatRelayLink link(relay->url(""));
        ChatRelayLink::Answer answer;
        const uint64_t before = heldBytes();
        uint64_t most = before;
        BlockingCall call(relay, [&] { answer = c.call(link); });
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                most = std::max(most, heldBytes());
                return call.done();
            },
            60));
        EXPECT_LT(most, before + (150u << 20)) << "the body was held";
        EXPECT_LT(relay->bytesSent(c.path), static_cast<uint64_t>(c.bound) + (32u << 20)) << "the call stopped taking it";
        ASSERT_TRUE(answer.error.has_value());
        EXPECT_EQ(answer.error->code, ChatError::ServerTimeout);
    }
    EXPECT_FALSE(platform::FileManager::fileExists(attachment));
    EXPECT_EQ(platform::FileManager::subpaths(home.path()), std::vector<std::string>{}) << "nothing half-written stays";
}

} // namespace
