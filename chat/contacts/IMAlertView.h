#pragma once

#include "platform/ui/AlertView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// An alert that tells a callback, not a delegate, which button was tapped: with a cancel title
// the cancel button is 0 and the others follow from 1; without one the others start at 0.
class IMAlertView : public platform::AlertView, public platform::AlertViewDelegate {
public:
    using CompletionBlock = std::function<void(int buttonIndex, IMAlertView& alert)>;

    // Shows nothing and answers null without any button title.
    static std::shared_ptr<IMAlertView> showAlertWithTitleMessageCompletionBlockCancelButtonTitleOtherButtonTitles(
        const std::string& title, const std::string& message, CompletionBlock completion, const std::string& cancelButtonTitle,
        const std::vector<std::string>& otherButtonTitles);
    // Made, not shown.
    static std::shared_ptr<IMAlertView> initWithTitleMessageCompletionBlockCancelButtonTitleOtherButtonTitles(
        const std::string& title, const std::string& message, CompletionBlock completion, const std::string& cancelButtonTitle,
        const std::vector<std::string>& otherButtonTitles);

    void alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;

private:
    CompletionBlock blockCallback_;
};
