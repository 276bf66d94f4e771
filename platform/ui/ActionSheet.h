#pragma once

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/TapTarget.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// The platform's choice sheet rising from the bottom. Button indices: the destructive button
// (when given) is 0, the other buttons follow in order, and the cancel button comes last;
// buttons added later follow those. showInView covers the view's window (or, outside any
// window, the view's root) so the sheet takes every touch; a tap on the shade outside the
// buttons is the cancel button's tap. Shown sheets are kept alive, and listed, until they close.
class ActionSheet : public View, public TapTarget {
public:
    ActionSheet();
    static std::shared_ptr<ActionSheet> initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
        const std::string& title, std::weak_ptr<ActionSheetDelegate> delegate, const std::string& cancelButtonTitle,
        const std::string& destructiveButtonTitle, const std::vector<std::string>& otherButtonTitles);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }

    int addButtonWithTitle(const std::string& title);
    std::string buttonTitleAtIndex(int index) const;
    int numberOfButtons() const { return int(buttonTitles_.size()); }
    // -1 when there is none.
    int cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(int index) { cancelButtonIndex_ = index; }
    int destructiveButtonIndex() const { return destructiveButtonIndex_; }
    void setDestructiveButtonIndex(int index) { destructiveButtonIndex_ = index; }
    int firstOtherButtonIndex() const;

    void showInView(View& view);
    bool isVisible() const { return visible_; }
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    // The system takes the sheet away (the app leaves the foreground): actionSheetCancel, then
    // the sheet closes as with its cancel button.
    void cancel();
    std::shared_ptr<Button> buttonAtIndex(int index) const;

    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();
    static void resetForTesting();

    bool takeTap(Point locationInWindow, View& touchedView) override;
    std::string typeName() const override { return "ActionSheet"; }

private:
    void build();
    void clicked(int buttonIndex);
    void close();

    std::string title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    int cancelButtonIndex_ = -1;
    int destructiveButtonIndex_ = -1;
    std::vector<std::shared_ptr<Button>> buttons_;
    bool visible_ = false;
};

} // namespace platform
