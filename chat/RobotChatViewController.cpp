/*
 * Adapts the shared chat screen to robots in two places: the extension attached to outgoing
 * messages and the cells built for the table. Both factories lead to the base class's template,
 * which is given this class as its type. The table reads its rows from the base's dataSource,
 * where a row is either a time text or a message model, and picks the cell class by that kind.
 */
#include "chat/RobotChatViewController.h"

#include "chat/IMChatTimeCell.h"
#include "chat/IMRotbotChatViewCell.h"
#include "chat/MessageModel.h"

std::shared_ptr<RobotChatViewController> RobotChatViewController::initWithChatterConversationType(const std::string& chatter,
                                                                                                 int conversationType)
{
    return ChatViewController::initWithChatterConversationType<RobotChatViewController>(chatter, conversationType);
}

std::shared_ptr<RobotChatViewController> RobotChatViewController::initWithChatterIsGroup(const std::string& chatter, bool isGroup)
{
    return initWithChatterConversationType(chatter, isGroup ? 1 : 0);
}

platform::Json RobotChatViewController::outgoingMessageExt() const
{
    // The same key is one of those RobotManager::isRobotMenuMessage requires on a message.
    return platform::Json{{"em_robot_message", true}};
}

std::shared_ptr<platform::TableViewCell> RobotChatViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                               const platform::IndexPath& indexPath)
{
    const auto& rows = dataSource();
    // Below zero is tested before the cast to an unsigned type. With three rows, 0 to 2 pass, and
    // 3 gives a null cell.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= rows.size())
        return nullptr;
    const Row& row = rows[static_cast<size_t>(indexPath.row)];
    if (const auto* time = std::get_if<std::string>(&row)) {
        static const std::string kTimeCellId = "MessageCellTime";
        // The cast gives null both when nothing can be reused and when the reused cell is of
        // another class; a new cell is made in either case.
        auto cell = std::dynamic_pointer_cast<IMChatTimeCell>(tableView.dequeueReusableCellWithIdentifier(kTimeCellId));
        if (!cell) {
            cell = std::make_shared<IMChatTimeCell>(platform::TableViewCellStyle::Default, kTimeCellId);
            cell->setBackgroundColor(platform::Color::clear());
        }
        // Set on reused cells as well, which would otherwise still show the time of their former
        // row.
        cell->textLabel()->setText(*time);
        return cell;
    }
    // std::get throws when the row holds something else, so a further kind of row needs its own
    // branch above this line.
    const auto& model = std::get<std::shared_ptr<MessageModel>>(row);
    // The identifier is derived from the model, so cells are reused only among messages that share
    // it.
    const std::string identifier = IMChatViewCell::cellIdentifierForMessageModel(*model);
    auto cell = std::dynamic_pointer_cast<IMRotbotChatViewCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = IMRotbotChatViewCell::initWithMessageModelReuseIdentifier(*model, identifier);
        cell->setBackgroundColor(platform::Color::clear());
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    cell->setMessageModel(model);
    return cell;
}
