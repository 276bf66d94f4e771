#pragma once

namespace platform {

// The system music player, as far as the app uses it: its volume, from 0 to 1.
class MusicPlayer {
public:
    static MusicPlayer& applicationMusicPlayer();

    float volume() const { return volume_; }
    // Kept within 0 and 1.
    void setVolume(float volume);

    // Back to half volume.
    void resetForTesting() { volume_ = 0.5f; }

private:
    MusicPlayer() = default;

    float volume_ = 0.5f;
};

} // namespace platform
