#pragma once

#include "app/QXPortraitOnly.h"
#include "platform/services/PlayerEngineDelegate.h"
#include "platform/services/VideoCloudPlayerDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {
class AlertView;
class Button;
class PlayerCoreView;
class VideoCloudPlayerController;
class View;
}

// A lesson video, full screen and presented without animation: type 1 plays a video the lesson
// cloud knows by its unique id (uv) on the cloud's own player; type 2 plays up to three direct
// URLs (lowest quality first) on the player core with the app's control layer. Any other type
// shows only the back button.
class QXLookVideoViewController : public QXPortraitOnly<platform::ViewController>,
                                  public platform::PlayerEngineDelegate,
                                  public platform::VideoCloudPlayerDelegate {
public:
    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    const std::string& uv() const { return uv_; }
    void setUv(std::string uv) { uv_ = std::move(uv); }
    const std::string& oneUrl() const { return oneUrl_; }
    void setOneUrl(std::string url) { oneUrl_ = std::move(url); }
    const std::string& twoUrl() const { return twoUrl_; }
    void setTwoUrl(std::string url) { twoUrl_ = std::move(url); }
    const std::string& threeUrl() const { return threeUrl_; }
    void setThreeUrl(std::string url) { threeUrl_ = std::move(url); }
    const std::string& uu() const { return uu_; }
    void setUu(std::string uu) { uu_ = std::move(uu); }
    const std::string& titStr() const { return titStr_; }
    void setTitStr(std::string title) { titStr_ = std::move(title); }

    const std::shared_ptr<platform::VideoCloudPlayerController>& control() const { return control_; }
    const std::shared_ptr<platform::View>& lcPlayerView() const { return lcPlayerView_; }
    const std::shared_ptr<platform::PlayerCoreView>& playerView() const { return playerView_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void tieNav();
    void onClick(platform::Button& sender);
    void showTips(const std::string& message);
    void dismissAlertViewPage(const std::shared_ptr<platform::AlertView>& alert);
    // "00:00:05", "00:01:15", "01:02:05".
    static std::string timeFormate(double seconds);

    bool prefersStatusBarHidden() const override;

    // The player core asks before it starts; the limit's pause is logged.
    bool engineWillPlay(platform::PlayerCoreView& player) override { return true; }
    void engineStateChanged(platform::PlayerCoreView& player, int state) override;
    // The cloud player may show its own messages.
    bool videoCloudPlayerShouldShowMessages(platform::VideoCloudPlayerController& player) override { return true; }

private:
    void playOnCore();
    void playOnCloud();

    int type_ = 0;
    std::string uv_;
    std::string oneUrl_;
    std::string twoUrl_;
    std::string threeUrl_;
    std::string uu_;
    std::string titStr_;
    std::shared_ptr<platform::VideoCloudPlayerController> control_;
    std::shared_ptr<platform::View> lcPlayerView_;
    std::shared_ptr<platform::PlayerCoreView> playerView_;
};
