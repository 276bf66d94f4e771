/*
 * Shows one movie full screen by tying a player, its layer and a closing button to the life of the
 * view. Preparing makes the player, loading the view adds the layer and button, and appearing
 * starts playback. The end of the movie and the button both lead to the same dismissal.
 */
#include "platform/av/MoviePlayerViewController.h"

#include "platform/av/MediaPlayer.h"
#include "platform/av/PlayerLayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"

#include <any>

namespace platform {

std::shared_ptr<MoviePlayerViewController> MoviePlayerViewController::initWithContentURL(std::string url)
{
    auto controller = std::make_shared<MoviePlayerViewController>();
    controller->url_ = std::move(url);
    controller->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    return controller;
}

// The observer is registered under this pointer, so it has to go before the object does.
MoviePlayerViewController::~MoviePlayerViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

void MoviePlayerViewController::prepareToPlay()
{
    // Loading the view calls this again after an early call; the player already loading is kept,
    // and the observer is added only once.
    if (player_)
        return;
    item_ = MediaPlayerItem::playerItemWithURL(url_);
    player_ = MediaPlayer::playerWithPlayerItem(item_);
    // The stored handler holds the controller weakly; a strong pointer would keep it alive, and
    // the destructor that removes the handler would not run. shared_from_this also needs the
    // controller to be owned by a shared_ptr already.
    std::weak_ptr<MoviePlayerViewController> weakSelf = std::static_pointer_cast<MoviePlayerViewController>(shared_from_this());
    // Only this player's own item ends it; other players post the same name.
    NotificationCenter::defaultCenter().addObserver(this, MediaPlayerItem::didPlayToEndTimeNotification,
                                                    [weakSelf](const Notification& notification) {
                                                        auto self = weakSelf.lock();
                                                        // The pointer form of any_cast gives null for an
                                                        // object of another type instead of throwing.
                                                        const auto* item = std::any_cast<std::shared_ptr<MediaPlayerItem>>(&notification.object);
                                                        if (self && item && *item == self->item_)
                                                            self->close();
                                                    });
}

void MoviePlayerViewController::viewDidLoad()
{
    // The layer below needs player_, which this makes unless it was prepared earlier.
    prepareToPlay();
    const Rect bounds = view()->bounds();
    view()->setBackgroundColor(Color::blackColor());
    playerLayer_ = PlayerLayer::playerLayerWithPlayer(player_);
    playerLayer_->frame = bounds;
    playerLayer_->videoGravity = VideoGravity::ResizeAspect;
    view()->layer().addSublayer(playerLayer_);

    doneButton_ = std::make_shared<Button>(Rect(8, 20, 60, 44));
    doneButton_->setTitle("完成");
    doneButton_->setTitleColor(Color::whiteColor());
    doneButton_->titleLabel()->setFont(Font::boldSystemFont(16));
    std::weak_ptr<MoviePlayerViewController> weakSelf = std::static_pointer_cast<MoviePlayerViewController>(shared_from_this());
    doneButton_->addTarget(this, [weakSelf](Control&) {
        if (auto self = weakSelf.lock())
            self->close();
    }, TouchUpInside);
    view()->addSubview(doneButton_);
}

void MoviePlayerViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (player_)
        player_->play();
}

void MoviePlayerViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (player_)
        player_->pause();
}

void MoviePlayerViewController::close()
{
    // Without a presenter there is nothing to dismiss, so the call does nothing.
    if (presentingViewController())
        dismissViewControllerAnimated(true);
}

} // namespace platform
