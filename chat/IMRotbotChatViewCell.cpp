/*
 * Swaps the plain text bubble for the robot's and leaves other kinds as they are.
 * bubbleViewForMessageModel is static, so it hides the parent's version instead of overriding it:
 * the parent's setup still builds its own bubble, and this class replaces it afterwards.
 */
#include "chat/IMRotbotChatViewCell.h"

#include "chat/DIRadedChatTextBubbleView.h"
#include "chat/MessageModel.h"

namespace {

constexpr int64_t kTextBody = 1;

} // namespace

std::shared_ptr<IMRotbotChatViewCell> IMRotbotChatViewCell::initWithMessageModelReuseIdentifier(const MessageModel& model,
                                                                                              const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<IMRotbotChatViewCell>(platform::TableViewCellStyle::Default, reuseIdentifier);
    cell->headImageView()->layer().cornerRadius = 3;
    cell->headImageView()->setClipsToBounds(true);
    cell->setupSubviewsForMessageModel(model);
    return cell;
}

void IMRotbotChatViewCell::setupSubviewsForMessageModel(const MessageModel& model)
{
    IMChatViewCell::setupSubviewsForMessageModel(model);
    if (model.type != kTextBody)
        return;
    // The row's bubble is the robot's, in the place the plain one took.
    if (auto plain = bubbleView())
        plain->removeFromSuperview();
    // setBubbleView changes just the pointer; without the removal above and the addSubview below,
    // the wrong bubble would show.
    auto bubble = bubbleViewForMessageModel(model);
    setBubbleView(bubble);
    contentView()->addSubview(bubble);
}

std::shared_ptr<IMChatBaseBubbleView> IMRotbotChatViewCell::bubbleViewForMessageModel(const MessageModel& model)
{
    if (model.type == kTextBody)
        return std::make_shared<DIRadedChatTextBubbleView>();
    return IMChatViewCell::bubbleViewForMessageModel(model);
}

double IMRotbotChatViewCell::bubbleViewHeightForMessageModel(const MessageModel& model)
{
    // The text height already measures a robot menu by its menu text.
    return IMChatViewCell::bubbleViewHeightForMessageModel(model);
}
