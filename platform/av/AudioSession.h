#pragma once

#include <string>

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

    void resetForTesting();

private:
    AudioSession() = default;

    bool active_ = false;
    std::string category_ = CategorySoloAmbient;
};

} // namespace platform
