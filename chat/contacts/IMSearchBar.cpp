/*
 * Restyles the platform's search bar by looking through its subviews for parts of known kinds.
 * Styling happens in initWithFrame alone, so a bar made through the inherited constructors keeps
 * the platform's look.
 */
#include "chat/contacts/IMSearchBar.h"

#include "platform/ui/Button.h"

std::shared_ptr<IMSearchBar> IMSearchBar::initWithFrame(platform::Rect frame)
{
    auto bar = std::make_shared<IMSearchBar>(frame);
    bar->restyle();
    return bar;
}

void IMSearchBar::restyle()
{
    // Only the bar's own parts, found by their kinds; nothing changes when none is there.
    const auto parts = subviews();
    // The walk goes over a copy of the list, because removeFromSuperview changes the bar's own.
    for (const auto& part : parts) {
        if (std::dynamic_pointer_cast<platform::SearchBarBackground>(part)) {
            part->removeFromSuperview();
        } else if (auto field = std::dynamic_pointer_cast<platform::SearchBarTextField>(part)) {
            field->setBorderStyle(platform::TextBorderStyle::None);
            // Measured once: a 320 by 44 bar gets a field of 304 by 28.
            field->setFrame(platform::Rect(8, 8, bounds().width() - 16, bounds().height() - 16));
            field->layer().cornerRadius = 6;
            field->layer().masksToBounds = true;
            field->setBackgroundColor(platform::Color::whiteColor());
        }
    }
}

void IMSearchBar::setCancelButtonTitle(const std::string& title)
{
    for (const auto& part : subviews()) {
        if (auto button = std::dynamic_pointer_cast<platform::Button>(part)) {
            button->setTitle(title, platform::ControlStateNormal);
            return;
        }
    }
}
