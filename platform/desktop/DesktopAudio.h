#pragma once

#include "platform/av/AudioOutput.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// The machine's speakers through SDL's audio output: the sound of what plays is decoded on a
// thread of its own (mono, 16 bits) and queued to the device, one sound at a time, the latest
// play winning. Opened beside a desktop window; when SDL finds no sound device there is none,
// and playback keeps only its clock.
class DesktopAudio : public AudioOutput {
public:
    static constexpr int kSampleRate = 44100;

    // Null, with SDL's reason in error, when no device opens.
    static std::shared_ptr<DesktopAudio> open(std::string& error);
    ~DesktopAudio() override;

    void play(uint64_t id, const std::string& path, double fromSeconds) override;
    void stop(uint64_t id) override;

private:
    struct Job {
        uint64_t generation;
        std::string path;
        double from;
    };

    DesktopAudio() = default;
    void decodeJobs();

    uint32_t device_ = 0;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    // Each play or stop starts a new generation; sound decoded for an older one is dropped.
    uint64_t generation_ = 0;
    uint64_t playing_ = 0;
    bool ending_ = false;
};

} // namespace platform
