#pragma once

#include <cstdint>
#include <string>

namespace platform {

class VideoCloudPlayerController;

// What the lesson cloud's player tells its screen as it plays.
enum class VideoCloudPlayerEvent {
    Loading,  // registration accepted, the video is on its way
    Started,  // the video plays
    Paused,
    Resumed,
    Ended,
    Failed,   // the code says why (a VideoCloudPlayerController::Error or a PlaybackEngine::Error)
};

// Every callback is optional.
class VideoCloudPlayerDelegate {
public:
    virtual ~VideoCloudPlayerDelegate() = default;

    virtual void videoCloudPlayerFullScreenChanged(VideoCloudPlayerController& player, bool fullScreen) {}
    virtual void videoCloudPlayerBackButtonClicked(VideoCloudPlayerController& player) {}
    // The video's title and the second it plays at, every second.
    virtual void videoCloudPlayerTitleAndPlayTime(VideoCloudPlayerController& player, const std::string& title,
                                                  int64_t second)
    {
    }
    virtual void videoCloudPlayerEvent(VideoCloudPlayerController& player, VideoCloudPlayerEvent event, int code) {}
    // Whether the player may show its own messages (loading, failure) over the picture.
    virtual bool videoCloudPlayerShouldShowMessages(VideoCloudPlayerController& player) { return true; }
};

} // namespace platform
