/*
 * Plays a sound file by the clock: a timer on the main loop marks the end, while the installed
 * AudioOutput, if there is one, makes the sound. ending_ holds that timer and doubles as the
 * playing flag; while it is set, the position is worked out from the start time. play(), pause()
 * and reachedEnd() must therefore keep the timer, position_ and the output in step.
 */
#include "platform/av/AudioPlayer.h"

#include "platform/av/AudioOutput.h"
#include "platform/av/MediaProbe.h"
#include "platform/av/MovieReader.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>

#include <unistd.h>

namespace platform {

std::shared_ptr<AudioPlayer> AudioPlayer::initWithContentsOfURL(const std::string& pathOrFileURL, std::string& error)
{
    const std::string path = FileManager::pathOfFileURL(pathOrFileURL);
    if (!FileManager::fileExists(path)) {
        error = "no such file";
        return nullptr;
    }
    return measured(path, false, error);
}

std::shared_ptr<AudioPlayer> AudioPlayer::initWithData(const std::string& bytes, std::string& error)
{
    static unsigned counter = 0;
    const std::string folder = FileManager::stringByAppendingPathComponent(Paths::caches(), "PlaybackTemp");
    FileManager::createDirectory(folder);
    // The process id and counter keep two players, or two running copies of the app, from sharing
    // a file.
    const std::string path = FileManager::stringByAppendingPathComponent(
        folder, "sound-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    if (bytes.empty() || !FileManager::writeFile(path, bytes)) {
        error = bytes.empty() ? "no data" : "cannot keep the data";
        return nullptr;
    }
    return measured(path, true, error);
}

// The real length is what decodes: the whole sound is read once, which a voice message or a
// movie's sound allows. A movie without sound plays silent for its length.
std::shared_ptr<AudioPlayer> AudioPlayer::measured(const std::string& path, bool ownsFile, std::string& error)
{
    double seconds = 0;
    std::string decodeError;
    if (auto reader = av::MovieReader::open(path, av::MovieReader::Track::Audio, error)) {
        // Sound that breaks off partway still plays for the length decoded; the error is kept and
        // told to the delegate at the end.
        if (!reader->measureSound(seconds, decodeError) && seconds <= 0)
            error = decodeError;
    } else if (auto info = av::probeMedia(path, error); info && info->complete && !info->oversized) {
        seconds = info->duration;
    }
    if (seconds <= 0) {
        if (error.empty())
            error = "no sound in the file";
        // No player exists yet to delete the file in its destructor, so it goes here.
        if (ownsFile)
            FileManager::removeItem(path);
        return nullptr;
    }
    auto player = std::shared_ptr<AudioPlayer>(new AudioPlayer);
    player->path_ = path;
    player->ownsFile_ = ownsFile;
    player->duration_ = seconds;
    player->decodeError_ = decodeError;
    return player;
}

AudioPlayer::~AudioPlayer()
{
    if (ending_) {
        ending_->invalidate();
        silence();
    }
    if (ownsFile_)
        FileManager::removeItem(path_);
}

bool AudioPlayer::play()
{
    if (ending_)
        return true;
    if (position_ >= duration_)
        position_ = 0;
    startedAt_ = RunLoop::main().uptime();
    // The timer holds the player weakly, so a pending end does not keep a dropped player alive.
    ending_ = RunLoop::main().performAfterDelay(duration_ - position_, [weak = weak_from_this()] {
        if (auto player = weak.lock())
            player->reachedEnd();
    });
    if (!soundId_)
        soundId_ = AudioOutput::nextSoundId();
    if (auto output = AudioOutput::current())
        output->play(soundId_, path_, position_);
    return true;
}

void AudioPlayer::pause()
{
    if (!ending_)
        return;
    // Must come before the timer is cleared, since currentTime() then returns the old position_.
    position_ = currentTime();
    ending_->invalidate();
    ending_.reset();
    silence();
}

void AudioPlayer::stop() { pause(); }

double AudioPlayer::currentTime() const
{
    if (!ending_)
        return position_;
    // Started from 3 s at uptime 100, the player stands at 7.5 s at uptime 104.5; a late timer
    // cannot push it past the end.
    return std::min(duration_, position_ + RunLoop::main().uptime() - startedAt_);
}

void AudioPlayer::silence()
{
    if (auto output = AudioOutput::current())
        output->stop(soundId_);
}

void AudioPlayer::reachedEnd()
{
    // Keeps the player alive if the delegate drops its last reference while being told.
    auto keep = shared_from_this();
    ending_.reset();
    // Standing at the end is what makes the next play() begin again from zero.
    position_ = duration_;
    silence();
    if (!decodeError_.empty()) {
        if (auto delegate = delegate_.lock())
            delegate->audioPlayerDecodeErrorDidOccur(*this, decodeError_);
        return;
    }
    ++played_;
    // With loops_ at 2 the sound plays three times: counts 1 and 2 start it again, 3 finishes. A
    // negative value repeats until stopped.
    if (loops_ < 0 || played_ <= loops_) {
        play();
        return;
    }
    played_ = 0;
    if (auto delegate = delegate_.lock())
        delegate->audioPlayerDidFinishPlayingSuccessfully(*this, true);
}

} // namespace platform
