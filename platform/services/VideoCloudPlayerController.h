#pragma once

#include "platform/av/PlaybackEngine.h"
#include "platform/services/VideoCloudPlayerDelegate.h"
#include "platform/ui/FullScreenTurn.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace platform {

class Image;
class VideoCloudPlayerView;
class View;
class ViewController;

// The lesson video cloud's VOD player: a screen creates the player over a frame, registers a
// video by the cloud account's id and the video's unique id, and the player fetches what the
// cloud holds under that id from the cloud's address (VideoUploadClient::baseUrl()) and plays
// it by itself; destroying it ends playback. With the gravity setting on, turning the device
// takes the player to full screen and back, where the status bar hides if the settings say so.
// Main thread only.
class VideoCloudPlayerController : public PlaybackEngineListener, public std::enable_shared_from_this<VideoCloudPlayerController> {
public:
    enum Error : int {
        MissingAccount = -2001, // no account id: the build's setting is empty
        MissingVideo = -2002,   // no video id
    };

    static std::shared_ptr<VideoCloudPlayerController> create();
    ~VideoCloudPlayerController() override;

    // Settings, before the player is created.
    bool hidesStatusBarInFullScreen() const { return hidesStatusBarInFullScreen_; }
    void setHidesStatusBarInFullScreen(bool hides) { hidesStatusBarInFullScreen_ = hides; }
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides) { hidesBackButton_ = hides; }
    bool hidesMediaTitle() const { return hidesMediaTitle_; }
    void setHidesMediaTitle(bool hides) { hidesMediaTitle_ = hides; }
    bool isDownloadEnabled() const { return downloadEnabled_; }
    void setDownloadEnabled(bool enabled) { downloadEnabled_ = enabled; }
    bool rotatesByGravity() const { return rotatesByGravity_; }
    void setRotatesByGravity(bool rotates) { rotatesByGravity_ = rotates; }
    std::shared_ptr<VideoCloudPlayerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<VideoCloudPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<Image>& loadingLogo() const { return loadingLogo_; }
    void setLoadingLogo(std::shared_ptr<Image> logo) { loadingLogo_ = std::move(logo); }

    // The player's view for the owner's screen; the owner adds it.
    std::shared_ptr<View> createPlayer(ViewController& owner, Rect frame);
    // Starts playing the account's video. Without an account or a video id the player reports
    // a failure and plays nothing. False when no player has been created.
    bool registerVodPlayback(const std::string& userId, const std::string& videoUnique);
    // Ends playback and takes the view away.
    void destroyPlayer();

    bool isStatusBarHidden() const { return fullScreen_ && hidesStatusBarInFullScreen_; }
    bool isFullScreen() const { return fullScreen_; }
    bool isPlaying() const;
    void playOrPause();
    const std::shared_ptr<VideoCloudPlayerView>& playerView() const { return view_; }
    const std::shared_ptr<PlaybackEngine>& engine() const { return engine_; }

    // Where the cloud serves an account's video: signed with the account's key, the setting
    // "video_cloud_upload_key".
    static std::string playUrl(const std::string& userId, const std::string& videoUnique);

private:
    VideoCloudPlayerController() = default;
    void report(VideoCloudPlayerEvent event, int code);
    void followDevice();
    void fail(int code);

    void playbackReady() override;
    void playbackFailed(int code) override;
    void playbackTime(int64_t second) override;
    void playbackEnded() override;

    bool hidesStatusBarInFullScreen_ = false;
    bool hidesBackButton_ = false;
    bool hidesMediaTitle_ = false;
    bool downloadEnabled_ = true;
    bool rotatesByGravity_ = false;
    std::weak_ptr<VideoCloudPlayerDelegate> delegate_;
    std::shared_ptr<Image> loadingLogo_;

    std::shared_ptr<PlaybackEngine> engine_;
    std::shared_ptr<VideoCloudPlayerView> view_;
    std::string videoUnique_;
    bool fullScreen_ = false;
    FullScreenTurn turn_;
};

} // namespace platform
