/*
 * Joins an item to a playback engine: calls to play and pause go down to the engine, and its
 * listener callbacks come back here. wantsToPlay_ remembers what was asked while the item still
 * loads.
 */
#include "platform/av/MediaPlayer.h"

#include "platform/foundation/NotificationCenter.h"

namespace platform {

std::shared_ptr<MediaPlayerItem> MediaPlayerItem::playerItemWithURL(std::string url)
{
    auto item = std::make_shared<MediaPlayerItem>();
    item->url_ = std::move(url);
    return item;
}

std::shared_ptr<MediaPlayer> MediaPlayer::playerWithPlayerItem(std::shared_ptr<MediaPlayerItem> item)
{
    auto player = std::shared_ptr<MediaPlayer>(new MediaPlayer);
    player->item_ = std::move(item);
    player->engine_ = PlaybackEngine::create(player);
    // Loading comes after engine_ is set; without an item the engine has nothing to load.
    if (player->item_)
        player->engine_->load(player->item_->url());
    return player;
}

MediaPlayer::~MediaPlayer() { engine_->unload(); }

void MediaPlayer::play()
{
    wantsToPlay_ = true;
    engine_->play();
}

void MediaPlayer::pause()
{
    wantsToPlay_ = false;
    engine_->pause();
}

void MediaPlayer::playbackReady()
{
    if (wantsToPlay_)
        engine_->play();
}

void MediaPlayer::playbackFailed(int code) { failed_ = true; }

void MediaPlayer::playbackEnded()
{
    // Cleared before posting, so observers already read a rate of 0.
    wantsToPlay_ = false;
    NotificationCenter::defaultCenter().post(MediaPlayerItem::didPlayToEndTimeNotification, item_);
}

} // namespace platform
