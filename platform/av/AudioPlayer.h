#pragma once

#include "platform/av/PlaybackEngine.h"

#include <memory>
#include <string>

namespace platform {

class AudioPlayer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlayingSuccessfully(AudioPlayer& player, bool flag) {}
};

// Plays a sound held in memory on the main loop's clock, its real length, repeating as many
// times as asked (−1: without end). Main thread only.
class AudioPlayer : public PlaybackEngineListener, public std::enable_shared_from_this<AudioPlayer> {
public:
    // Null with the reason in error when the bytes hold no sound FFmpeg can read.
    static std::shared_ptr<AudioPlayer> initWithData(const std::string& bytes, std::string& error);
    ~AudioPlayer() override;

    int numberOfLoops() const { return loops_; }
    void setNumberOfLoops(int loops) { loops_ = loops; }
    void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
    double duration() const { return duration_; }

    bool prepareToPlay() { return true; }
    bool play();
    void pause();
    bool isPlaying() const { return playing_; }

private:
    AudioPlayer() = default;
    void playbackReady() override;
    void playbackEnded() override;

    std::string path_;
    double duration_ = 0;
    std::shared_ptr<PlaybackEngine> engine_;
    std::weak_ptr<AudioPlayerDelegate> delegate_;
    int loops_ = 0;
    int played_ = 0;
    bool playing_ = false;
};

} // namespace platform
