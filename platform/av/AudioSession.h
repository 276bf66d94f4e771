#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The app's one audio session: whether it is active, how its sound mixes with others', and the
// user's answer on the microphone. Activation fails while the system refuses it (a call holds
// the audio: tests say so). The microphone permission is the capture devices' audio
// authorization (av::CaptureAuthorization): asked while undetermined, the answer waits for the
// user. Main thread only.
class AudioSession {
public:
    static constexpr const char* CategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
    static constexpr const char* CategoryAmbient = "AVAudioSessionCategoryAmbient";
    static constexpr const char* CategoryPlayback = "AVAudioSessionCategoryPlayback";
    static constexpr const char* CategoryRecord = "AVAudioSessionCategoryRecord";
    static constexpr const char* CategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";
    // On deactivation: other apps are told they may play again.
    static constexpr unsigned SetActiveOptionNotifyOthersOnDeactivation = 1;

    enum class RecordPermission { Undetermined, Denied, Granted };

    static AudioSession& sharedInstance();

    // False, with the reason, when activation is refused; the session then stays as it was.
    bool setActive(bool active, std::string* error = nullptr);
    bool setActiveWithOptions(bool active, unsigned options, std::string* error = nullptr);
    bool setCategory(const std::string& category, std::string* error = nullptr);
    bool isActive() const { return active_; }
    // SoloAmbient until set.
    const std::string& category() const { return category_; }
    // The options of the last deactivation.
    unsigned lastDeactivationOptions() const { return lastDeactivationOptions_; }

    RecordPermission recordPermission() const;
    // When the user has answered before, the answer comes at once, within the call; else the
    // prompt shows and the answer comes on the main loop once they give it.
    void requestRecordPermission(std::function<void(bool granted)> response);
    // Requests waiting for the user's answer.
    size_t pendingRecordPermissionRequests() const { return pending_.size(); }

    // The user answers the microphone prompt: every waiting request gets the answer.
    void answerRecordPermission(bool granted);
    // While the reason is not empty, activation fails with it (another app's call holds the audio).
    void setActivationRefusal(std::string reason) { refusal_ = std::move(reason); }

    // Calls: the sound goes to the loudspeaker while overridden, else the receiver.
    enum class PortOverride { None, Speaker };
    bool overrideOutputAudioPort(PortOverride port, std::string* error = nullptr);
    PortOverride portOverride() const { return portOverride_; }

    void resetForTesting();

private:
    AudioSession() = default;

    bool active_ = false;
    std::string category_ = CategorySoloAmbient;
    unsigned lastDeactivationOptions_ = 0;
    std::string refusal_;
    std::vector<std::function<void(bool)>> pending_;
    PortOverride portOverride_ = PortOverride::None;
};

} // namespace platform
