/*
 * Holds the app's one player, created on first use, and keeps its volume within range.
 */
#include "platform/av/MusicPlayer.h"

#include <algorithm>

namespace platform {

MusicPlayer& MusicPlayer::applicationMusicPlayer()
{
    static MusicPlayer player;
    return player;
}

void MusicPlayer::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

} // namespace platform
