/*
 * Builds a panel with a row of picture keys and passes each tap to a delegate that may decline it.
 * The factory creates the view and then its keys, and each key calls one action method. That
 * method asks the delegate whether it takes the action before telling it.
 */
#include "chat/DXChatBarMoreView.h"

#include "platform/ui/Button.h"

#include <string>

std::shared_ptr<DXChatBarMoreView> DXChatBarMoreView::initWithFrameType(platform::Rect frame, int type)
{
    auto panel = std::make_shared<DXChatBarMoreView>(frame, type);
    // Kept out of the constructor because key() calls shared_from_this(), which needs a shared_ptr
    // to own the panel already.
    panel->setupSubviewsForType(type);
    return panel;
}

void DXChatBarMoreView::setupSubviewsForType(int type)
{
    // The owner colours the panel.
    setBackgroundColor(platform::Color::clear());
    // Room for four keys and five gaps; three keys are made.
    const double gap = (bounds().width() - 4 * kKeySide) / 5;
    // At a width of 320 the gap is (320 - 200) / 5 = 24, which puts the keys at 24, 98 and 172 and
    // leaves the place at 246 empty.
    photoButton_ = key(gap, "chatBar_colorMore_photo", &DXChatBarMoreView::photoAction);
    locationButton_ = key(2 * gap + kKeySide, "chatBar_colorMore_location", &DXChatBarMoreView::locationAction);
    takePicButton_ = key(3 * gap + 2 * kKeySide, "chatBar_colorMore_camera", &DXChatBarMoreView::takePicAction);
    if (type == 0 || type == 1) {
        // The keys span 10 to 60 from the top, so they fit in the 80 points.
        const platform::Rect f = frame();
        setFrame(platform::Rect(f.x(), f.y(), f.width(), 80));
    }
}

std::shared_ptr<platform::Button> DXChatBarMoreView::key(double x, const char* image, void (DXChatBarMoreView::*action)())
{
    auto button = std::make_shared<platform::Button>(platform::Rect(x, 10, kKeySide, kKeySide));
    button->setImage(platform::Image::named(image));
    button->setImage(platform::Image::named(std::string(image) + "Selected"), platform::ControlStateHighlighted);
    std::weak_ptr<DXChatBarMoreView> weakSelf = std::static_pointer_cast<DXChatBarMoreView>(shared_from_this());
    // The panel holds the button and the button this handler, so a strong reference back would
    // keep the panel alive for good.
    button->addTarget(this, [weakSelf, action](platform::Control&) {
        if (auto self = weakSelf.lock())
            ((*self).*action)();
    }, platform::TouchUpInside);
    addSubview(button);
    return button;
}

void DXChatBarMoreView::photoAction()
{
    // delegate() locks the weak reference, so d stays alive through both calls; a delegate that is
    // gone makes the tap do nothing.
    if (auto d = delegate(); d && d->respondsToMoreViewPhotoAction())
        d->moreViewPhotoAction(*this);
}

void DXChatBarMoreView::locationAction()
{
    if (auto d = delegate(); d && d->respondsToMoreViewLocationAction())
        d->moreViewLocationAction(*this);
}

void DXChatBarMoreView::takePicAction()
{
    if (auto d = delegate(); d && d->respondsToMoreViewTakePicAction())
        d->moreViewTakePicAction(*this);
}

void DXChatBarMoreView::takeAudioCallAction()
{
    if (auto d = delegate(); d && d->respondsToMoreViewAudioCallAction())
        d->moreViewAudioCallAction(*this);
}

void DXChatBarMoreView::takeVideoCallAction()
{
    if (auto d = delegate(); d && d->respondsToMoreViewVideoCallAction())
        d->moreViewVideoCallAction(*this);
}
