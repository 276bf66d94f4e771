/*
 * Turns the main loop's clock into a WAV file. record() notes the start and sets a repeating
 * timer; on each tick pump() works out how many frames should exist by now, fetches the missing
 * ones from the Microphone and appends them. The header goes in first with a data size of zero,
 * and completeFile() rewrites it once the length is known. One mutex guards the file, the frame
 * count and the flags, because stop() may run on another thread. A recorder makes one recording:
 * once frames are written or the file is closed, record() refuses.
 */
#include "platform/av/AudioRecorder.h"

#include "platform/av/CaptureDevice.h"
#include "platform/av/Microphone.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The samples start here, after the format and a filler chunk, as the phone's recorder lays
// its files out.
constexpr long kDataOffset = 4096;
// Seconds between ticks. The clock decides how many samples a tick writes, so a late tick loses
// nothing and just writes more.
constexpr double kPumpInterval = 0.02;
constexpr float kSilence = -160;

DispatchQueue& reportQueue()
{
    static DispatchQueue queue("audio recorder");
    return queue;
}

// Least significant byte first: 4096 in 2 bytes becomes 00 10. The bytes must already exist, as
// the vector is not grown.
void putLittle(std::vector<unsigned char>& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// The header and filler up to the samples, for a data chunk of the size.
std::vector<unsigned char> recorderHeader(const AudioRecorderSettings& settings, uint32_t dataSize)
{
    std::vector<unsigned char> header(kDataOffset, 0);
    const int channels = settings.numberOfChannels;
    const uint32_t rate = uint32_t(std::lround(settings.sampleRate));
    std::memcpy(header.data(), "RIFF", 4);
    // Counts what follows this field: one second of 44100 Hz stereo has 176400 bytes of samples,
    // so 4088 + 176400 = 180488.
    putLittle(header, 4, uint32_t(kDataOffset - 8) + dataSize, 4);
    std::memcpy(header.data() + 8, "WAVEfmt ", 8);
    putLittle(header, 16, 16, 4);
    putLittle(header, 20, 1, 2);
    putLittle(header, 22, uint32_t(channels), 2);
    putLittle(header, 24, rate, 4);
    putLittle(header, 28, rate * uint32_t(channels) * 2, 4);
    putLittle(header, 32, uint32_t(channels) * 2, 2);
    putLittle(header, 34, 16, 2);
    std::memcpy(header.data() + 36, "FLLR", 4);
    // The filler's content runs from byte 44, after its own 8-byte chunk header, to byte 4088,
    // where the data chunk's header starts: 4044 bytes.
    putLittle(header, 40, uint32_t(kDataOffset - 8 - 44), 4);
    std::memcpy(header.data() + kDataOffset - 8, "data", 4);
    putLittle(header, size_t(kDataOffset - 4), dataSize, 4);
    return header;
}

// The header and pump() count on these limits: two bytes a sample, and a rate that rounds to at
// least 1.
bool recordable(const AudioRecorderSettings& settings)
{
    return settings.formatID == AudioRecorderSettings::FormatLinearPCM && settings.linearPCMBitDepth == 16
        && (settings.numberOfChannels == 1 || settings.numberOfChannels == 2) && settings.sampleRate >= 1
        && settings.sampleRate <= 48000;
}

} // namespace

std::shared_ptr<AudioRecorder> AudioRecorder::initWithURL(const std::string& pathOrFileURL, const AudioRecorderSettings& settings,
                                                          std::string& error)
{
    if (!recordable(settings)) {
        error = "unsupported recording settings";
        return nullptr;
    }
    const std::string path = FileManager::pathOfFileURL(pathOrFileURL);
    // Only the user may read a recording, also one made over a file that was there before.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The mode given to open() counts only for a file it creates, so fchmod() narrows one that
    // existed. Once fdopen() succeeds, the stream owns the descriptor; until then it is closed by
    // hand.
    FILE* file = fd < 0 || ::fchmod(fd, 0600) != 0 ? nullptr : ::fdopen(fd, "wb");
    if (!file) {
        // The reason is read before close(), which may change errno.
        error = std::string("cannot create the file: ") + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    auto recorder = std::shared_ptr<AudioRecorder>(new AudioRecorder);
    recorder->path_ = path;
    recorder->settings_ = settings;
    recorder->file_ = file;
    // A short write does not make the creation fail: the recorder starts out failed, and the first
    // pump() with new samples tells the delegate.
    const auto header = recorderHeader(settings, 0);
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) {
        recorder->failed_ = true;
        recorder->failure_ = std::strerror(errno);
    }
    return recorder;
}

AudioRecorder::~AudioRecorder()
{
    // A recorder let go while it records keeps what it recorded, in a whole file.
    if (RunLoop::main().isMainThread())
        pump();
    // pump() takes the lock itself, so it must have returned before this. After stop() the file is
    // already closed and nothing is left to do. No finish is reported from here.
    std::lock_guard lock(mutex_);
    completeFile();
}

void AudioRecorder::setDelegate(std::weak_ptr<AudioRecorderDelegate> delegate)
{
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

// Gives a strong reference, so the delegate stays alive during the call and is called with the
// lock free; it may then call the recorder back.
std::shared_ptr<AudioRecorderDelegate> AudioRecorder::delegate() const
{
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

bool AudioRecorder::record()
{
    std::lock_guard lock(mutex_);
    if (recording_)
        return true;
    if (!file_ || framesWritten_ > 0 || !CaptureDevice::defaultDeviceWithMediaType(MediaType::Audio))
        return false;
    recording_ = true;
    startedAt_ = RunLoop::main().uptime();
    // The timer holds the recorder weakly and so does not keep it alive. It ends itself at the
    // first tick after a stop or after the recorder is gone.
    tick_ = RunLoop::main().scheduleTimer(kPumpInterval, true, [weak = weak_from_this()](Timer& timer) {
        auto recorder = weak.lock();
        if (recorder && recorder->isRecording())
            recorder->pump();
        else
            timer.invalidate();
    });
    return true;
}

bool AudioRecorder::isRecording() const
{
    std::lock_guard lock(mutex_);
    return recording_;
}

double AudioRecorder::currentTime() const
{
    std::lock_guard lock(mutex_);
    return recording_ ? double(framesWritten_) / settings_.sampleRate : 0;
}

// Writes what the microphone heard since the last time, up to the clock's now.
void AudioRecorder::pump()
{
    std::unique_lock lock(mutex_);
    if (!recording_)
        return;
    // Counted from the start, not tick by tick, so rounding does not add up: at 44100 Hz, 0.02 s
    // gives 882 frames, and a next tick at 0.05 s gives 2205, so 1323 are fetched.
    const int64_t due = std::llround((RunLoop::main().uptime() - startedAt_) * settings_.sampleRate);
    if (due <= framesWritten_)
        return;
    std::vector<int16_t> heard(size_t(due - framesWritten_));
    Microphone::hear(framesWritten_, int(std::lround(settings_.sampleRate)), heard);
    // Counted even when the writing fails, so currentTime() moves on.
    framesWritten_ = due;
    // Widened to int first, as the magnitude of −32768 does not fit an int16_t.
    for (int16_t sample : heard)
        peakSinceUpdate_ = std::max(peakSinceUpdate_, std::abs(int(sample)));
    if (!failed_) {
        std::vector<unsigned char> bytes;
        bytes.reserve(heard.size() * 2 * size_t(settings_.numberOfChannels));
        for (int16_t sample : heard) {
            // Each sample is repeated for every channel: 100 in stereo becomes 64 00 64 00.
            for (int channel = 0; channel < settings_.numberOfChannels; ++channel) {
                bytes.push_back(static_cast<unsigned char>(uint16_t(sample)));
                bytes.push_back(static_cast<unsigned char>(uint16_t(sample) >> 8));
            }
        }
        // The flush pushes each block out now, so that a full disk shows here and not first at the
        // close.
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() && std::fflush(file_) == 0)
            return;
        failed_ = true;
        failure_ = std::strerror(errno);
    }
    // The first failure is told once, whether it came with the header or the samples.
    if (std::exchange(failureReported_, true))
        return;
    lock.unlock();
    RunLoop::main().post([weak = weak_from_this(), reason = failure_] {
        auto recorder = weak.lock();
        if (!recorder)
            return;
        if (auto delegate = recorder->delegate())
            delegate->audioRecorderEncodeErrorDidOccur(*recorder, reason);
    });
}

void AudioRecorder::stop()
{
    if (RunLoop::main().isMainThread())
        pump();
    std::unique_lock lock(mutex_);
    if (!recording_)
        return;
    // Cleared under the lock, so of two stops at the same time just one completes the file and
    // reports.
    recording_ = false;
    const bool whole = completeFile();
    lock.unlock();
    // The shared reference keeps the recorder alive until its report is delivered.
    reportQueue().async([recorder = shared_from_this(), whole] {
        if (auto delegate = recorder->delegate())
            delegate->audioRecorderDidFinishRecordingSuccessfully(*recorder, whole);
    });
}

// With the lock held: puts the sizes right and closes the file; whether all of it was written.
bool AudioRecorder::completeFile()
{
    if (!file_)
        return !failed_;
    const uint64_t dataSize = uint64_t(framesWritten_) * 2 * uint64_t(settings_.numberOfChannels);
    // The size fields hold 32 bits. The cap leaves room for the header's bytes, which the RIFF
    // size adds; without it that sum could wrap.
    const auto header = recorderHeader(settings_, uint32_t(std::min<uint64_t>(dataSize, UINT32_MAX - kDataOffset)));
    bool whole = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0
        && std::fwrite(header.data(), 1, header.size(), file_) == header.size();
    // fclose() stands first so that the file is closed even when a step before it failed.
    whole = std::fclose(file_) == 0 && whole;
    file_ = nullptr;
    failed_ = !whole;
    return whole;
}

void AudioRecorder::updateMeters()
{
    if (isRecording())
        pump();
    const int peak = std::exchange(peakSinceUpdate_, 0);
    if (!metering_ || peak == 0) {
        peakPower_ = kSilence;
        return;
    }
    // A peak of 3277 gives about −20, and 1 about −90. Zero is handled above, as it has no
    // logarithm, and 32768 is cut to 32767 so the result stays at 0 or below.
    peakPower_ = std::max(kSilence, float(20 * std::log10(std::min(peak, 32767) / 32767.0)));
}

void AudioRecorder::waitUntilIdle() { reportQueue().waitUntilIdle(); }

} // namespace platform
