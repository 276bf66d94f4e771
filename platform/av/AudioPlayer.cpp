#include "platform/av/AudioPlayer.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"

#include <unistd.h>

namespace platform {

std::shared_ptr<AudioPlayer> AudioPlayer::initWithData(const std::string& bytes, std::string& error)
{
    static unsigned counter = 0;
    const std::string folder = FileManager::stringByAppendingPathComponent(Paths::caches(), "PlaybackTemp");
    FileManager::createDirectory(folder);
    const std::string path = FileManager::stringByAppendingPathComponent(
        folder, "sound-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    if (bytes.empty() || !FileManager::writeFile(path, bytes)) {
        error = bytes.empty() ? "no data" : "cannot keep the data";
        return nullptr;
    }
    const auto info = av::probeMedia(path, error);
    if (!info || !info->complete || info->duration <= 0) {
        FileManager::removeItem(path);
        if (info)
            error = "no whole sound in the data";
        return nullptr;
    }
    auto player = std::shared_ptr<AudioPlayer>(new AudioPlayer);
    player->path_ = path;
    player->duration_ = info->duration;
    player->engine_ = PlaybackEngine::create(player);
    player->engine_->load(path);
    return player;
}

AudioPlayer::~AudioPlayer()
{
    engine_->unload();
    FileManager::removeItem(path_);
}

bool AudioPlayer::play()
{
    playing_ = true;
    engine_->play();
    return true;
}

void AudioPlayer::pause()
{
    playing_ = false;
    engine_->pause();
}

void AudioPlayer::playbackReady()
{
    if (playing_)
        engine_->play();
}

void AudioPlayer::playbackEnded()
{
    ++played_;
    if (loops_ < 0 || played_ <= loops_) {
        engine_->seek(0);
        engine_->play();
        return;
    }
    playing_ = false;
    if (auto delegate = delegate_.lock())
        delegate->audioPlayerDidFinishPlayingSuccessfully(*this, true);
}

} // namespace platform
