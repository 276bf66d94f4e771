/*
 * Ties a PlaybackEngine to a player view and a weakly held delegate. createPlayer() must come
 * first, as registerVodPlayback() refuses without a view; registering then loads the signed
 * address, and the engine's callbacks start playback, update the view and pass events to the
 * delegate. Button presses and device turns come back through handlers that hold the controller
 * weakly. destroyPlayer() undoes all this but keeps the engine, so a player can be created again
 * on the same controller.
 */
#include "platform/services/VideoCloudPlayerController.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLQuery.h"
#include "platform/services/PlayerMessageLabel.h"
#include "platform/services/VideoCloudPlayerDelegate.h"
#include "platform/services/VideoCloudPlayerView.h"
#include "platform/services/VideoUploadClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewController.h"

namespace platform {

std::shared_ptr<VideoCloudPlayerController> VideoCloudPlayerController::create()
{
    auto controller = std::shared_ptr<VideoCloudPlayerController>(new VideoCloudPlayerController);
    // The engine takes the controller as its listener, which needs an existing shared_ptr, so it
    // can't be made in the constructor. Other methods use engine_ without a null check and rely on
    // this step.
    controller->engine_ = PlaybackEngine::create(controller);
    return controller;
}

VideoCloudPlayerController::~VideoCloudPlayerController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    engine_->unload();
}

std::string VideoCloudPlayerController::playUrl(const std::string& userId, const std::string& videoUnique)
{
    // The cloud plays an account's video on an address signed with the account's key only.
    const std::string sign = sha1Hex(userId + "\n" + videoUnique + "\n" + Settings::get("video_cloud_upload_key"));
    // The signature covers the raw video id, while the path carries the escaped one, so it has to
    // be checked against the unescaped id. The line breaks between the signed parts keep "ab" with
    // "c" distinct from "a" with "bc".
    return VideoUploadClient::baseUrl() + "/vod/media/" + percentEscape(videoUnique) + "?" +
           buildQuery({{"userid", userId}, {"sign", sign}});
}

std::shared_ptr<View> VideoCloudPlayerController::createPlayer(ViewController& owner, Rect frame)
{
    // Ends any earlier player first, so its view leaves the screen and the orientation observer is
    // not registered twice.
    destroyPlayer();
    view_ = std::make_shared<VideoCloudPlayerView>(frame, engine_);
    // The settings are copied into the view here; changing them later has no effect on it until
    // the next createPlayer().
    view_->setLoadingLogo(loadingLogo_);
    view_->setBackButtonHidden(hidesBackButton_);
    view_->setTitleHidden(hidesMediaTitle_);
    // The controller owns the view and the view's buttons keep these handlers, so a strong pointer
    // here would form a cycle and neither would be freed.
    std::weak_ptr<VideoCloudPlayerController> weak = weak_from_this();
    view_->playButton()->addTarget(this, [weak](Control&) {
        if (auto controller = weak.lock())
            controller->playOrPause();
    }, TouchUpInside);
    view_->backButton()->addTarget(this, [weak](Control&) {
        if (auto controller = weak.lock(); controller && controller->delegate())
            controller->delegate()->videoCloudPlayerBackButtonClicked(*controller);
    }, TouchUpInside);
    NotificationCenter::defaultCenter().addObserver(this, Device::orientationDidChangeNotification, [weak](const Notification&) {
        if (auto controller = weak.lock())
            controller->followDevice();
    });
    return view_;
}

bool VideoCloudPlayerController::registerVodPlayback(const std::string& userId, const std::string& videoUnique)
{
    if (!view_)
        return false;
    videoUnique_ = videoUnique;
    view_->setTitle(videoUnique);
    // When both ids are empty the missing account is the one reported, -2001. The result is still
    // true, because false means only that there is no player; the failure itself goes through
    // fail().
    if (userId.empty() || videoUnique.empty()) {
        // Stops the previous video, which would otherwise play on behind the failure message.
        engine_->unload();
        fail(userId.empty() ? MissingAccount : MissingVideo);
        return true;
    }
    // An empty message replaces the text an earlier failure may have left on the view.
    view_->showMessage({});
    view_->showLoading();
    engine_->load(playUrl(userId, videoUnique));
    report(VideoCloudPlayerEvent::Loading, 0);
    return true;
}

void VideoCloudPlayerController::destroyPlayer()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    engine_->unload();
    if (view_) {
        // Full screen has to be left while the view still exists, because turn_ works on it. The
        // delegate gets no full-screen change from here.
        if (fullScreen_)
            turn_.leave(*view_);
        view_->removeFromSuperview();
        view_.reset();
    }
    fullScreen_ = false;
}

bool VideoCloudPlayerController::isPlaying() const { return engine_->isRunning(); }

void VideoCloudPlayerController::playOrPause()
{
    // Presses before the engine is ready are ignored; playbackReady() starts the video by itself.
    if (!engine_->isReady() || !view_)
        return;
    if (engine_->isRunning()) {
        engine_->pause();
        report(VideoCloudPlayerEvent::Paused, 0);
    } else {
        engine_->play();
        report(VideoCloudPlayerEvent::Resumed, 0);
    }
    // The button follows what the engine reports after the call, not what was asked of it.
    view_->showPlaying(engine_->isRunning());
}

void VideoCloudPlayerController::report(VideoCloudPlayerEvent event, int code)
{
    if (auto d = delegate())
        d->videoCloudPlayerEvent(*this, event, code);
}

void VideoCloudPlayerController::fail(int code)
{
    if (view_) {
        // Without a delegate messages are shown. A delegate that declines them gets an empty text
        // on the view, but the Failed event below is still reported.
        const bool messages = !delegate() || delegate()->videoCloudPlayerShouldShowMessages(*this);
        view_->showMessage(messages ? PlayerMessageLabel::failureText(code) : std::string());
    }
    report(VideoCloudPlayerEvent::Failed, code);
}

void VideoCloudPlayerController::followDevice()
{
    if (!rotatesByGravity_ || !view_)
        return;
    const DeviceOrientation orientation = Device::current().orientation();
    // Landscape turns full screen on and Portrait turns it off; any other orientation keeps the
    // current state, so a player in full screen stays there.
    const bool full = Device::isLandscape(orientation) ? true : orientation == DeviceOrientation::Portrait ? false : fullScreen_;
    // Turning from one landscape side to the other changes nothing, so the delegate isn't told
    // again.
    if (full == fullScreen_)
        return;
    // Set before the turn and the delegate call, so isFullScreen() and isStatusBarHidden() already
    // give the new answer when asked from there.
    fullScreen_ = full;
    if (full)
        turn_.enter(*view_);
    else
        turn_.leave(*view_);
    if (auto d = delegate())
        d->videoCloudPlayerFullScreenChanged(*this, full);
}

void VideoCloudPlayerController::playbackReady()
{
    // If the player was destroyed while the video was loading, a late ready must not start
    // playback with no view.
    if (!view_)
        return;
    engine_->play();
    view_->showPlaying(true);
    view_->showTime(0, engine_->duration());
    report(VideoCloudPlayerEvent::Started, 0);
}

void VideoCloudPlayerController::playbackFailed(int code) { fail(code); }

void VideoCloudPlayerController::playbackTime(int64_t second)
{
    if (view_)
        view_->showTime(second, engine_->duration());
    // The delegate hears the time even when there is no view to show it, with the id last
    // registered.
    if (auto d = delegate())
        d->videoCloudPlayerTitleAndPlayTime(*this, videoUnique_, second);
}

void VideoCloudPlayerController::playbackEnded()
{
    if (view_)
        view_->showPlaying(false);
    report(VideoCloudPlayerEvent::Ended, 0);
}

} // namespace platform
