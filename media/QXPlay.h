#pragma once

#include "platform/av/AudioPlayer.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class GestureRecognizer;
class MediaPlayer;
class MediaPlayerItem;
class PlayerLayer;
struct Notification;
}

// A full-screen preview of a video file from the device, over everything on the window: it
// plays the file once and closes at its end or at the first tap. Callers take addSuper() and
// then play() the path.
class QXPlay : public platform::View, public platform::AudioPlayerDelegate {
public:
    static std::shared_ptr<QXPlay> addSuper();
    // The overlay on screen now, if any.
    static std::shared_ptr<QXPlay> current();
    explicit QXPlay(platform::Rect frame);
    ~QXPlay() override;

    void play(const std::string& path);
    void dotap(platform::GestureRecognizer* recognizer = nullptr);
    void runLoopTheMovie(const platform::Notification& notification);
    void setupPlayer();
    // Loops the cached copy of the file as sound; nothing in the app starts it.
    void setupAudio();

    const std::string& url() const { return url_; }
    bool isJiaZ() const { return isJiaZ_; }
    const std::shared_ptr<platform::MediaPlayer>& player() const { return player_; }
    const std::shared_ptr<platform::AudioPlayer>& audioPlayer() const { return audioPlayer_; }
    const std::shared_ptr<platform::PlayerLayer>& playerLayer() const { return playerLayer_; }

    std::string typeName() const override { return "QXPlay"; }

private:
    std::string url_;
    std::shared_ptr<platform::MediaPlayer> player_;
    std::shared_ptr<platform::MediaPlayerItem> item_;
    std::shared_ptr<platform::PlayerLayer> playerLayer_;
    std::shared_ptr<platform::AudioPlayer> audioPlayer_;
    bool isJiaZ_ = false;
};
