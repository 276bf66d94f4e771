/*
 * Draws a text message, marks the matches its detector finds and turns a tap within one into an
 * event. setModel finds the matches, and styledText builds the label's coloured runs from them.
 * For a tap, characterIndexAtPoint lays the label's text out again to find the character, which is
 * then looked up in the same matches. Match ranges count UTF-16 units, not bytes of the string, so
 * the matches and the content must belong to the same model.
 */
#include "chat/IMChatTextBubbleView.h"

#include "chat/ChatRouterEvents.h"
#include "chat/MessageModel.h"
#include "chat/RobotManager.h"

#include "platform/foundation/Text.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Typesetter.h"

#include <algorithm>
#include <cmath>

namespace {

// The text measured as the bubble sets it, in the 200-point box.
platform::Size measured(const std::string& text)
{
    // Colours and underlines are left out, but the font and line spacing have to stay those of the
    // label, or the bubble's size no longer suits its text.
    platform::AttributedText styled;
    styled.runs.push_back({text, {}, {}, false});
    styled.lineSpacing = IMChatTextBubbleView::lineSpacing();
    return platform::TextMeasure::current().boundingSize(styled, IMChatTextBubbleView::textLabelFont(), IMChatTextBubbleView::kTextWidth);
}

enum class Look { Plain, Link, Touched };

} // namespace

IMChatTextBubbleView::IMChatTextBubbleView(platform::Rect frame) : IMChatBaseBubbleView(frame)
{
    textLabel_ = std::make_shared<platform::Label>();
    textLabel_->setNumberOfLines(0);
    textLabel_->setLineBreakMode(textLabelLineBreakModel());
    textLabel_->setFont(textLabelFont());
    textLabel_->setBackgroundColor(platform::Color::clear());
    textLabel_->setUserInteractionEnabled(false);
    addSubview(textLabel_);
}

void IMChatTextBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    IMChatBaseBubbleView::setModel(std::move(model));
    matches_ = detector_.matchesInString(this->model() ? this->model()->content : std::string());
    // Comes after the matches are renewed, since styledText reads them; kNotFound means that no
    // link is drawn as touched.
    highlightLinksWithIndex(kNotFound);
}

platform::AttributedText IMChatTextBubbleView::styledText(size_t index) const
{
    const std::string content = model() ? model()->content : std::string();
    // One entry for each UTF-16 unit, so a character outside the basic plane takes two. Where
    // matches overlap, the later one overwrites the earlier.
    std::vector<Look> looks(platform::utf16Length(content), Look::Plain);
    for (const auto& match : matches_) {
        const Look look = isIndexInRange(index, match.range) ? Look::Touched : Look::Link;
        // The second bound keeps a range that reaches past the text from writing outside the
        // vector.
        for (size_t i = match.range.location; i < match.range.end() && i < looks.size(); ++i)
            looks[i] = look;
    }
    platform::AttributedText styled;
    styled.lineSpacing = lineSpacing();
    size_t unit = 0;
    // Whole composed characters are taken, so that no run cuts through one; the look of a
    // character's first unit decides for all of it.
    for (auto character : platform::composed::split(content)) {
        const Look look = unit < looks.size() ? looks[unit] : Look::Plain;
        unit += platform::utf16Length(character);
        std::optional<platform::Color> color;
        if (look != Look::Plain)
            color = look == Look::Touched ? platform::Color::grayColor() : platform::Color::blueColor();
        const bool underline = look != Look::Plain;
        // Neighbours of the same look join one run: "call 123" with a match at units 5 to 7
        // becomes a plain "call " and a blue, underlined "123".
        if (!styled.runs.empty() && styled.runs.back().color == color && styled.runs.back().underline == underline)
            styled.runs.back().text += character;
        else
            styled.runs.push_back({std::string(character), color, {}, underline});
    }
    return styled;
}

void IMChatTextBubbleView::highlightLinksWithIndex(size_t index) { textLabel_->setAttributedText(styledText(index)); }

bool IMChatTextBubbleView::isIndexInRange(size_t index, platform::Range range)
{
    return range.location < index && index < range.location + range.length;
}

platform::Size IMChatTextBubbleView::sizeThatFits(platform::Size) const
{
    const platform::Size text = measured(model() ? model()->content : std::string());
    // Text 20 high would give 36 and is raised to 40; text 50 high gives 66. Of the 24 added to
    // the width, layoutSubviews takes 21 off again, which leaves the label 3 points to spare.
    return {text.width + 24, std::max(text.height + 16, 40.0)};
}

void IMChatTextBubbleView::layoutSubviews()
{
    const platform::Rect b = bounds();
    textLabel_->setFrame(platform::Rect(contentX(), kPadding, b.width() - 21, b.height() - 16));
}

double IMChatTextBubbleView::heightForBubbleWithObject(const MessageModel& model)
{
    // The check for a message comes first because both robot calls dereference it; a robot menu is
    // measured by its menu text instead of the content.
    const bool menu = model.message && RobotManager::isRobotMenuMessage(*model.message);
    return measured(menu ? RobotManager::getRobotMenuMessageContent(*model.message) : model.content).height + 16;
}

size_t IMChatTextBubbleView::characterIndexAtPoint(platform::Point point) const
{
    const platform::Rect frame = textLabel_->frame();
    const platform::Rect b = bounds();
    const bool inBubble = point.x >= b.minX() && point.x < b.maxX() && point.y >= b.minY() && point.y < b.maxY();
    const bool inLabel = point.x >= frame.minX() && point.x < frame.maxX() && point.y >= frame.minY() && point.y < frame.maxY();
    if (!inBubble || !inLabel)
        return kNotFound;
    // Laid out as the label wraps it, in a box of the label's frame, origin at the bottom.
    const platform::Typesetter setter(textLabel_->attributedText(), textLabel_->font(), frame.size, textLabel_->numberOfLines());
    const double x = point.x - frame.x();
    // Turned over to count from the bottom as the lines do: with the label at 8 and 40 high, a tap
    // at 13 gives 40 - (13 - 8) = 35.
    const double y = frame.height() - (point.y - frame.y());
    for (size_t i = 0; i < setter.lines().size(); ++i) {
        const auto& line = setter.lines()[i];
        // The lines are walked from the top down, so a point above this one cannot lie in a later
        // one; it fell in the gap between two.
        if (y > std::ceil(line.origin.y + line.ascent))
            return kNotFound;
        // Top and bottom are rounded outwards to whole points, and the position is then passed on
        // relative to the line's start.
        if (line.origin.x <= x && x <= line.origin.x + line.width && y >= std::floor(line.origin.y - line.descent))
            return setter.stringIndexForPosition(i, x - line.origin.x);
    }
    return kNotFound;
}

void IMChatTextBubbleView::bubbleViewPressed(platform::GestureRecognizer& recognizer)
{
    const size_t index = characterIndexAtPoint(recognizer.locationInView(this));
    highlightLinksWithIndex(kNotFound);
    // Keeps the view, and with it matches_, alive while a handler runs that may drop the row.
    auto keep = shared_from_this();
    for (const auto& match : matches_) {
        if (!isIndexInRange(index, match.range))
            continue;
        if (match.resultType == platform::TextCheckingResult::Type::Link) {
            routerEventWithNameUserInfo(ChatRouterEvents::kTextURLTap, {{ChatRouterEvents::kMessageKey, model()}, {"url", match.url}});
            // Leaves at once: a handler may have set another model, and with it replaced the
            // matches this loop walks.
            return;
        }
        // A match of any other type sends its replacement string as the menu text. A tap outside
        // the matches raises no event at all.
        routerEventWithNameUserInfo(ChatRouterEvents::kMenuTap,
                                    {{ChatRouterEvents::kMessageKey, model()}, {"text", match.replacementString}});
        return;
    }
}
