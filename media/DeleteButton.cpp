/*
 * Builds the delete button and turns each style into an enabled flag and an image. Armed replaces
 * the normal-state image, so returning to Normal has to put the first image back.
 */
#include "media/DeleteButton.h"

#include "platform/ui/Image.h"

std::shared_ptr<DeleteButton> DeleteButton::getInstance()
{
    auto button = std::make_shared<DeleteButton>();
    button->setFrame(platform::Rect(0, 0, 50, 50));
    button->setImage(platform::Image::named("record_delete_normal.png"), platform::ControlStateNormal);
    button->setImage(platform::Image::named("record_delete_disable.png"), platform::ControlStateDisabled);
    return button;
}

void DeleteButton::setButtonStyle(int style)
{
    style_ = style;
    switch (style) {
    case Armed:
        setEnabled(true);
        setImage(platform::Image::named("record_deletesure_normal.png"), platform::ControlStateNormal);
        break;
    case Normal:
        setEnabled(true);
        setImage(platform::Image::named("record_delete_normal.png"), platform::ControlStateNormal);
        break;
    // The normal-state image stays as it was; the disabled image from getInstance() shows instead.
    case Disabled: setEnabled(false); break;
    default: break;
    }
}
