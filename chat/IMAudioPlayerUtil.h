#pragma once

#include "chat/IMDeviceError.h"
#include "platform/av/AudioPlayer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Owns the one platform player of the chat's voice messages. The player exists from a
// successful start until its end, a decoding error or a stop; the completion waiting for it is
// called at most once. Main thread only.
class IMAudioPlayerUtil : public platform::AudioPlayerDelegate, public std::enable_shared_from_this<IMAudioPlayerUtil> {
public:
    using Completion = std::function<void(std::optional<IMDeviceError>)>;

    static bool isPlaying();
    // The file while it plays; empty otherwise.
    static std::string playingFilePath();
    // Plays the file; the completion gets nothing at its end, 1037 "error.palyFail" on a decoding
    // error, 1010 for a missing file and 1035 "error.initPlayerFail" for a file no player takes.
    static void asyncPlayingWithPathCompletion(const std::string& path, Completion completion);
    // Stops and lets go of the player; its completion is dropped without a call.
    static void stopCurrentPlaying();

    void audioPlayerDidFinishPlayingSuccessfully(platform::AudioPlayer& player, bool flag) override;
    void audioPlayerDecodeErrorDidOccur(platform::AudioPlayer& player, const std::string& error) override;

private:
    static IMAudioPlayerUtil& shared();
    // Lets go of the player and hands over the waiting completion.
    Completion finish();

    std::shared_ptr<platform::AudioPlayer> player_;
    Completion playFinish_;
};
