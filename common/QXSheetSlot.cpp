#include "common/QXSheetSlot.h"

#include "app/AppDelegate.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

void QXSheetSlot::open(const std::shared_ptr<platform::View>& shade)
{
    shade->setFrame(platform::Screen::main().bounds());
    shade->setBackgroundColor(platform::Color::blackColor().withAlpha(0.15));
    auto delegate = AppDelegate::sharedAppDelegate();
    if (delegate && delegate->window())
        delegate->window()->addSubview(shade);
    newest_ = shade;
}

void QXSheetSlot::close()
{
    // Held here while it leaves: the window may own the last reference to it.
    if (auto shade = newest_.lock()) {
        shade->removeFromSuperview();
        newest_.reset();
    }
}
