#pragma once

#include "media/CaptureViewControllerDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// The segmented short-video recorder, presented modally. Recording itself is built with the media
// screens; `finishRecording` is the moment it reports its result and dismisses itself.
class CaptureViewController : public platform::ViewController {
public:
    static std::shared_ptr<CaptureViewController> initWithNibNameBundle(const std::string& nibName, const std::string& bundle);

    std::shared_ptr<CaptureViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<CaptureViewControllerDelegate>& delegate) { delegate_ = delegate; }

    void viewDidLoad() override;
    void finishRecording(const std::string& path, int seconds);

private:
    std::weak_ptr<CaptureViewControllerDelegate> delegate_;
};
