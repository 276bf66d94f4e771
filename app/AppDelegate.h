#pragma once

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <memory>

// The application's delegate: runs the launch, owns the window, and remembers the screen that
// appeared last, through which objects that are not screens push new ones.
class AppDelegate : public platform::ApplicationDelegate, public std::enable_shared_from_this<AppDelegate> {
public:
    static std::shared_ptr<AppDelegate> sharedAppDelegate();

    std::shared_ptr<platform::Window> window() const override { return window_; }
    void setWindow(std::shared_ptr<platform::Window> window) { window_ = std::move(window); }
    const std::shared_ptr<platform::ViewController>& dqViewController() const { return dqViewController_; }
    void setDqViewController(std::shared_ptr<platform::ViewController> controller) { dqViewController_ = std::move(controller); }

    bool applicationDidFinishLaunchingWithOptions(platform::Application& application, const platform::Json& launchOptions) override;

private:
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> dqViewController_;
};
