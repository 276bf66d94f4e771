#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <vector>

namespace platform {

// Control events as bit flags, with the platform's values.
enum ControlEvent : unsigned {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllTouchEvents = 0x00000FFFu,
    AllEditingEvents = 0x000F0000u,
    AllEvents = 0xFFFFFFFFu,
};

// Control states as bit flags; a button keeps its looks per state.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateDisabled = 1u << 1,
    ControlStateSelected = 1u << 2,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view with states and target/action. The finger drives it through touchBegan/Moved/Ended/
// Cancelled with points in the control's own coordinates.
class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;
    using enum ControlEvent;

    explicit Control(Rect frame = {});

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // The state flags the button looks are chosen by.
    unsigned state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    // Actions run in the order they were added. The target only identifies the action for
    // removal; a null target in removeTarget removes every action for those events.
    void addTarget(const void* target, Action action, unsigned events);
    void removeTarget(const void* target, unsigned events);
    bool hasActionsForEvents(unsigned events) const;
    // Runs the actions registered for any of the events, each through sendAction. The touches
    // below send their events through sendAction only, not through this: a control that
    // overrides both can tell its own sending from the platform's.
    virtual void sendActionsForControlEvents(unsigned events);
    // Delivers one action for the events; overridable so that a control can drop some.
    virtual void sendAction(const Action& action, unsigned events);

    // Touches, in this control's coordinates. A disabled or untouchable control ignores them.
    void touchBegan(Point local);
    void touchMoved(Point local);
    void touchEnded(Point local);
    void touchCancelled();
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    std::string typeName() const override { return "Control"; }
    void describe(std::vector<std::string>& properties) const override;

protected:
    // Called after enabled, selected or highlighted changed.
    virtual void stateChanged() {}
    // Tracking hooks: returning false from begin or continue ends the tracking of this touch
    // (no more continue calls, and no end or cancel call); the touch events are still sent.
    virtual bool beginTracking(Point local) { return true; }
    virtual bool continueTracking(Point local) { return true; }
    virtual void endTracking(Point local) {}
    virtual void cancelTracking() {}

private:
    struct Target {
        unsigned long id;
        const void* target;
        Action action;
        unsigned events;
    };

    bool acceptsTouches() const;
    void stopTracking();
    void dispatchActions(unsigned events);

    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
    std::vector<Target> targets_;
    unsigned long nextTargetId_ = 1;
    bool tracking_ = false;
    bool continuing_ = false;
    bool touchInside_ = false;
};

} // namespace platform
