#pragma once

#include "platform/av/PlaybackEngine.h"

#include <memory>
#include <string>

namespace platform {

// What a media player plays: a file (a path or a file URL) or an http(s) URL.
class MediaPlayerItem {
public:
    // Posted on the main loop when an item has played to its end; the notification's object is
    // the item (std::shared_ptr<MediaPlayerItem>).
    static constexpr const char* didPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";

    static std::shared_ptr<MediaPlayerItem> playerItemWithURL(std::string url);
    const std::string& url() const { return url_; }

private:
    std::string url_;
};

// Plays one item on the main loop's clock (the movie's real length): play and pause; the end
// is posted as didPlayToEndTimeNotification naming the item. An item that cannot be played
// stays silent: it never ends. Main thread only.
class MediaPlayer : public PlaybackEngineListener, public std::enable_shared_from_this<MediaPlayer> {
public:
    static std::shared_ptr<MediaPlayer> playerWithPlayerItem(std::shared_ptr<MediaPlayerItem> item);
    ~MediaPlayer() override;

    void play();
    void pause();
    // 1 while playing (or asked to play while the item loads), else 0.
    double rate() const { return wantsToPlay_ ? 1 : 0; }
    const std::shared_ptr<MediaPlayerItem>& currentItem() const { return item_; }
    int64_t currentTime() const { return engine_->currentTime(); }
    const std::shared_ptr<PlaybackEngine>& engine() const { return engine_; }
    // Failed to load the item.
    bool hasFailed() const { return failed_; }

private:
    MediaPlayer() = default;
    void playbackReady() override;
    void playbackFailed(int code) override;
    void playbackEnded() override;

    std::shared_ptr<MediaPlayerItem> item_;
    std::shared_ptr<PlaybackEngine> engine_;
    bool wantsToPlay_ = false;
    bool failed_ = false;
};

} // namespace platform
