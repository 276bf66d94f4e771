#pragma once

#include "platform/av/CaptureDevice.h"
#include "platform/av/MediaError.h"

#include <string>

namespace platform {

// The machine's side of capture, for tests: which devices it has, how big its cameras film, and
// a recording that breaks off by itself.
class CaptureControl {
public:
    // Takes a camera (or, with Unspecified, nothing) off the machine; inputs already made from
    // it stop delivering.
    static void removeCamera(CaptureDevicePosition position);
    static void removeTorch();
    static void removeMicrophone();
    // Smaller pictures for a camera, so that tests that do not look at the size stay quick.
    static void setCameraFormat(CaptureDevicePosition position, int width, int height);
    // Ends the recording running now with an error, as when storage runs out: the file holds
    // what was filmed so far and the end report carries the error. False when none runs.
    static bool failRecording(const std::string& description, int code = MediaError::DiskFull);
    // Waits until every recording asked to stop has been written and every export has ended;
    // their reports are then posted to the main loop.
    static void waitUntilIdle();
    // Back to the full machine; waits for the media work first.
    static void resetForTesting();
};

} // namespace platform
