#pragma once

#include "tests/support/AppTest.h"

#include "platform/av/CaptureControl.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdint>

// The recorder's tests: a phone with room to spare, a 20-second cap, and cameras that film small
// pictures (the tests that look at sizes ask for the full ones).
class MediaTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        platform::FileManager::setFreeSpaceForTesting(uint64_t(8) << 30);
        defaults().setString("Time_long", "20");
        platform::CaptureControl::setCameraFormat(platform::CaptureDevicePosition::Back, 96, 54);
        platform::CaptureControl::setCameraFormat(platform::CaptureDevicePosition::Front, 64, 36);
    }
    void TearDown() override
    {
        platform::FileManager::setFreeSpaceForTesting(std::nullopt);
        AppTest::TearDown();
    }

    void fullSizeCameras()
    {
        platform::CaptureControl::setCameraFormat(platform::CaptureDevicePosition::Back, 1920, 1080);
        platform::CaptureControl::setCameraFormat(platform::CaptureDevicePosition::Front, 1280, 720);
    }
    // Lets the background work (movies written, files removed) finish and its reports arrive.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            platform::CaptureControl::waitUntilIdle();
            platform::DispatchQueue::global().waitUntilIdle();
            platform::RunLoop::main().drain();
        }
    }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }
};
