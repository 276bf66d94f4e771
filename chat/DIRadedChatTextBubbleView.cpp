/*
 * Turns a robot menu message into text with tappable entries, by replacing the model's content and
 * then locating each entry of the message's extension data in it.
 */
#include "chat/DIRadedChatTextBubbleView.h"

#include "chat/MessageModel.h"
#include "chat/RobotManager.h"

#include "platform/foundation/Text.h"

void DIRadedChatTextBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    // The base goes first, since the content and matches set below must replace what it prepared.
    IMChatTextBubbleView::setModel(model);
    if (!model || !model->message || !RobotManager::isRobotMenuMessage(*model->message))
        return;
    model->content = RobotManager::getRobotMenuMessageContent(*model->message);
    const platform::Json& list =
        platform::valueForKey(platform::valueForKey(platform::valueForKey(model->message->ext, "msgtype"), "choice"), "list");
    std::vector<platform::TextCheckingResult> entries;
    for (const platform::Json& entry : list.is_array() ? list : platform::Json::array()) {
        const std::string text = platform::stringValue(entry);
        const size_t at = platform::utf16IndexOf(model->content, text);
        if (at == platform::kNotFound)
            continue;
        platform::TextCheckingResult match;
        match.resultType = platform::TextCheckingResult::Type::Replacement;
        // Position and length both count UTF-16 units, so an emoji outside the basic plane takes
        // two. Entries with equal text share the first occurrence.
        match.range = {at, platform::utf16Length(text)};
        match.replacementString = text;
        entries.push_back(std::move(match));
    }
    setMatches(std::move(entries));
    highlightLinksWithIndex(kNotFound);
}
