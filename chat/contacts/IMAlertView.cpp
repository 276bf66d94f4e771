/*
 * Wraps the platform alert so that a button tap runs a stored function. One factory builds the
 * alert and the other builds it through the first and shows it at once; the alert is its own
 * delegate, which is how the tap gets back to the callback.
 */
#include "chat/contacts/IMAlertView.h"

std::shared_ptr<IMAlertView> IMAlertView::showAlertWithTitleMessageCompletionBlockCancelButtonTitleOtherButtonTitles(
    const std::string& title, const std::string& message, CompletionBlock completion, const std::string& cancelButtonTitle,
    const std::vector<std::string>& otherButtonTitles)
{
    // An alert without buttons would give the user nothing to tap, so callers must be ready for
    // null.
    if (cancelButtonTitle.empty() && otherButtonTitles.empty())
        return nullptr;
    auto alert = initWithTitleMessageCompletionBlockCancelButtonTitleOtherButtonTitles(title, message, std::move(completion),
                                                                                       cancelButtonTitle, otherButtonTitles);
    alert->show();
    return alert;
}

std::shared_ptr<IMAlertView> IMAlertView::initWithTitleMessageCompletionBlockCancelButtonTitleOtherButtonTitles(
    const std::string& title, const std::string& message, CompletionBlock completion, const std::string& cancelButtonTitle,
    const std::vector<std::string>& otherButtonTitles)
{
    auto alert = std::make_shared<IMAlertView>();
    alert->blockCallback_ = std::move(completion);
    alert->setTitle(title);
    alert->setMessage(message);
    alert->setDelegate(std::static_pointer_cast<platform::AlertViewDelegate>(alert));
    // Added before the loop because indexes follow the order of adding. With "No" as cancel and
    // "Yes" as the other, the callback gets 0 for "No" and 1 for "Yes".
    if (!cancelButtonTitle.empty())
        alert->setCancelButtonIndex(alert->addButtonWithTitle(cancelButtonTitle));
    for (const auto& other : otherButtonTitles)
        alert->addButtonWithTitle(other);
    return alert;
}

void IMAlertView::alertViewClickedButtonAtIndex(platform::AlertView&, int buttonIndex)
{
    // Calling an empty std::function throws, so an alert made without a callback just ignores the
    // tap.
    if (blockCallback_)
        blockCallback_(buttonIndex, *this);
}
