/*
 * Plays one lesson video on the player that type_ selects, with a transparent band holding the
 * back button on top. The type and the id or URLs must be set before viewDidLoad, which reads them
 * once to build the player. Only the chosen player's pointer is filled, and the teardown tests
 * these pointers instead of the type. Leaving starts in onClick, which deactivates the audio
 * session, destroys a cloud player and dismisses the screen.
 */
#include "course/video/QXLookVideoViewController.h"

#include "media/TCPlayItem.h"
#include "media/TCPlayResItem.h"
#include "platform/av/AudioSession.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/services/PlayerCoreView.h"
#include "platform/services/VideoCloudPlayerController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <cstdio>

namespace {

// Shared by the band and the top edge of the core player; it equals the bottom of the back button,
// 20 + 44.
constexpr double kBandHeight = 64;

// The flag only switches the session on or off; the category is set in both cases.
void setSoloAmbient(bool active)
{
    auto& session = platform::AudioSession::sharedInstance();
    session.setActive(active);
    session.setCategory(platform::AudioSession::CategorySoloAmbient);
}

} // namespace

void QXLookVideoViewController::viewDidLoad()
{
    view()->setBackgroundColor(platform::Color::white(239.0 / 255, 1));
    setSoloAmbient(true);
    if (type_ == 2)
        playOnCore();
    else if (type_ == 1)
        playOnCloud();
    // Must follow the player setup: the cloud player's view fills the whole screen view and would
    // cover the back button if it were added later.
    tieNav();
}

void QXLookVideoViewController::playOnCore()
{
    view()->setBackgroundColor(platform::Color::blackColor());
    const platform::Rect b = view()->bounds();
    // Bounds of 320 x 568 give a 320 x 504 player that starts right below the band.
    playerView_ = platform::PlayerCoreView::create(platform::Rect(0, kBandHeight, b.width(), b.height() - kBandHeight));
    // shared_from_this needs a shared_ptr that already owns the screen, so this can't move into a
    // constructor. The cast gets back to this class, which implements the delegate.
    playerView_->setEngineDelegate(std::dynamic_pointer_cast<QXLookVideoViewController>(shared_from_this()));
    playerView_->setCaching(true);
    playerView_->setClearPlayCache(false);
    view()->addSubview(playerView_);

    auto resource = TCPlayResItem::create();
    resource->setName("侏罗记");
    auto add = [&](const char* type, const std::string& url) {
        auto item = TCPlayItem::create();
        item->setType(type);
        item->setUrl(url);
        resource->items().push_back(item);
    };
    // The first entry goes in unconditionally and the others only when they have a URL, so
    // positions aren't fixed: with the second URL empty, the third one lands at index 1.
    add("标清", oneUrl_);
    if (!twoUrl_.empty())
        add("高清", twoUrl_);
    if (!threeUrl_.empty())
        add("超清", threeUrl_);
    playerView_->playResource(resource, 0, 0);
}

void QXLookVideoViewController::playOnCloud()
{
    control_ = platform::VideoCloudPlayerController::create();
    control_->setHidesStatusBarInFullScreen(true);
    control_->setHidesBackButton(true);
    control_->setHidesMediaTitle(true);
    control_->setDownloadEnabled(false);
    control_->setRotatesByGravity(true);
    control_->setDelegate(std::dynamic_pointer_cast<QXLookVideoViewController>(shared_from_this()));
    control_->setLoadingLogo(platform::Image::named("qvo_logo"));
    const platform::Rect b = view()->bounds();
    lcPlayerView_ = control_->createPlayer(*this, platform::Rect(0, 0, b.width(), b.height()));
    control_->registerVodPlayback(platform::Settings::get("video_cloud_user_id"), uv_);
    view()->addSubview(lcPlayerView_);
}

void QXLookVideoViewController::tieNav()
{
    // As wide as the screen is tall, so it still spans the top when the picture turns.
    auto band = std::make_shared<platform::View>(platform::Rect(0, 0, platform::Screen::main().bounds().height(), kBandHeight));
    band->setBackgroundColor(platform::Color::clear());
    auto back = std::make_shared<platform::Button>(platform::Rect(0, 20, 44, 44));
    // onClick ignores senders with any other tag.
    back->setTag(1);
    back->setImage(platform::Image::named("07_topnavi_back_170x170_on"));
    // The button sits in the screen's own view tree, so capturing the screen strongly would keep
    // both alive.
    back->addTarget(this, [weak = std::weak_ptr<platform::ViewController>(shared_from_this())](platform::Control& sender) {
        if (auto screen = std::dynamic_pointer_cast<QXLookVideoViewController>(weak.lock()))
            screen->onClick(static_cast<platform::Button&>(sender));
    }, platform::TouchUpInside);
    band->addSubview(back);
    view()->addSubview(band);
}

void QXLookVideoViewController::onClick(platform::Button& sender)
{
    if (sender.tag() != 1)
        return;
    setSoloAmbient(false);
    // Only the cloud player is torn down here; the core player is stopped in viewWillDisappear.
    if (control_)
        control_->destroyPlayer();
    dismissViewControllerAnimated(true);
}

void QXLookVideoViewController::viewWillDisappear(bool animated)
{
    if (playerView_)
        playerView_->stop();
}

bool QXLookVideoViewController::prefersStatusBarHidden() const
{
    // control_ is null until viewDidLoad has run, so the bar stays visible when asked earlier, and
    // for type 2 throughout.
    return type_ == 1 && control_ && control_->isStatusBarHidden();
}

void QXLookVideoViewController::engineStateChanged(platform::PlayerCoreView&, int state)
{
    if (state == platform::PlayerCoreView::PausedAtLimit)
        platform::log("＝－＝－－＝－＝－＝－＝－＝限制播放时间到");
}

void QXLookVideoViewController::showTips(const std::string& message)
{
    auto alert = std::make_shared<platform::AlertView>();
    alert->setTitle("温馨提示");
    alert->setMessage(message);
    alert->show();
    // The alert is held strongly until the two seconds are up, the screen only weakly, so the
    // timer doesn't prolong the screen's life.
    platform::RunLoop::main().performAfterDelay(2, [weak = std::weak_ptr<platform::ViewController>(shared_from_this()), alert] {
        if (auto screen = std::dynamic_pointer_cast<QXLookVideoViewController>(weak.lock()))
            screen->dismissAlertViewPage(alert);
    });
}

void QXLookVideoViewController::dismissAlertViewPage(const std::shared_ptr<platform::AlertView>& alert)
{
    alert->dismissWithClickedButtonIndex(-1, true);
}

std::string QXLookVideoViewController::timeFormate(double seconds)
{
    // The fraction is cut off, not rounded: 59.9 gives 00:00:59. From an hour on, the minutes come
    // from what the hours leave: 7384 is 2 hours, 184 / 60 = 3 minutes and 4 seconds, so 02:03:04.
    // Two digits are a minimum, so 360000 prints as 100:00:00.
    const long long s = static_cast<long long>(seconds);
    char text[32];
    if (s < 60)
        std::snprintf(text, sizeof text, "00:00:%02lld", s);
    else if (s < 3600)
        std::snprintf(text, sizeof text, "00:%02lld:%02lld", s / 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, s % 3600 / 60, s % 60);
    return text;
}
