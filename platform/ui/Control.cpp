/*
 * Keeps the state flags, turns a touch into control events and runs the actions registered for
 * them. touchBegan sets tracking_, without which the move, end and cancel handlers do nothing.
 * continuing_ records separately whether the tracking hooks still take part, so a hook can drop
 * out while events go on. Ending or cancelling clears this state before hooks and actions run, so
 * they find the touch already over.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace platform {

Control::Control(Rect frame) : View(frame) {}

void Control::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // A control switched off in the middle of a touch lets the touch go without events.
    if (!enabled && tracking_) {
        // Read before stopTracking clears it, as it decides whether the cancel hook is still owed
        // a call.
        const bool hooked = continuing_;
        stopTracking();
        if (hooked)
            cancelTracking();
    }
    stateChanged();
}

void Control::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    stateChanged();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    stateChanged();
}

unsigned Control::state() const
{
    unsigned s = ControlStateNormal;
    if (highlighted_)
        s |= ControlStateHighlighted;
    if (!enabled_)
        s |= ControlStateDisabled;
    if (selected_)
        s |= ControlStateSelected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment)
{
    horizontalAlignment_ = alignment;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment)
{
    verticalAlignment_ = alignment;
    setNeedsLayout();
}

void Control::addTarget(const void* target, Action action, unsigned events)
{
    // Calling an empty std::function throws, and an entry without events could never be chosen.
    if (!action || events == 0)
        return;
    targets_.push_back({nextTargetId_++, target, std::move(action), events});
}

void Control::removeTarget(const void* target, unsigned events)
{
    for (auto& t : targets_) {
        // Takes off only the given bits: an entry for TouchDown and TouchUpInside (0x41) that
        // loses TouchUpInside (0x40) stays for TouchDown (0x01).
        if (!target || t.target == target)
            t.events &= ~events;
    }
    std::erase_if(targets_, [](const Target& t) { return t.events == 0; });
}

bool Control::hasActionsForEvents(unsigned events) const
{
    return std::any_of(targets_.begin(), targets_.end(), [&](const Target& t) { return t.events & events; });
}

void Control::sendActionsForControlEvents(unsigned events) { dispatchActions(events); }

void Control::sendAction(const Action& action, unsigned events) { action(*this); }

void Control::dispatchActions(unsigned events)
{
    // An action may remove this control from its parent or change the targets: keep the
    // control alive, and skip actions that were removed by an earlier one.
    auto keep = weak_from_this().lock();
    // Ids stay valid when an action changes targets_, where iterators might not. Actions added
    // during the dispatch are not in this list and wait for the next one.
    std::vector<unsigned long> due;
    for (const auto& t : targets_) {
        if (t.events & events)
            due.push_back(t.id);
    }
    for (unsigned long id : due) {
        auto it = std::find_if(targets_.begin(), targets_.end(), [&](const Target& t) { return t.id == id; });
        if (it == targets_.end() || !(it->events & events))
            continue;
        // Runs a copy, so an action that removes its own entry does not destroy the function being
        // executed.
        Action action = it->action;
        sendAction(action, events);
    }
}

bool Control::acceptsTouches() const { return enabled_ && isUserInteractionEnabled(); }

void Control::stopTracking()
{
    tracking_ = false;
    continuing_ = false;
    touchInside_ = false;
    // Comes last because it can call stateChanged, which then sees the tracking flags already
    // cleared.
    setHighlighted(false);
}

void Control::touchBegan(Point local)
{
    if (!acceptsTouches())
        return;
    auto keep = weak_from_this().lock();
    tracking_ = true;
    touchInside_ = bounds().contains(local);
    setHighlighted(touchInside_);
    // The hook runs before the TouchDown actions; its answer affects later hook calls, not the
    // events.
    continuing_ = beginTracking(local);
    dispatchActions(TouchDown);
}

void Control::touchMoved(Point local)
{
    if (!tracking_)
        return;
    auto keep = weak_from_this().lock();
    const bool inside = bounds().contains(local);
    const bool crossed = inside != touchInside_;
    touchInside_ = inside;
    setHighlighted(inside);
    if (continuing_)
        continuing_ = continueTracking(local);
    if (crossed)
        dispatchActions(inside ? TouchDragEnter : TouchDragExit);
    // The enter or exit action just sent may have disabled the control and so ended the tracking;
    // then no drag event follows.
    if (tracking_)
        dispatchActions(inside ? TouchDragInside : TouchDragOutside);
}

void Control::touchEnded(Point local)
{
    if (!tracking_)
        return;
    auto keep = weak_from_this().lock();
    const bool inside = bounds().contains(local);
    const bool hooked = continuing_;
    // Resets the highlight before the TouchUp actions run, so they see the control in its resting
    // state.
    stopTracking();
    if (hooked)
        endTracking(local);
    dispatchActions(inside ? TouchUpInside : TouchUpOutside);
}

void Control::touchCancelled()
{
    if (!tracking_)
        return;
    auto keep = weak_from_this().lock();
    const bool hooked = continuing_;
    stopTracking();
    if (hooked)
        cancelTracking();
    dispatchActions(TouchCancel);
}

void Control::describe(std::vector<std::string>& properties) const
{
    if (selected_)
        properties.push_back("selected");
    if (highlighted_)
        properties.push_back("highlighted");
    if (!enabled_)
        properties.push_back("disabled");
}

} // namespace platform
