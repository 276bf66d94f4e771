#include "social/QXPublishedViewController.h"

#include "platform/ui/Color.h"

void QXPublishedViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::Color::whiteColor());
}
