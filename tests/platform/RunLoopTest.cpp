/*
 * Checks when and in what order the main run loop runs posted tasks and timers, and what it lets
 * go of when work is cancelled or the loop is reset. The tests share the one main loop, so the
 * fixture resets it before and after each test and gives it a manual clock that starts at 1000
 * seconds. Tests move time with advance(), run waiting tasks with drain(), and use runUntil() or
 * run() where another thread takes part.
 */
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using platform::ManualClock;
using platform::RunLoop;

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<ManualClock>(1000.0));
    }
    void TearDown() override { RunLoop::main().reset(); }
    RunLoop& loop = RunLoop::main();
};

TEST_F(RunLoopTest, PostedTasksRunOnALaterTurnInOrder)
{
    std::vector<int> order;
    loop.post([&] { order.push_back(1); });
    loop.post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    loop.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(RunLoopTest, TimersFireInTimeOrderOnlyWhenTheClockReachesThem)
{
    std::vector<std::string> fired;
    loop.performAfterDelay(2.0, [&] { fired.push_back("two"); });
    loop.performAfterDelay(0.5, [&] { fired.push_back("half"); });
    loop.advance(0.4);
    EXPECT_TRUE(fired.empty());
    // The clock now stands at 1000.5, the very moment the shorter delay ends, so a timer fires on
    // reaching its time and need not be passed by it.
    loop.advance(0.1);
    EXPECT_EQ(fired, (std::vector<std::string>{"half"}));
    loop.advance(5);
    EXPECT_EQ(fired, (std::vector<std::string>{"half", "two"}));
    EXPECT_DOUBLE_EQ(loop.now(), 1005.5);
}

TEST_F(RunLoopTest, RepeatingTimerSeesEachBeatUntilInvalidated)
{
    std::vector<double> beats;
    auto timer = loop.scheduleTimer(1.0, true, [&](platform::Timer& t) {
        beats.push_back(loop.now());
        if (beats.size() == 3)
            t.invalidate();
    });
    // One advance of ten seconds goes through the beats one by one: the handler reads 1001, 1002
    // and 1003 and not 1010 each time, and invalidating inside the third call stops the later
    // beats.
    loop.advance(10);
    EXPECT_EQ(beats, (std::vector<double>{1001, 1002, 1003}));
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop.pendingTimerCount(), 0u);
}

TEST_F(RunLoopTest, InvalidatedDelayedCallNeverRunsAndReleasesItsCapture)
{
    auto target = std::make_shared<int>(7);
    std::weak_ptr<int> watch = target;
    bool ran = false;
    auto timer = loop.performAfterDelay(1.0, [target, &ran] { ran = *target == 7; });
    // The lambda has its own copy of the pointer, so from here on the scheduled call is the sole
    // owner and the weak pointer shows when the loop lets go of it.
    target.reset();
    EXPECT_FALSE(watch.expired()) << "a scheduled call keeps what it captured alive";
    timer->invalidate();
    EXPECT_TRUE(watch.expired());
    loop.advance(2);
    EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, WorkPostedFromAnotherThreadWakesTheLoop)
{
    int value = 0;
    // The worker only posts; the assignment runs on the thread inside runUntil, which also reads
    // the value, so a plain int is enough.
    std::thread worker([&] { loop.post([&] { value = 42; }); });
    EXPECT_TRUE(loop.runUntil([&] { return value == 42; }, 5.0));
    worker.join();
}

TEST_F(RunLoopTest, PostAndWaitBlocksTheCallerUntilTheMainLoopRanTheTask)
{
    std::vector<std::string> order;
    bool workerDone = false;
    std::thread worker([&] {
        loop.postAndWait([&] { order.push_back("main"); });
        // The main loop is blocked in runUntil below; only this thread writes here.
        workerDone = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return !order.empty(); }, 5.0));
    // runUntil may return before the worker has set its flag, so the join has to come before the
    // flag is read.
    worker.join();
    EXPECT_TRUE(workerDone);
    EXPECT_EQ(order, (std::vector<std::string>{"main"}));
}

} // namespace

TEST_F(RunLoopTest, TheTurnObserverHearsEachTurnThatRanSomethingBeforeTheLoopWaits)
{
    std::vector<std::string> log;
    // The second task is posted while the first runs, so it gets a turn of its own, with an
    // observer call between the two.
    loop.post([&] {
        log.push_back("first");
        loop.post([&] { log.push_back("second"); });
    });
    int turns = 0;
    loop.setTurnObserver([&] {
        log.push_back("drawn");
        if (++turns == 2) {
            // Work from another thread wakes the idle loop for one more turn.
            std::thread([&] { loop.post([&] { log.push_back("from afar"); }); }).detach();
        } else if (turns == 3) {
            loop.stop();
        }
    });
    loop.run();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "drawn", "second", "drawn", "from afar", "drawn"}));
}

// What a dropped task holds may post as it goes; a reset neither locks itself out nor leaves that
// post for whoever runs the loop next.
TEST_F(RunLoopTest, AResetDropsTasksWhoseCapturesPostAsTheyGo)
{
    struct PostsWhenGone {
        ~PostsWhenGone()
        {
            // The task takes a copy of the member, since it would outlive the object whose
            // destructor posts it.
            RunLoop::main().post([ran = ran] { ++*ran; });
        }
        std::shared_ptr<int> ran;
    };
    auto ran = std::make_shared<int>(0);
    auto holder = std::make_shared<PostsWhenGone>();
    holder->ran = ran;
    loop.post([holder] {});
    // The queued task now holds the last reference, so the destructor, and the post in it, runs
    // inside the reset below.
    holder.reset();
    loop.reset(); // before, it waited on its own lock for ever
    loop.drain();
    EXPECT_EQ(*ran, 0) << "the post made while resetting is dropped too";
}

// Timers run on the monotonic reading, dates on the wall clock: a correction of the date, a day
// back or forth, neither stalls a count-down for that day nor fires it all at once.
TEST_F(RunLoopTest, TimersRunOnWhenTheDateIsSetBackOrForth)
{
    auto clock = std::make_shared<ManualClock>(1000.0);
    loop.setClock(clock);
    for (const double step : {-86400.0, 86400.0}) {
        SCOPED_TRACE(step);
        int beats = 0;
        bool once = false;
        auto countDown = loop.scheduleTimer(1.0, true, [&](platform::Timer&) { ++beats; });
        loop.performAfterDelay(30.0, [&] { once = true; });
        loop.advance(10);
        const double date = loop.now();
        clock->set(date + step);
        EXPECT_EQ(loop.now(), date + step) << "the date follows the correction";
        // Advancing by nothing still gives due timers their chance, so a timer measured against
        // the date would show itself here.
        loop.advance(0);
        EXPECT_EQ(beats, 10) << "no beat for the jump";
        EXPECT_FALSE(once);
        loop.advance(20);
        EXPECT_EQ(beats, 30);
        EXPECT_TRUE(once);
        EXPECT_EQ(loop.now(), date + step + 20);
        // The handler refers to a local of this pass, so the timer must not live on into the next
        // one.
        countDown->invalidate();
    }
}
