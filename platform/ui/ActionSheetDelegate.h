#pragma once

namespace platform {

class ActionSheet;

// What a screen hears from an action sheet. Every method is optional.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;

    // A button was tapped (a tap outside the buttons counts as the cancel button); the sheet
    // closes right after.
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& actionSheet, int buttonIndex) {}
    // The system closed the sheet without a button (see ActionSheet::cancel).
    virtual void actionSheetCancel(ActionSheet& actionSheet) {}
    virtual void willPresentActionSheet(ActionSheet& actionSheet) {}
    virtual void didPresentActionSheet(ActionSheet& actionSheet) {}
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& actionSheet, int buttonIndex) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& actionSheet, int buttonIndex) {}
};

} // namespace platform
