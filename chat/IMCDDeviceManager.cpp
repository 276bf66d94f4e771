/*
 * Joins the chat's recorder, player, voice converter, audio session and proximity sensor behind
 * one shared object. A recording is made as WAV, timed between start and stop, encoded to AMR on
 * the recorder's thread and reported on the main loop. Playing goes the other way, decoding the
 * AMR to a WAV beside it that later plays reuse. Both use the one audio session, whose last
 * category and activity are remembered here so that repeated requests cost nothing. Whether
 * something records or plays is not stored here but asked of the two util classes.
 */
#include "chat/IMCDDeviceManager.h"

#include "chat/IMAudioPlayerUtil.h"
#include "chat/IMAudioRecorderUtil.h"
#include "chat/IMVoiceConverter.h"
#include "platform/av/AudioSession.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Device.h"

#include <cmath>

using platform::FileManager;

namespace {

// Private numbers for setupAudioSessionCategoryIsActive, which maps a value other than record or
// playback to the ambient category.
constexpr int kCategoryRecord = 2;
constexpr int kCategoryPlayback = 1;
constexpr int kCategoryDefault = 0;

// Swaps the extension and keeps the folder and name, so "x/voice.amr" and "x/voice.wav" are a pair
// found from either side.
std::string withExtension(const std::string& path, const char* extension)
{
    return FileManager::stringByAppendingPathExtension(FileManager::stringByDeletingPathExtension(path), extension);
}

} // namespace

IMCDDeviceManager& IMCDDeviceManager::sharedInstance()
{
    // Never destroyed: a chat screen that goes as the app exits still stops its voice here.
    static IMCDDeviceManager* manager = new IMCDDeviceManager;
    return *manager;
}

IMCDDeviceManager::IMCDDeviceManager() { setUpProximitySensor(); }

// Whether the device has the sensor shows by turning monitoring on and reading it back.
void IMCDDeviceManager::setUpProximitySensor()
{
    auto& device = platform::Device::current();
    device.setProximityMonitoringEnabled(true);
    isSupportProximitySensor_ = device.isProximityMonitoringEnabled();
    if (!isSupportProximitySensor_)
        return;
    // Monitoring was on just for the probe; it stays off until enableProximitySensor.
    device.setProximityMonitoringEnabled(false);
    auto& center = platform::NotificationCenter::defaultCenter();
    // resetForTesting runs this setup again: without the removal each state change would be
    // reported twice. The raw this in the handler holds because the manager is never destroyed.
    center.removeObserver(this, platform::Device::proximityStateDidChangeNotification);
    center.addObserver(this, platform::Device::proximityStateDidChangeNotification,
                       [this](const platform::Notification& notification) { sensorStateChanged(notification); });
}

std::string IMCDDeviceManager::recordingFolder()
{
    return FileManager::stringByAppendingPathComponent(platform::Paths::home(), "Library/appdata/chatbuffer");
}

void IMCDDeviceManager::asyncStartRecordingWithFileNameCompletion(const std::string& fileName, Completion completion)
{
    // Also true while an earlier recording is still finishing, among them a too short one in its
    // extra second, so a quick second press is refused here.
    if (IMAudioRecorderUtil::isRecording()) {
        if (completion)
            completion(IMDeviceError::withKey(IMDeviceError::RecordStopping, "error.recordStoping"));
        return;
    }
    if (fileName.empty()) {
        if (completion)
            completion(IMDeviceError::withKey(IMDeviceError::NotFound, "error.notFound"));
        return;
    }
    // The session is switched to recording before the recorder is made, which would otherwise
    // start under the playback or ambient category.
    setupAudioSessionCategoryIsActive(kCategoryRecord, true);
    recorderStartDate_ = platform::RunLoop::main().uptime();
    const std::string folder = recordingFolder();
    FileManager::createDirectory(folder);
    // The folder is created first, since the recorder writes its file there. The completion runs
    // before this call returns.
    IMAudioRecorderUtil::asyncStartRecordingWithPreparePathCompletion(FileManager::stringByAppendingPathComponent(folder, fileName),
                                                                       std::move(completion));
}

void IMCDDeviceManager::asyncStopRecordingWithCompletion(StopCompletion completion)
{
    if (completion && !IMAudioRecorderUtil::isRecording()) {
        completion("", 0, IMDeviceError::withKey(IMDeviceError::RecordNotBegun, "error.recordNotBegin"));
        return;
    }
    recorderEndDate_ = platform::RunLoop::main().uptime();
    // The times are seconds of the main loop's uptime, whose differences carry rounding: lengths
    // count to the millisecond, so that a recording of 2 seconds is 2 long.
    const double length = std::round((recorderEndDate_ - recorderStartDate_) * 1000) / 1000;
    // The caller hears of a too short recording at once, while the recorder itself goes on and is
    // stopped later.
    if (length < recordMinDuration()) {
        if (completion)
            completion("", 0, IMDeviceError::withKey(IMDeviceError::RecordTooShort, "error.recordTooShort"));
        stopTooShortRecordingLater();
        return;
    }
    // Whole seconds, cut and not rounded: a length of 2.9 is reported as 2.
    const int seconds = int(length);
    IMAudioRecorderUtil::asyncStopRecordingWithCompletion([completion, seconds](const std::string& recordPath) {
        // On the recorder's thread: the encoding takes time in proportion to the recording.
        if (!completion)
            return;
        std::string amrPath;
        std::optional<IMDeviceError> error;
        if (!recordPath.empty()) {
            amrPath = withExtension(recordPath, "amr");
            // The WAV is removed only after the AMR exists, so a failed encoding does not lose the
            // sound.
            if (sharedInstance().convertWAVToAMR(recordPath, amrPath)) {
                FileManager::removeItem(recordPath);
            } else {
                // Nothing is sent for a recording that did not encode; its WAV stays.
                amrPath.clear();
                error = IMDeviceError::withKey(IMDeviceError::InitFailed, "error.initRecorderFail");
            }
        }
        // The completion and the session state belong to the main loop, so both wait for it. With
        // an error the path is empty and the length 0, whatever was measured. The session is let
        // go after the completion has run.
        platform::RunLoop::main().post([completion, amrPath, seconds, error, reported = !recordPath.empty()] {
            if (reported)
                completion(amrPath, error ? 0 : seconds, error);
            sharedInstance().setupAudioSessionCategoryIsActive(kCategoryDefault, false);
        });
    });
}

// A recording under a second keeps running for one more second, so that a quick tap still
// releases the microphone cleanly; then it stops and is thrown away.
void IMCDDeviceManager::stopTooShortRecordingLater()
{
    // Weak, so that the wait does not keep a cancelled recorder alive.
    std::weak_ptr<platform::AudioRecorder> meant = IMAudioRecorderUtil::recorder();
    platform::RunLoop::main().performAfterDelay(1.0, [meant] {
        // A recording cancelled meanwhile, or a new one, is not this one to stop.
        if (meant.expired() || IMAudioRecorderUtil::recorder() != meant.lock())
            return;
        // This completion runs on the recorder's thread once the file is whole, so the removal
        // cannot come before the last write; the session change is posted back to the main loop.
        IMAudioRecorderUtil::asyncStopRecordingWithCompletion([](const std::string& recordPath) {
            if (!recordPath.empty())
                FileManager::removeItem(recordPath);
            platform::RunLoop::main().post([] { sharedInstance().setupAudioSessionCategoryIsActive(kCategoryDefault, false); });
        });
    });
}

// The recorder is fetched before the cancel, which lets go of it, because its URL is needed
// afterwards to delete the file. The deletion follows the stop, when the recorder has finished
// with the file.
void IMCDDeviceManager::cancelCurrentRecording()
{
    auto recorder = IMAudioRecorderUtil::recorder();
    IMAudioRecorderUtil::cancelCurrentRecording();
    if (recorder)
        FileManager::removeItem(recorder->url());
    setupAudioSessionCategoryIsActive(kCategoryDefault, false);
}

bool IMCDDeviceManager::isRecording() const { return IMAudioRecorderUtil::isRecording(); }

void IMCDDeviceManager::asyncPlayingWithPathCompletion(const std::string& path, Completion completion)
{
    // A voice already playing is stopped and its completion dropped uncalled. The session then
    // stays active for playback, which spares switching it off and on between two voices.
    if (IMAudioPlayerUtil::isPlaying())
        IMAudioPlayerUtil::stopCurrentPlaying();
    else
        setupAudioSessionCategoryIsActive(kCategoryPlayback, true);
    const std::string wavPath = withExtension(path, "wav");
    // The WAV from an earlier play is used again, so a voice is decoded once; a path that is
    // itself an existing WAV skips decoding too.
    if (!FileManager::fileExists(wavPath) && !convertAMRToWAV(path, wavPath)) {
        if (completion)
            completion(IMDeviceError::withKey(IMDeviceError::NoVoiceToPlay, "error.initRecorderFail"));
        return;
    }
    IMAudioPlayerUtil::asyncPlayingWithPathCompletion(wavPath, [completion](std::optional<IMDeviceError> error) {
        // The session is let go before the caller's completion: if that completion starts the next
        // voice, its activation comes last and stands.
        sharedInstance().setupAudioSessionCategoryIsActive(kCategoryDefault, false);
        if (completion)
            completion(error);
    });
}

// Stopping drops the player's completion, which would have let go of the session, so it is done
// here.
void IMCDDeviceManager::stopPlaying()
{
    IMAudioPlayerUtil::stopCurrentPlaying();
    setupAudioSessionCategoryIsActive(kCategoryDefault, false);
}

// Pass false when recording or another voice follows at once and will set the session itself.
void IMCDDeviceManager::stopPlayingWithChangeCategory(bool change)
{
    IMAudioPlayerUtil::stopCurrentPlaying();
    if (change)
        setupAudioSessionCategoryIsActive(kCategoryDefault, false);
}

bool IMCDDeviceManager::isPlaying() const { return IMAudioPlayerUtil::isPlaying(); }

// Brings the session to a category and activity, skipping what already holds. After a recording,
// (kCategoryDefault, false) sets the ambient category and deactivates; the same call again does
// neither. The category goes first, so that an activation already happens under the new one.
std::optional<IMDeviceError> IMCDDeviceManager::setupAudioSessionCategoryIsActive(int category, bool isActive)
{
    const bool activityChanged = isActive != currActive_;
    currActive_ = isActive;
    using platform::AudioSession;
    const std::string wanted = category == kCategoryRecord     ? AudioSession::CategoryRecord
                               : category == kCategoryPlayback ? AudioSession::CategoryPlayback
                                                               : AudioSession::CategoryAmbient;
    auto& session = AudioSession::sharedInstance();
    if (wanted != currCategory_)
        session.setCategory(wanted);
    // On deactivation the option tells other apps that they may resume the sound this session
    // interrupted.
    if (activityChanged
        && !session.setActiveWithOptions(isActive, AudioSession::SetActiveOptionNotifyOthersOnDeactivation)) {
        return IMDeviceError::withKey(IMDeviceError::InitFailed, "error.initPlayerFail");
    }
    // Noted after the activation has succeeded; after a failure the next call sets the category
    // again.
    currCategory_ = wanted;
    return std::nullopt;
}

bool IMCDDeviceManager::convertAMRToWAV(const std::string& amrPath, const std::string& wavPath)
{
    if (!FileManager::fileExists(amrPath))
        return false;
    // The converter returns 0 for success.
    if (IMVoiceConverter::amrToWavWavSavePath(amrPath, wavPath) != 0) {
        // A partial WAV would pass for a decoded one at the next play.
        FileManager::removeItem(wavPath);
        return false;
    }
    // Success also requires the file to be there, as the player opens it next.
    return FileManager::fileExists(wavPath);
}

// The mirror of convertAMRToWAV. It touches no member, so the recorder's thread can run it while
// the main thread uses the manager.
bool IMCDDeviceManager::convertWAVToAMR(const std::string& wavPath, const std::string& amrPath)
{
    if (!FileManager::fileExists(wavPath))
        return false;
    if (IMVoiceConverter::wavToAmrAmrSavePath(wavPath, amrPath) != 0) {
        FileManager::removeItem(amrPath);
        return false;
    }
    return FileManager::fileExists(amrPath);
}

bool IMCDDeviceManager::isProximitySensorEnabled() const
{
    return isSupportProximitySensor_ && platform::Device::current().isProximityMonitoringEnabled();
}

bool IMCDDeviceManager::enableProximitySensor()
{
    if (!isSupportProximitySensor_)
        return false;
    platform::Device::current().setProximityMonitoringEnabled(true);
    return true;
}

bool IMCDDeviceManager::disableProximitySensor()
{
    if (!isSupportProximitySensor_)
        return false;
    platform::Device::current().setProximityMonitoringEnabled(false);
    // With monitoring off, no state change would come to clear a "close" left from before.
    isCloseToUser_ = false;
    return true;
}

void IMCDDeviceManager::sensorStateChanged(const platform::Notification&)
{
    // Stored before the listener is told, so a listener that asks the manager back sees the new
    // state.
    isCloseToUser_ = platform::Device::current().proximityState();
    if (auto listener = delegate())
        listener->proximitySensorChanged(isCloseToUser_);
}

// Returns the sound's ID, or 0 when the file gives no sound. The ID is good until the sound ends,
// when the completion disposes of it.
platform::SystemSoundID IMCDDeviceManager::playNewMessageSound()
{
    const std::string bundle = FileManager::stringByAppendingPathComponent(
        platform::Paths::bundle(), platform::Settings::get("chat_resource_bundle", "chatclient.bundle"));
    const auto sound = platform::SystemSound::createWithURL(FileManager::stringByAppendingPathComponent(bundle, "in.caf"));
    if (!sound)
        return 0;
    platform::SystemSound::addCompletion(*sound, [](platform::SystemSoundID played) { platform::SystemSound::dispose(played); });
    platform::SystemSound::play(*sound);
    return *sound;
}

void IMCDDeviceManager::playVibration()
{
    platform::SystemSound::addCompletion(platform::kSystemSoundID_Vibrate,
                                         [](platform::SystemSoundID played) { platform::SystemSound::dispose(played); });
    platform::SystemSound::play(platform::kSystemSoundID_Vibrate);
}

// False can also mean that the user has not answered yet: while the system's question is open, the
// call returns without waiting.
bool IMCDDeviceManager::emCheckMicrophoneAvailability()
{
    // An answer that comes after the return lands in a flag nobody reads any more.
    auto granted = std::make_shared<bool>(false);
    platform::AudioSession::sharedInstance().requestRecordPermission([granted](bool allowed) { *granted = allowed; });
    return *granted;
}

// The peak of the running recording as a linear level: 0 dB gives 10^0 = 1 and -20 dB gives 10^-1
// = 0.1. Without a running recorder it is 0, which the record view shows as silence.
double IMCDDeviceManager::emPeekRecorderVoiceMeter()
{
    auto recorder = IMAudioRecorderUtil::recorder();
    if (!recorder || !recorder->isRecording())
        return 0;
    // The peak read below is the one taken at this update; without it the level would stand still.
    recorder->updateMeters();
    return std::pow(10.0, 0.05 * recorder->peakPowerForChannel(0));
}

void IMCDDeviceManager::resetForTesting()
{
    IMAudioRecorderUtil::resetForTesting();
    IMAudioPlayerUtil::stopCurrentPlaying();
    auto& manager = sharedInstance();
    manager.recorderStartDate_ = manager.recorderEndDate_ = 0;
    // An empty category matches none of the session's, so the next setup sets its category anew.
    manager.currCategory_.clear();
    manager.currActive_ = false;
    manager.isCloseToUser_ = false;
    manager.delegate_.reset();
    manager.setUpProximitySensor();
}
