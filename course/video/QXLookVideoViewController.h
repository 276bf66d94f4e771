#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// The lesson playback screen, built with the player; presented modally by the screens that play
// a video: type 1 a video id of the lesson video cloud (uv), type 2 up to three direct URLs,
// lowest quality first. Until the player is built it shows its back button only.
class QXLookVideoViewController : public platform::ViewController {
public:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(platform::Color::blackColor());
        auto back = std::make_shared<platform::Button>(platform::Rect(0, 20, 44, 44));
        back->setTag(1);
        back->setBackgroundImage(platform::Image::named("07_topnavi_back_170x170_on"));
        std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
        back->addTarget(this, [weakSelf](platform::Control&) {
            if (auto self = weakSelf.lock())
                self->dismissViewControllerAnimated(true);
        }, platform::TouchUpInside);
        view()->addSubview(back);
    }

    int type() const { return type_; }
    void setType(int value) { type_ = value; }
    const std::string& uv() const { return uv_; }
    void setUv(std::string value) { uv_ = std::move(value); }
    const std::string& oneUrl() const { return oneUrl_; }
    void setOneUrl(std::string value) { oneUrl_ = std::move(value); }
    const std::string& twoUrl() const { return twoUrl_; }
    void setTwoUrl(std::string value) { twoUrl_ = std::move(value); }
    const std::string& threeUrl() const { return threeUrl_; }
    void setThreeUrl(std::string value) { threeUrl_ = std::move(value); }

    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return platform::InterfaceOrientationMaskPortrait; }

private:
    int type_ = 0;
    std::string uv_;
    std::string oneUrl_;
    std::string twoUrl_;
    std::string threeUrl_;
};
