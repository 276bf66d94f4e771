/*
 * Plays one sound at a time through an SDL queue device. A play request replaces any waiting job
 * and wakes a worker thread, which probes the file, decodes it into memory and hands the samples
 * to the device in one piece. The mutex guards the job queue, the generation number and the ending
 * flag; a generation that moved on during decoding makes the worker discard its result.
 */
#include "platform/desktop/DesktopAudio.h"

#include "platform/av/MediaProbe.h"
#include "platform/av/MovieReader.h"
#include "platform/foundation/Log.h"

#include <SDL.h>

#include <dlfcn.h>

#include <vector>

namespace platform {

namespace {

void saysNothing(const char*, int, const char*, int, const char*, ...) {}

// alsa-lib writes lines of its own to standard error when a machine has no sound card, beside
// the one line the app says. SDL opens the library by name; the copy opened here is the one it
// gets, and stays loaded with its handler.
void quietenAlsa()
{
    // Being static, the library is opened once per process, however often this runs.
    static void* const alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto setHandler = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(&saysNothing);
}

} // namespace

std::shared_ptr<DesktopAudio> DesktopAudio::open(std::string& error)
{
    quietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 2048;
    auto audio = std::shared_ptr<DesktopAudio>(new DesktopAudio());
    // With no callback the device takes queued samples, and with no allowed changes SDL converts
    // from this format itself if the hardware differs. It starts paused.
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (audio->device_ == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // A shared pointer here would keep the object alive from its own thread; the raw one holds
    // because the destructor joins.
    audio->worker_ = std::thread([raw = audio.get()] { raw->decodeJobs(); });
    return audio;
}

DesktopAudio::~DesktopAudio()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    // The worker uses the device, so it must end before the device closes.
    if (worker_.joinable())
        worker_.join();
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void DesktopAudio::play(uint64_t id, const std::string& path, double fromSeconds)
{
    {
        std::lock_guard lock(mutex_);
        playing_ = id;
        jobs_.clear();
        jobs_.push_back({++generation_, path, fromSeconds});
    }
    SDL_ClearQueuedAudio(device_);
    wake_.notify_all();
}

void DesktopAudio::stop(uint64_t id)
{
    {
        std::lock_guard lock(mutex_);
        // A late stop for a replaced sound changes nothing: after play 1 and play 2, stop 1 leaves
        // 2 playing.
        if (id != playing_)
            return;
        playing_ = 0;
        ++generation_;
        jobs_.clear();
    }
    SDL_PauseAudioDevice(device_, 1);
    SDL_ClearQueuedAudio(device_);
}

void DesktopAudio::decodeJobs()
{
    for (;;) {
        Job job;
        {
            // Held only to take the job, so play and stop need not wait for decoding.
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
            if (ending_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::string error;
        const auto info = av::probeMedia(job.path, error);
        if (!info || !info->hasAudio || job.from >= info->duration)
            continue;
        auto reader = av::MovieReader::open(job.path, av::MovieReader::Track::Audio, error);
        std::vector<int16_t> samples;
        if (!reader || !reader->readSamples(job.from, info->duration, kSampleRate, samples, error)) {
            log("no sound from " + job.path + ": " + error);
            continue;
        }
        // Kept through queueing, so the generation cannot change between the check and the device
        // calls.
        std::lock_guard lock(mutex_);
        // A pause or another sound came meanwhile.
        if (job.generation != generation_)
            continue;
        SDL_ClearQueuedAudio(device_);
        // The length is in bytes: one second is 44100 samples, or 88200 bytes.
        SDL_QueueAudio(device_, samples.data(), Uint32(samples.size() * sizeof(int16_t)));
        SDL_PauseAudioDevice(device_, 0);
    }
}

} // namespace platform
