/*
 * Shows a video on a black full-screen overlay and takes it down at the end of the movie or on a
 * tap. addSuper puts the overlay in a shared slot and on the window, then play stores the path and
 * builds the player. Both ways of closing meet in dotap, which stops playback, empties the slot
 * and removes the view.
 */
#include "media/QXPlay.h"

#include "app/AppDelegate.h"
#include "common/QXData.h"
#include "platform/av/AudioSession.h"
#include "platform/av/MediaPlayer.h"
#include "platform/av/PlayerLayer.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Application.h"

namespace {

// Returns the slot by reference, so addSuper and dotap can fill and clear it through this call.
std::shared_ptr<QXPlay>& shared() { return platform::Application::keptUntilTearDown<QXPlay>(); }

} // namespace

QXPlay::QXPlay(platform::Rect frame) : platform::View(frame) {}

// The observer is registered under this pointer, so it is removed before the address becomes
// invalid, even if dotap never ran.
QXPlay::~QXPlay() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<QXPlay> QXPlay::current() { return shared(); }

std::shared_ptr<QXPlay> QXPlay::addSuper()
{
    auto overlay = std::make_shared<QXPlay>(platform::Screen::main().bounds());
    shared() = overlay;
    overlay->setBackgroundColor(platform::Color::blackColor());
    // Without a window the overlay is still created and returned, but it is not attached to any
    // view.
    if (auto delegate = AppDelegate::sharedAppDelegate(); delegate && delegate->window())
        delegate->window()->addSubview(overlay);
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    // The overlay holds the recognizer, so a strong capture here could form a cycle that keeps
    // both alive.
    tap->addTarget(overlay.get(), [weak = std::weak_ptr<QXPlay>(overlay)](platform::GestureRecognizer& recognizer) {
        if (auto view = weak.lock())
            view->dotap(&recognizer);
    });
    overlay->addGestureRecognizer(tap);
    overlay->isJiaZ_ = true;
    return overlay;
}

void QXPlay::play(const std::string& path)
{
    auto& session = platform::AudioSession::sharedInstance();
    session.setActive(true);
    session.setCategory(platform::AudioSession::CategorySoloAmbient);
    // Must be set before setupPlayer, which builds the file URL from it.
    url_ = path;
    setupPlayer();
}

void QXPlay::setupPlayer()
{
    item_ = platform::MediaPlayerItem::playerItemWithURL("file://" + url_);
    player_ = platform::MediaPlayer::playerWithPlayerItem(item_);
    playerLayer_ = platform::PlayerLayer::playerLayerWithPlayer(player_);
    playerLayer_->frame = platform::Screen::main().bounds();
    playerLayer_->videoGravity = platform::VideoGravity::ResizeAspect;
    layer().addSublayer(playerLayer_);
    player_->play();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::MediaPlayerItem::didPlayToEndTimeNotification,
        [weak = std::weak_ptr<QXPlay>(std::static_pointer_cast<QXPlay>(shared_from_this()))](const platform::Notification& n) {
            if (auto view = weak.lock())
                view->runLoopTheMovie(n);
        });
}

// Only the end of this overlay's own video closes it; another player's end is not ours.
void QXPlay::runLoopTheMovie(const platform::Notification& notification)
{
    // The pointer form of any_cast yields null when the notification carries another type, where
    // the reference form would throw.
    const auto* item = std::any_cast<std::shared_ptr<platform::MediaPlayerItem>>(&notification.object);
    if (item && *item && *item == item_)
        dotap();
}

void QXPlay::dotap(platform::GestureRecognizer*)
{
    // Clearing the slot and leaving the superview can drop the last owners, so this reference
    // keeps the object alive until the method returns.
    auto keep = std::static_pointer_cast<QXPlay>(shared_from_this());
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (player_)
        player_->pause();
    if (audioPlayer_)
        audioPlayer_->pause();
    player_.reset();
    audioPlayer_.reset();
    isJiaZ_ = false;
    // The slot may already belong to a newer overlay, which closing this one must not clear.
    if (shared() == keep)
        shared().reset();
    removeFromSuperview();
}

// Takes the last component of url_ and reads the file that QXData gives for that name, so play
// must have set url_ first. An unreadable file becomes empty data, and if no player can be made
// from the data the error is logged and audioPlayer_ stays null. Otherwise the sound loops until
// dotap pauses it.
void QXPlay::setupAudio()
{
    const std::string path = QXData::fileVideoPath(platform::FileManager::lastPathComponent(url_));
    const std::string bytes = platform::FileManager::readFile(path).value_or(std::string());
    std::string error;
    audioPlayer_ = platform::AudioPlayer::initWithData(bytes, error);
    if (!audioPlayer_) {
        platform::log("初始化播放器过程发生错误,错误信息:" + error);
        return;
    }
    audioPlayer_->setNumberOfLoops(-1);
    audioPlayer_->setDelegate(std::static_pointer_cast<QXPlay>(shared_from_this()));
    audioPlayer_->prepareToPlay();
    audioPlayer_->play();
}
