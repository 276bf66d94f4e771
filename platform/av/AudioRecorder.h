#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class AudioRecorder;
class Timer;

struct AudioRecorderSettings {
    // The platform's format id of linear PCM ('lpcm'), the only one recorded here.
    static constexpr unsigned FormatLinearPCM = 0x6C70636D;

    unsigned formatID = FormatLinearPCM;
    double sampleRate = 44100;
    int numberOfChannels = 2;
    int linearPCMBitDepth = 16;
};

class AudioRecorderDelegate {
public:
    virtual ~AudioRecorderDelegate() = default;
    // From the recorder's own thread, once the file is complete; flag false when part of it
    // could not be written.
    virtual void audioRecorderDidFinishRecordingSuccessfully(AudioRecorder& recorder, bool flag) {}
    // On the main loop, when writing the file fails; the recording keeps its time but no sound.
    virtual void audioRecorderEncodeErrorDidOccur(AudioRecorder& recorder, const std::string& error) {}
};

// Records what the Microphone hears into a real WAV file on the main loop's clock: the samples
// of the time passed since record(), written as the clock moves (every 20 ms, and whenever the
// meters are read). The file has the phone recorder's layout: a 16-byte format chunk, a filler
// chunk, the samples from byte 4096; its sizes are put right when the recording stops.
//
// Making one fails for settings other than 16-bit linear PCM of 1 or 2 channels at a rate up to
// 48000 Hz, or for a file that cannot be created; record() fails while the machine has no
// microphone (CaptureControl::removeMicrophone). stop() may come from any thread, and the finish
// is reported from the recorder's own thread; the rest is main thread only.
class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
public:
    static std::shared_ptr<AudioRecorder> initWithURL(const std::string& pathOrFileURL, const AudioRecorderSettings& settings,
                                                      std::string& error);
    ~AudioRecorder();

    const std::string& url() const { return path_; }
    const AudioRecorderSettings& settings() const { return settings_; }
    void setDelegate(std::weak_ptr<AudioRecorderDelegate> delegate);
    bool isMeteringEnabled() const { return metering_; }
    void setMeteringEnabled(bool enabled) { metering_ = enabled; }

    bool prepareToRecord() { return true; }
    bool record();
    // Ends the recording: the file is completed at once and the finish reported on the recorder's
    // thread. Nothing happens when none runs. Any thread: on the main thread the file ends at
    // that moment, from another at the clock's last 20 ms step, as the clock is the main loop's.
    void stop();
    bool isRecording() const;
    // Seconds recorded so far; 0 when not recording.
    double currentTime() const;

    // Brings the peak up to date: the loudest sample since the last refresh.
    void updateMeters();
    // In decibels of full scale: 0 at full scale, −160 for silence or with metering off.
    float peakPowerForChannel(int channel) const { return peakPower_; }

    // Tests: waits until every finish reported so far has been delivered.
    static void waitUntilIdle();

private:
    AudioRecorder() = default;
    void pump();
    bool completeFile();
    std::shared_ptr<AudioRecorderDelegate> delegate() const;

    std::string path_;
    AudioRecorderSettings settings_;
    bool metering_ = false;
    float peakPower_ = -160;
    int peakSinceUpdate_ = 0;
    std::shared_ptr<Timer> tick_;
    double startedAt_ = 0;

    // Shared with the thread that stops the recording.
    mutable std::mutex mutex_;
    FILE* file_ = nullptr;
    bool recording_ = false;
    bool failed_ = false;
    std::string failure_;
    bool failureReported_ = false;
    int64_t framesWritten_ = 0;
    std::weak_ptr<AudioRecorderDelegate> delegate_;
};

} // namespace platform
