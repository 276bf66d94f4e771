/*
 * Keeps a control at one fixed size whatever frame it is given, and flips its state when a touch
 * ends inside its bounds.
 */
#include "platform/ui/Switch.h"

namespace platform {

Switch::Switch(Rect frame) : Control(Rect(frame.x(), frame.y(), kSize.width, kSize.height)) {}

void Switch::setOn(bool on, bool animated) { on_ = on; }

void Switch::setFrame(Rect frame) { Control::setFrame(Rect(frame.x(), frame.y(), kSize.width, kSize.height)); }

void Switch::endTracking(Point local)
{
    if (!bounds().contains(local))
        return;
    // Flipped before the actions are sent, so a handler that reads isOn gets the new state.
    on_ = !on_;
    sendActionsForControlEvents(ValueChanged);
}

void Switch::describe(std::vector<std::string>& properties) const
{
    properties.push_back(on_ ? "on" : "off");
    Control::describe(properties);
}

} // namespace platform
