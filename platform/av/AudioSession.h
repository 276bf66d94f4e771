#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The app's one audio session: whether it is active and how its sound mixes with others'.
// Nothing here fails on this platform; the error texts stay empty. Main thread only.
class AudioSession {
public:
    static constexpr const char* CategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
    static constexpr const char* CategoryAmbient = "AVAudioSessionCategoryAmbient";
    static constexpr const char* CategoryPlayback = "AVAudioSessionCategoryPlayback";
    static constexpr const char* CategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

    static AudioSession& sharedInstance();

    bool setActive(bool active, std::string* error = nullptr);
    bool setCategory(const std::string& category, std::string* error = nullptr);
    bool isActive() const { return active_; }
    // SoloAmbient until set.
    const std::string& category() const { return category_; }

    // Calls: the sound goes to the loudspeaker while overridden, else the receiver.
    enum class PortOverride { None, Speaker };
    bool overrideOutputAudioPort(PortOverride port, std::string* error = nullptr);
    PortOverride portOverride() const { return portOverride_; }

    // The microphone permission. A decided answer comes at once, inside the call; while the
    // user is still being asked it comes when setRecordPermission decides.
    enum class RecordPermission { Undetermined, Denied, Granted };
    void requestRecordPermission(std::function<void(bool granted)> response);
    RecordPermission recordPermission() const { return recordPermission_; }
    // The user's answer (tests).
    void setRecordPermission(RecordPermission permission);

    void resetForTesting();

private:
    AudioSession() = default;

    bool active_ = false;
    std::string category_ = CategorySoloAmbient;
    PortOverride portOverride_ = PortOverride::None;
    RecordPermission recordPermission_ = RecordPermission::Granted;
    std::vector<std::function<void(bool)>> pendingPermissionAnswers_;
};

} // namespace platform
