/*
 * Plays one voice file at a time through a single shared instance and reports its end to one
 * waiting completion. A start stores the completion, then makes the player; the end comes back
 * through the delegate methods, which clear both before calling out.
 */
#include "chat/IMAudioPlayerUtil.h"

#include "platform/foundation/FileManager.h"

#include <utility>

IMAudioPlayerUtil& IMAudioPlayerUtil::shared()
{
    // Held by a shared_ptr because weak_from_this, which sets the delegate, needs one.
    static const std::shared_ptr<IMAudioPlayerUtil> instance = std::make_shared<IMAudioPlayerUtil>();
    return *instance;
}

bool IMAudioPlayerUtil::isPlaying() { return shared().player_ != nullptr; }

// Stricter than isPlaying, which asks whether a player exists: this one must also be sounding.
std::string IMAudioPlayerUtil::playingFilePath()
{
    const auto& player = shared().player_;
    return player && player->isPlaying() ? player->url() : std::string();
}

void IMAudioPlayerUtil::asyncPlayingWithPathCompletion(const std::string& path, Completion completion)
{
    auto& self = shared();
    self.playFinish_ = std::move(completion);
    auto fail = [&self](int code, const char* key) {
        self.player_.reset();
        // The completion is taken out before it runs, so it may start the next file without its
        // own completion being wiped.
        if (auto done = std::exchange(self.playFinish_, nullptr))
            done(IMDeviceError::withKey(code, key));
    };
    if (!platform::FileManager::fileExists(path)) {
        fail(IMDeviceError::NotFound, "error.notFound");
        return;
    }
    std::string error;
    self.player_ = platform::AudioPlayer::initWithContentsOfURL(path, error);
    if (!self.player_) {
        fail(IMDeviceError::InitFailed, "error.initPlayerFail");
        return;
    }
    self.player_->setDelegate(self.weak_from_this());
    self.player_->prepareToPlay();
    self.player_->play();
}

void IMAudioPlayerUtil::stopCurrentPlaying()
{
    auto& self = shared();
    if (self.player_) {
        // Cleared before the stop, so that stopping cannot report an end.
        self.player_->setDelegate({});
        self.player_->stop();
    }
    self.player_.reset();
    self.playFinish_ = nullptr;
}

IMAudioPlayerUtil::Completion IMAudioPlayerUtil::finish()
{
    auto keep = std::move(player_);
    return std::exchange(playFinish_, nullptr);
}

void IMAudioPlayerUtil::audioPlayerDidFinishPlayingSuccessfully(platform::AudioPlayer& player, bool)
{
    // A late report from an earlier player must not end the present one.
    if (&player != player_.get())
        return;
    if (auto done = finish())
        done(std::nullopt);
}

void IMAudioPlayerUtil::audioPlayerDecodeErrorDidOccur(platform::AudioPlayer& player, const std::string&)
{
    if (&player != player_.get())
        return;
    if (auto done = finish())
        done(IMDeviceError::withKey(IMDeviceError::PlayFailed, "error.palyFail"));
}
