/*
 * Records one voice file at a time through a shared instance and hands its path to the completion
 * given at the stop. Start, stop and cancel work on the recorder under the lock just long enough
 * to read or swap it, and call the recorder and the completions outside it. A stop merely asks:
 * the recorder's finish callback does the reporting and then clears the state.
 */
#include "chat/IMAudioRecorderUtil.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

IMAudioRecorderUtil& IMAudioRecorderUtil::shared()
{
    static const std::shared_ptr<IMAudioRecorderUtil> instance = std::make_shared<IMAudioRecorderUtil>();
    return *instance;
}

const platform::AudioRecorderSettings& IMAudioRecorderUtil::recordSetting()
{
    // One second of sound takes 8000 * 1 * 16 / 8 = 16000 bytes.
    static const platform::AudioRecorderSettings settings{platform::AudioRecorderSettings::FormatLinearPCM, 8000.0, 1, 16};
    return settings;
}

bool IMAudioRecorderUtil::isRecording()
{
    std::lock_guard lock(shared().mutex_);
    return shared().recorder_ != nullptr;
}

std::shared_ptr<platform::AudioRecorder> IMAudioRecorderUtil::recorder()
{
    std::lock_guard lock(shared().mutex_);
    return shared().recorder_;
}

void IMAudioRecorderUtil::asyncStartRecordingWithPreparePathCompletion(const std::string& path, Completion completion)
{
    auto& self = shared();
    // A path "a/b.amr" records into "a/b.wav".
    const std::string wavPath = platform::FileManager::stringByAppendingPathExtension(
        platform::FileManager::stringByDeletingPathExtension(path), "wav");
    std::string error;
    auto recorder = platform::AudioRecorder::initWithURL(wavPath, recordSetting(), error);
    if (recorder) {
        recorder->setMeteringEnabled(true);
        recorder->setDelegate(self.weak_from_this());
        recorder->prepareToRecord();
        // A recorder that does not start would never report a finish and would block every
        // later recording: it counts as one that could not be made.
        if (!recorder->record()) {
            recorder->setDelegate({});
            recorder.reset();
        }
    }
    {
        std::lock_guard lock(self.mutex_);
        self.recorder_ = recorder;
    }
    if (completion)
        completion(recorder ? std::nullopt : std::optional(IMDeviceError::withKey(IMDeviceError::InitFailed, "error.initRecorderFail")));
}

void IMAudioRecorderUtil::asyncStopRecordingWithCompletion(StopCompletion completion)
{
    auto& self = shared();
    std::shared_ptr<platform::AudioRecorder> recorder;
    {
        std::lock_guard lock(self.mutex_);
        recorder = self.recorder_;
        // Stored before the stop is asked for, since the finish may come on another thread at
        // once.
        if (recorder)
            self.recordFinish_ = completion;
    }
    if (!recorder) {
        if (completion)
            completion("");
        return;
    }
    platform::DispatchQueue::global().async([recorder] { recorder->stop(); });
}

void IMAudioRecorderUtil::cancelCurrentRecording()
{
    auto& self = shared();
    std::shared_ptr<platform::AudioRecorder> recorder;
    {
        std::lock_guard lock(self.mutex_);
        // Moved out under the lock, so a finish arriving now finds another recorder, or none, and
        // returns without a report.
        recorder = std::move(self.recorder_);
        self.recordFinish_ = nullptr;
    }
    if (!recorder)
        return;
    // Cleared first, so the stop below brings no callback.
    recorder->setDelegate({});
    if (recorder->isRecording())
        recorder->stop();
}

void IMAudioRecorderUtil::audioRecorderDidFinishRecordingSuccessfully(platform::AudioRecorder& recorder, bool flag)
{
    StopCompletion finish;
    {
        std::lock_guard lock(mutex_);
        // A recorder that was cancelled, or replaced meanwhile, is no longer ours to report.
        if (recorder_.get() != &recorder)
            return;
        finish = recordFinish_;
    }
    // Called without the lock: the mutex is not recursive, and a completion that asked isRecording
    // would hang. The recorder is still set here, so the answer would be true.
    if (finish)
        finish(flag ? recorder.url() : std::string());
    std::lock_guard lock(mutex_);
    // Checked again, because during the completion the recording may have been cancelled or
    // replaced; a newer recorder and its completion must stay.
    if (recorder_.get() == &recorder) {
        recorder_.reset();
        recordFinish_ = nullptr;
    }
}

void IMAudioRecorderUtil::audioRecorderEncodeErrorDidOccur(platform::AudioRecorder&, const std::string&)
{
    platform::log("audioRecorderEncodeErrorDidOccur");
}

void IMAudioRecorderUtil::resetForTesting()
{
    cancelCurrentRecording();
}
