#pragma once

#include "chat/IMDeviceError.h"
#include "platform/av/AudioRecorder.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Owns the one platform recorder of the chat's voice messages: 8000 Hz, 16-bit mono, metered,
// into a WAV file. The recorder exists from a successful start until it has reported its finish
// (or the recording is cancelled). The finish comes on the recorder's thread, so the state is
// kept under a lock; everything else is called on the main thread.
class IMAudioRecorderUtil : public platform::AudioRecorderDelegate, public std::enable_shared_from_this<IMAudioRecorderUtil> {
public:
    using Completion = std::function<void(std::optional<IMDeviceError>)>;
    // The recorded WAV's path, empty when the recording did not finish well.
    using StopCompletion = std::function<void(const std::string& recordPath)>;

    static bool isRecording();
    // Records into the path with its extension made "wav"; the completion (if any) gets 1035
    // "error.initRecorderFail" when the recorder cannot be made or does not start.
    static void asyncStartRecordingWithPreparePathCompletion(const std::string& path, Completion completion);
    // The stop is asked from a background queue; the completion runs on the recorder's thread
    // once the file is whole, before the recorder is let go. Without a recorder it runs at once
    // with no path.
    static void asyncStopRecordingWithCompletion(StopCompletion completion);
    // Stops and lets go of the recorder and the waiting completion; no report follows.
    static void cancelCurrentRecording();
    static std::shared_ptr<platform::AudioRecorder> recorder();

    void audioRecorderDidFinishRecordingSuccessfully(platform::AudioRecorder& recorder, bool flag) override;
    void audioRecorderEncodeErrorDidOccur(platform::AudioRecorder& recorder, const std::string& error) override;

    // Tests: lets go of any recorder and completion.
    static void resetForTesting();

private:
    static IMAudioRecorderUtil& shared();
    static const platform::AudioRecorderSettings& recordSetting();

    mutable std::mutex mutex_;
    std::shared_ptr<platform::AudioRecorder> recorder_;
    StopCompletion recordFinish_;
};
