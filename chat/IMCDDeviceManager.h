#pragma once

#include "chat/IMCDDeviceManagerDelegate.h"
#include "chat/IMDeviceError.h"
#include "platform/av/SystemSound.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
struct Notification;
}

// The chat's audio devices, one shared instance, main thread only:
// - Media: voice messages recorded as WAV into <home>/Library/appdata/chatbuffer and sent as AMR,
//   played back from a WAV decoded beside the voice file once and kept; the audio category
//   switched between recording (2), playback (1) and the quiet default (0).
// - ProximitySensor: whether something is close to the screen, for the earpiece.
// - Remind: the new-message sound and vibration.
// - Microphone: its permission and the level of the running recording.
// Completions run on the main loop.
class IMCDDeviceManager {
public:
    using Completion = std::function<void(std::optional<IMDeviceError>)>;
    // The AMR file, its length in whole seconds, or the failure.
    using StopCompletion = std::function<void(const std::string& amrPath, int seconds, std::optional<IMDeviceError>)>;

    static IMCDDeviceManager& sharedInstance();

    // Media.
    // Records into the buffer folder under the file name, its extension made "wav": −102 while a
    // recording exists (also in the second after a too-short one), 1010 without a name, 1035
    // when the recorder cannot start.
    void asyncStartRecordingWithFileNameCompletion(const std::string& fileName, Completion completion);
    // Under a second: −100 at once, and the recorder stops a second later, its WAV deleted. Else
    // the WAV is encoded to AMR beside it (off the main loop) and deleted; an encoding that fails
    // keeps the WAV, removes the partial AMR and reports 1035. Nothing recording: −103.
    void asyncStopRecordingWithCompletion(StopCompletion completion);
    // Drops the recording and its WAV; the category returns to 0, inactive.
    void cancelCurrentRecording();
    bool isRecording() const;
    static double recordMinDuration() { return 1.0; }
    // Plays the voice file from its WAV ("wav" beside it), decoded from it first when missing:
    // −101 when there is no WAV and none decodes. A voice already playing stops without its
    // completion.
    void asyncPlayingWithPathCompletion(const std::string& path, Completion completion);
    void stopPlaying();
    void stopPlayingWithChangeCategory(bool change);
    bool isPlaying() const;
    // 2 recording, 1 playback, anything else the quiet default; 1035 "error.initPlayerFail" when
    // the session cannot be activated or deactivated.
    std::optional<IMDeviceError> setupAudioSessionCategoryIsActive(int category, bool isActive);
    // Whether the conversion wrote frames; a failed one leaves no destination file behind.
    bool convertAMRToWAV(const std::string& amrPath, const std::string& wavPath);
    bool convertWAVToAMR(const std::string& wavPath, const std::string& amrPath);

    // ProximitySensor.
    bool isProximitySensorEnabled() const;
    bool enableProximitySensor();
    bool disableProximitySensor();
    void sensorStateChanged(const platform::Notification& notification);
    bool isCloseToUser() const { return isCloseToUser_; }
    bool isSupportProximitySensor() const { return isSupportProximitySensor_; }

    // Remind.
    // The chat client's "in.caf" (from its resource bundle, the setting "chat_resource_bundle"),
    // a new system sound each time, disposed of once it has played: its id; 0 when the file is
    // missing.
    platform::SystemSoundID playNewMessageSound();
    void playVibration();

    // Microphone.
    // The permission as far as it is known when the call returns: no while the prompt waits.
    bool emCheckMicrophoneAvailability();
    // The linear peak level of the running recording, 1.0 at full scale; 0 when none runs.
    double emPeekRecorderVoiceMeter();

    std::shared_ptr<IMCDDeviceManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<IMCDDeviceManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The audio category last applied, and whether it was made active.
    const std::string& currCategory() const { return currCategory_; }
    bool currActive() const { return currActive_; }
    // The buffer folder the recordings go to.
    static std::string recordingFolder();

    // Tests: ends any recording and playback, forgets the categories and the delegate, and looks
    // at the device's sensor again, as a new manager would.
    static void resetForTesting();

private:
    IMCDDeviceManager();
    void setUpProximitySensor();
    void stopTooShortRecordingLater();

    double recorderStartDate_ = 0;
    double recorderEndDate_ = 0;
    std::string currCategory_;
    bool currActive_ = false;
    bool isSupportProximitySensor_ = false;
    bool isCloseToUser_ = false;
    std::weak_ptr<IMCDDeviceManagerDelegate> delegate_;
};
