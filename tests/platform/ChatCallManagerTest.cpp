#include "platform/services/ChatCallManager.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatCallManagerControl.h"
#include "platform/services/ChatCallManagerDelegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::ChatCallManager;
using platform::ChatCallSession;
using platform::RunLoop;

namespace {

// Writes each status it hears as "status reason".
class Heard : public platform::ChatCallManagerDelegate {
public:
    void callSessionStatusChanged(const platform::ChatCallSessionPtr& session, int reason,
                                  const std::optional<platform::ChatError>&) override
    {
        events.push_back(std::to_string(session->status.load()) + " " + std::to_string(reason));
    }
    std::vector<std::string> events;
};

class ChatCallManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<platform::ManualClock>());
        calls().resetForTesting();
        calls().addDelegate(heard);
    }
    void TearDown() override
    {
        calls().resetForTesting();
        RunLoop::main().reset();
    }
    static ChatCallManager& calls() { return ChatCallManager::shared(); }

    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
};

// A placed call nobody has answered when its time-out passes ends as not answered; one the other
// side answered by then, connected yet or not, goes on.
TEST_F(ChatCallManagerTest, APlacedCallEndsUnansweredAtItsTimeOutUnlessAnsweredByThen)
{
    const struct {
        const char* what;
        int status;
        std::vector<std::string> heard;
    } cases[] = {
        {"calling", ChatCallSession::Connecting, {"1 0", "0 5"}},
        {"ringing", ChatCallSession::Ringing, {"4 0", "0 5"}},
        {"answered", ChatCallSession::Accepted, {"5 0"}},
        {"connected", ChatCallSession::Connected, {"6 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        heard->events.clear();
        std::optional<platform::ChatError> error;
        const auto session = calls().asyncMakeVoiceCall("10002", 30, error);
        ASSERT_TRUE(session);
        RunLoop::main().advance(29);
        calls().control().changeStatus(session->sessionId, c.status);
        RunLoop::main().advance(2);
        EXPECT_EQ(heard->events, c.heard);
        // A call still on ends when the app ends it.
        calls().asyncEndCall(session->sessionId, ChatCallSession::Hangup);
        RunLoop::main().advance(1);
    }
}

} // namespace
