#include "platform/services/ChatRelayLink.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLCancellation.h"
#include "tests/support/BlockingCall.h"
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
// time-out at its bound: an ordinary call after 15 seconds, an attachment after 120, a poll after
// its wait and 15 more. The calls block their own thread, as the chat client's do.
TEST_F(ChatRelayLinkTest, ATricklingRelayEndsEveryCallAtItsBound)
{
    const auto cancellation = std::make_shared<platform::URLCancellation>();
    const std::string attachment = home / "attachment.jpg";
    const struct {
        const char* path;
        double bound;
        std::function<ChatRelayLink::Answer(const ChatRelayLink&)> call;
    } cases[] = {
        {"/chat/login", 15, [](const ChatRelayLink& link) { return link.login("user", "password", "token"); }},
        {"/chat/send", 15, [](const ChatRelayLink& link) { return link.send("session", {{"to", "someone"}}); }},
        {"/chat/poll", 35, [&](const ChatRelayLink& link) { return link.poll("session", 0, 20, cancellation); }},
        {"/chat/file", 120, [&](const ChatRelayLink& link) { return link.downloadFile("session", "f1", attachment); }},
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

} // namespace
