#include "media/CaptureViewController.h"

#include "platform/ui/Color.h"

std::shared_ptr<CaptureViewController> CaptureViewController::initWithNibNameBundle(const std::string&, const std::string&)
{
    // Everything is built in code; the nib's name only says which screen this is.
    return std::make_shared<CaptureViewController>();
}

void CaptureViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::Color::blackColor());
}

void CaptureViewController::finishRecording(const std::string& path, int seconds)
{
    if (auto target = delegate())
        target->sendVideoPathAndzTime(path, seconds);
    dismissViewControllerAnimated(true);
}
