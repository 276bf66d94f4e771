/*
 * Films from the front camera into a delegate on a dispatch queue and checks what arrives, how
 * often and under which conditions. Advancing the manual clock on the main loop makes frames due,
 * and the delegate notes each one on the queue's side. The tests read those notes from their own
 * thread, so a mutex guards them. Steps are normally followed by a wait for the queue; without it,
 * a frame that meets a busy delegate is dropped, which one test brings about on purpose.
 */
#include "platform/av/CaptureAuthorization.h"
#include "platform/av/CaptureControl.h"
#include "platform/av/CaptureDevice.h"
#include "platform/av/CaptureVideoDataOutput.h"
#include "platform/av/PixelBuffer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace platform;

namespace {

// Keeps what each frame looked like, on the output's queue.
class FrameCounter : public CaptureVideoDataOutputSampleBufferDelegate {
public:
    struct Seen {
        int width = 0, height = 0;
        size_t lumaStride = 0, chromaStride = 0;
        bool onQueue = false;
        // Starts true and is combined with each byte looked at, so one nonzero byte makes it false
        // for good. A frame that can't be locked leaves it true.
        bool paddingUntouched = true;
    };
    void captureOutputDidOutputSampleBuffer(CaptureOutput&, PixelBuffer& frame) override
    {
        Seen seen{frame.width(), frame.height(), frame.bytesPerRowOfPlane(0), frame.bytesPerRowOfPlane(1),
                  queue && queue->isCurrent()};
        if (frame.lockBaseAddress()) {
            // The pointer is used between lock and unlock only. The loop stays within the first
            // row, from the picture's width up to the row's full stride.
            const uint8_t* luma = frame.baseAddressOfPlane(0);
            // A camera's padding is no picture: it is left as allocated.
            for (size_t x = size_t(frame.width()); x < frame.bytesPerRowOfPlane(0); ++x)
                seen.paddingUntouched = seen.paddingUntouched && luma[x] == 0;
            frame.unlockBaseAddress();
        }
        // Keeps the delegate busy for as long as the test wants. It spins before taking the mutex,
        // so the test can still call seen() meanwhile.
        if (hold)
            while (hold->load())
                std::this_thread::yield();
        std::lock_guard lock(mutex);
        frames.push_back(seen);
    }
    std::vector<Seen> seen()
    {
        // Returns a copy made under the lock, because the queue may add a frame while the test is
        // still looking at the result.
        std::lock_guard lock(mutex);
        return frames;
    }

    std::shared_ptr<DispatchQueue> queue;
    // Borrowed from the test and null by default, which means no waiting. A test that sets it must
    // turn the flag false before it waits for the queue, or that wait never ends.
    std::atomic<bool>* hold = nullptr;
    std::mutex mutex;
    std::vector<Seen> frames;
};

class CaptureVideoDataOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<ManualClock>());
        CaptureControl::resetForTesting();
        av::CaptureAuthorization::resetForTesting();
        // The counter gets the same queue as the output, so it can tell whether it was really
        // called there.
        counter->queue = queue;
        output->setMinFrameDuration(1.0 / 15);
        output->setSampleBufferDelegateQueue(counter, queue);
        std::shared_ptr<CaptureDevice> front;
        for (const auto& device : CaptureDevice::devicesWithMediaType(MediaType::Video))
            if (device->position() == CaptureDevicePosition::Front)
                front = device;
        session->setSessionPreset(CaptureSessionPreset352x288);
        session->addInput(CaptureDeviceInput::deviceInputWithDevice(front));
        session->addOutput(output);
    }
    void TearDown() override
    {
        // The session stops first and the queue is emptied next, so no delegate call is still
        // running when the shared permission and device state is reset.
        session->stopRunning();
        queue->waitUntilIdle();
        av::CaptureAuthorization::resetForTesting();
        CaptureControl::resetForTesting();
        RunLoop::main().reset();
    }
    // A second of the clock in steps of 1/60, the queue emptied after each.
    void filmOneSecond()
    {
        // Sixty steps of 1/60 make one second. Waiting for the queue at each step keeps the
        // delegate free, so no frame is lost to a busy one.
        for (int step = 0; step < 60; ++step) {
            RunLoop::main().advance(1.0 / 60);
            queue->waitUntilIdle();
        }
    }

    std::shared_ptr<DispatchQueue> queue = std::make_shared<DispatchQueue>("capture.test");
    std::shared_ptr<FrameCounter> counter = std::make_shared<FrameCounter>();
    std::shared_ptr<CaptureVideoDataOutput> output = CaptureVideoDataOutput::create();
    std::shared_ptr<CaptureSession> session = CaptureSession::create();
};

} // namespace

TEST_F(CaptureVideoDataOutputTest, ARunningSessionHandsOverPaddedNV12FramesOfItsPresetAtMostOncePerMinimumDuration)
{
    filmOneSecond();
    EXPECT_TRUE(counter->seen().empty()) << "nothing before the session runs";
    session->startRunning();
    filmOneSecond();
    const auto frames = counter->seen();
    // One second at no less than 1/15 apart gives 15 frames. One more or less is allowed for where
    // the first falls and for rounding in the summed steps.
    EXPECT_GE(frames.size(), 14u);
    EXPECT_LE(frames.size(), 16u);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].width, 352);
    EXPECT_EQ(frames[0].height, 288);
    EXPECT_GT(frames[0].lumaStride, 352u) << "rows are padded past the width";
    EXPECT_GT(frames[0].chromaStride, 352u);
    EXPECT_TRUE(frames[0].onQueue);
    EXPECT_TRUE(frames[0].paddingUntouched);

    session->stopRunning();
    filmOneSecond();
    // A further second passes and the total must not move from what was counted before the stop.
    EXPECT_EQ(counter->seen().size(), frames.size()) << "nothing once stopped";
}

TEST_F(CaptureVideoDataOutputTest, NoFramesWithoutTheCameraOrItsPermission)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"camera denied", [] { av::CaptureAuthorization::setAuthorizationStatus(av::CaptureAuthorization::MediaType::Video,
                                                                                AuthorizationStatus::Denied); }},
        {"camera undecided", [] { av::CaptureAuthorization::setAuthorizationStatus(av::CaptureAuthorization::MediaType::Video,
                                                                                   AuthorizationStatus::NotDetermined); }},
        {"front camera gone", [] { CaptureControl::removeCamera(CaptureDevicePosition::Front); }},
    };
    // The removed camera comes last because the loop restores just the permissions between cases;
    // the camera stays gone. The counter is shared, so a frame let through in one case would also
    // fail those after it.
    for (const auto& c : cases) {
        av::CaptureAuthorization::resetForTesting();
        c.setUp();
        session->startRunning();
        filmOneSecond();
        session->stopRunning();
        EXPECT_TRUE(counter->seen().empty()) << c.what;
    }
}

TEST_F(CaptureVideoDataOutputTest, FramesThatComeWhileTheDelegateIsBusyAreDropped)
{
    std::atomic<bool> hold{true};
    counter->hold = &hold;
    session->startRunning();
    // The first frame enters the delegate and stays there; the next three find it busy, hence 1
    // delivered and 3 dropped. Waiting for the queue in this loop would hang, as the delegate is
    // held.
    for (int step = 0; step < 4; ++step)
        RunLoop::main().advance(1.0 / 15);
    EXPECT_EQ(output->deliveredFrames(), 1u);
    EXPECT_EQ(output->droppedFrames(), 3u);
    hold = false;
    queue->waitUntilIdle();
    RunLoop::main().advance(1.0 / 15);
    queue->waitUntilIdle();
    // The held frame and the one after the release make 2, so the dropped three were not saved up
    // for later.
    EXPECT_EQ(counter->seen().size(), 2u);
}

TEST_F(CaptureVideoDataOutputTest, ARemovedOutputNoLongerFilms)
{
    session->startRunning();
    // Removed while the session runs, so it is the removal and not a stop that ends the frames.
    // The output's link to its session is cleared as well.
    session->removeOutput(output);
    EXPECT_EQ(output->session(), nullptr);
    filmOneSecond();
    EXPECT_TRUE(counter->seen().empty());
}
