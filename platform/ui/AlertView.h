#pragma once

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// The platform's modal alert: a title, a message, optional text fields and buttons. The cancel
// button (when given) has index 0 and the other buttons follow from 1, in the order given, then
// those added later. show() puts the alert over the key window, full size, so it takes every
// touch until a button closes it; any button closes it, after telling the delegate (which may be
// none). Shown alerts are kept alive, and listed, until they close.
class AlertView : public View {
public:
    AlertView();
    static std::shared_ptr<AlertView> initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        const std::string& title, const std::string& message, std::weak_ptr<AlertViewDelegate> delegate,
        const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    const std::string& message() const { return message_; }
    void setMessage(const std::string& message) { message_ = message; }
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Returns the new button's index.
    int addButtonWithTitle(const std::string& title);
    // Empty for an index without a button.
    std::string buttonTitleAtIndex(int index) const;
    int numberOfButtons() const { return int(buttonTitles_.size()); }
    // -1 when there is no cancel button.
    int cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(int index) { cancelButtonIndex_ = index; }
    int firstOtherButtonIndex() const;

    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style);
    // The input fields of the style (login and password: 0 and 1); none for other indices.
    std::shared_ptr<TextField> textFieldAtIndex(int index) const;

    void show();
    bool isVisible() const { return visible_; }
    // Closes the alert as that button would, without telling the delegate of a click.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    // The button on screen for an index, while shown.
    std::shared_ptr<Button> buttonAtIndex(int index) const;

    // Shown alerts, oldest first (the front one last).
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
    // Tests: closes every alert without telling anyone.
    static void resetForTesting();

    std::string typeName() const override { return "AlertView"; }

private:
    void build();
    void clicked(int buttonIndex);
    void close();

    std::string title_;
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    int cancelButtonIndex_ = -1;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::vector<std::shared_ptr<Button>> buttons_;
    bool visible_ = false;
};

} // namespace platform
