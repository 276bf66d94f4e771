#pragma once

namespace platform {

class AlertView;

// What a screen hears from an alert. Every method is optional.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;

    // A button was tapped; the alert closes right after.
    virtual void alertViewClickedButtonAtIndex(AlertView& alertView, int buttonIndex) {}
    // The system closed the alert without a button.
    virtual void alertViewCancel(AlertView& alertView) {}
    virtual void willPresentAlertView(AlertView& alertView) {}
    virtual void didPresentAlertView(AlertView& alertView) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView& alertView, int buttonIndex) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView& alertView, int buttonIndex) {}
};

} // namespace platform
