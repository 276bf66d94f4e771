// The chat screen's long-press menu: a message row held for half a second offers copy (texts
// only) and delete; a deleted message leaves the conversation, and its time row goes with it
// when no other message stood under that time.
#include "chat/ChatViewController.h"

#include "chat/IMChatBaseBubbleView.h"
#include "chat/IMChatViewCell.h"
#include "chat/MessageModel.h"

#include "platform/foundation/Bundle.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"

#include <algorithm>

namespace {

constexpr int64_t kTextBody = 1;

} // namespace

// The table keeps the recognizer, so the handler takes a weak reference; a strong one would let
// the screen and its own table keep each other alive. The screen must already be owned by a
// shared_ptr, or shared_from_this() throws.
void ChatViewController::addLongPressOnTable()
{
    auto press = std::make_shared<platform::LongPressGestureRecognizer>();
    press->setMinimumPressDuration(0.5);
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    press->addTarget(this, [weakSelf](platform::GestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock())
            self->handleLongPress(recognizer);
    });
    tableView_->addGestureRecognizer(press);
}

// A held press passes through more states than Began; answering just that one shows the menu once
// per press. A point outside the rows, a time row or a row without a chat cell ends here with
// menuIndexPath_ untouched.
void ChatViewController::handleLongPress(platform::GestureRecognizer& recognizer)
{
    if (recognizer.state() != platform::GestureRecognizer::State::Began || dataSource_.empty())
        return;
    const auto indexPath = tableView_->indexPathForRowAtPoint(recognizer.locationInView(tableView_.get()));
    if (!indexPath || indexPath->row < 0 || size_t(indexPath->row) >= dataSource_.size())
        return;
    const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&dataSource_[size_t(indexPath->row)]);
    if (!model || !*model)
        return;
    auto cell = std::dynamic_pointer_cast<IMChatViewCell>(tableView_->cellForRowAtIndexPath(*indexPath));
    if (!cell || !cell->bubbleView())
        return;
    cell->becomeFirstResponder();
    // The menu's actions get no argument: copyMenuAction and deleteMenuAction find their row here,
    // so it is set before the menu shows.
    menuIndexPath_ = indexPath;
    showMenuViewControllerAndIndexPathMessageType(*cell->bubbleView(), *indexPath, (*model)->type);
}

void ChatViewController::showMenuViewControllerAndIndexPathMessageType(platform::View& bubble, const platform::IndexPath&, int64_t type)
{
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    platform::MenuItem copy{platform::Bundle::localizedStringForKey("copy"), [weakSelf] {
                                if (auto self = weakSelf.lock())
                                    self->copyMenuAction();
                            }};
    platform::MenuItem remove{platform::Bundle::localizedStringForKey("delete"), [weakSelf] {
                                  if (auto self = weakSelf.lock())
                                      self->deleteMenuAction();
                              }};
    auto& menu = platform::MenuController::sharedMenuController();
    if (type == kTextBody)
        menu.setMenuItems({copy, remove});
    else
        menu.setMenuItems({remove});
    // A frame is measured in its superview's coordinates, so the superview is passed with it.
    if (auto superview = bubble.superview())
        menu.setTargetRectInView(bubble.frame(), *superview);
    menu.setMenuVisibleAnimated(true, true);
}

void ChatViewController::inputTextViewWillBeginEditing(XHMessageTextView&)
{
    platform::MenuController::sharedMenuController().setMenuItems({});
}

void ChatViewController::copyMenuAction()
{
    // Taking the path also clears it, so one long press serves one action at most. The range is
    // checked again because dataSource_ may have changed while the menu was open.
    const auto indexPath = std::exchange(menuIndexPath_, std::nullopt);
    if (!indexPath || indexPath->row <= 0 || size_t(indexPath->row) >= dataSource_.size())
        return;
    if (const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&dataSource_[size_t(indexPath->row)]); model && *model)
        platform::Pasteboard::general().setString((*model)->content);
}

void ChatViewController::deleteMenuAction()
{
    const auto indexPath = std::exchange(menuIndexPath_, std::nullopt);
    // Refusing row 0 keeps the look at row - 1 further down in range.
    if (!indexPath || indexPath->row <= 0 || size_t(indexPath->row) >= dataSource_.size())
        return;
    const size_t row = size_t(indexPath->row);
    const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&dataSource_[row]);
    if (!model || !*model)
        return;
    const auto message = (*model)->message;
    // Without a message record only the row goes; with one, the conversation and messages_ lose it
    // too.
    if (message) {
        if (conversation_)
            conversation_->removeMessage(message);
        std::erase_if(messages_, [&message](const auto& kept) { return kept->messageId == message->messageId; });
    }
    // The time row above goes too when the message stood alone under it.
    const bool timeAbove = std::holds_alternative<std::string>(dataSource_[row - 1]);
    // With rows time, A, time, B, deleting A at row 1 finds a time on both sides, so rows 0 and 1
    // go. With time, A, B the time still heads B and only row 1 goes. The end of the list counts
    // like a following time row.
    const bool aloneUnderIt = row + 1 >= dataSource_.size() || std::holds_alternative<std::string>(dataSource_[row + 1]);
    std::vector<platform::IndexPath> gone{*indexPath};
    size_t first = row;
    if (timeAbove && aloneUnderIt) {
        gone.insert(gone.begin(), platform::IndexPath{indexPath->section, indexPath->row - 1});
        first = row - 1;
    }
    // The range's end is exclusive, hence row + 1. The data shrinks before the table is told,
    // since the table's row count must match the deletions when the update ends. model points into
    // dataSource_ and must not be used after this.
    dataSource_.erase(dataSource_.begin() + long(first), dataSource_.begin() + long(row) + 1);
    tableView_->beginUpdates();
    tableView_->deleteRowsAtIndexPaths(gone, platform::TableViewRowAnimation::Fade);
    tableView_->endUpdates();
}
