#pragma once

#include "platform/av/CaptureDevice.h"

#include <memory>
#include <vector>

namespace platform {

class CaptureMovieFileOutput;

// The machine's capture devices and the movie outputs alive now, shared by the capture classes
// and their control side; only platform/av includes this.
class CaptureDevices {
public:
    static std::vector<std::shared_ptr<CaptureDevice>> all();
    static void remove(const std::shared_ptr<CaptureDevice>& device);
    static void reset();

    static void addOutput(const std::shared_ptr<CaptureMovieFileOutput>& output);
    static std::vector<std::shared_ptr<CaptureMovieFileOutput>> outputs();
};

} // namespace platform
