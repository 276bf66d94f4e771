/*
 * Puts work on serial queues and checks its order, its thread, its failures and its release, along
 * with the way results return to the main run loop. Tasks write to plain locals of the test, which
 * is sound because a queue runs them one at a time and the test reads them only after
 * waitUntilIdle or on the main loop. The main loop is shared by the process, so the fixture resets
 * it before and after each test.
 */
#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using platform::DispatchQueue;
using platform::RunLoop;

namespace {

class DispatchQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<platform::ManualClock>());
    }
    void TearDown() override { RunLoop::main().reset(); }
};

TEST_F(DispatchQueueTest, TasksRunInOrderOffTheMainThread)
{
    DispatchQueue queue("cn.realtimeSearch.queue");
    // Neither vector has a lock, so this test also depends on tasks not overlapping.
    std::vector<int> order;
    std::vector<bool> onWorker;
    for (int i = 0; i < 50; ++i) {
        queue.async([&, i] {
            order.push_back(i);
            onWorker.push_back(!RunLoop::main().isMainThread() && queue.isCurrent());
        });
    }
    queue.waitUntilIdle();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_EQ(onWorker, std::vector<bool>(50, true));
    // isCurrent speaks of the calling thread, so it is false here even though the queue exists and
    // is idle.
    EXPECT_FALSE(queue.isCurrent());
}

TEST_F(DispatchQueueTest, ResultsComeBackOnTheMainLoop)
{
    DispatchQueue queue("decode");
    std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id deliveredOn;
    std::string result;
    queue.async([&] {
        std::string decoded = "decoded on a worker";
        // The text is captured by value because the worker's local is gone by the time the main
        // loop runs this.
        RunLoop::main().post([&, decoded] {
            deliveredOn = std::this_thread::get_id();
            result = decoded;
        });
    });
    // The loop runs on this thread, so the condition and the posted block take turns and result
    // needs no lock. The limit of five seconds turns a lost post into a failure.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !result.empty(); }, 5.0));
    EXPECT_EQ(result, "decoded on a worker");
    EXPECT_EQ(deliveredOn, mainThread);
}

TEST_F(DispatchQueueTest, DestructionFinishesQueuedWorkFirst)
{
    std::atomic<int> done{0};
    std::promise<void> gate;
    auto opened = gate.get_future().share();
    {
        DispatchQueue queue("closing");
        // Holds up the queue until all twenty tasks are waiting behind it. The gate opens just
        // before the queue goes out of scope, so its destructor has to finish work that was
        // already queued.
        queue.async([opened] { opened.wait(); });
        for (int i = 0; i < 20; ++i)
            queue.async([&] { ++done; });
        gate.set_value();
    }
    EXPECT_EQ(done.load(), 20);
}

TEST_F(DispatchQueueTest, AFailingTaskIsLoggedAndTheQueueGoesOn)
{
    platform::Log::startCapture();
    DispatchQueue queue("fragile");
    bool ranAfter = false;
    // The exception must be caught on the worker, as one escaping a thread would end the process.
    // The log has to name both the queue and the error.
    queue.async([] { throw std::runtime_error("bad frame"); });
    queue.async([&] { ranAfter = true; });
    queue.waitUntilIdle();
    EXPECT_TRUE(ranAfter);
    EXPECT_TRUE(platform::Log::capturedContains("fragile"));
    EXPECT_TRUE(platform::Log::capturedContains("bad frame"));
    platform::Log::stopCapture();
}

TEST_F(DispatchQueueTest, WhatATaskCapturedIsReleasedOnceItRan)
{
    DispatchQueue queue("release");
    auto owned = std::make_shared<int>(1);
    std::weak_ptr<int> watch = owned;
    // Moves the only reference into the task, so the weak pointer expires only if the queue has
    // destroyed the task, not merely run it, before it reports itself idle.
    queue.async([owned = std::move(owned)] {});
    queue.waitUntilIdle();
    EXPECT_TRUE(watch.expired());
}

TEST_F(DispatchQueueTest, AQueueMayBeReleasedByItsOwnTask)
{
    // Holds the last reference to the queue and says when it has let go of it.
    struct LastOwner {
        std::shared_ptr<DispatchQueue> queue;
        std::promise<void> released;
        ~LastOwner()
        {
            // Reset by hand, since members are destroyed only after the destructor's body: the
            // signal must come once the queue is gone, not before.
            queue.reset();
            released.set_value();
        }
    };
    auto owner = std::make_shared<LastOwner>();
    owner->queue = std::make_shared<DispatchQueue>("self-owned");
    // Taken while the owner is sure to exist; the future stays usable after the promise is
    // destroyed.
    auto released = owner->released.get_future();
    std::atomic<bool> ran{false};
    owner->queue->async([owner, &ran] { ran = true; });
    // Leaves the task as the last holder, so the queue's destructor runs on the queue's own
    // thread, where waiting for that thread to end would block for good. If the task has already
    // finished, the last reference goes here instead and the same checks hold.
    owner.reset();
    ASSERT_EQ(released.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(ran.load());
}

TEST_F(DispatchQueueTest, GlobalQueueRunsWork)
{
    std::atomic<bool> ran{false};
    DispatchQueue::global().async([&] { ran = true; });
    DispatchQueue::global().waitUntilIdle();
    EXPECT_TRUE(ran.load());
}

} // namespace
