#pragma once

#include "chat/IMChatBaseBubbleView.h"

#include "platform/ui/Label.h"
#include "platform/ui/LinkDetector.h"
#include "platform/ui/Range.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// A text message in its bubble: the text wrapped by character within 200 points, its links blue
// and underlined; a tap on a link (past its first character) raises the link's event with its
// address, a tap on a robot menu entry the entry's event with its text, a tap elsewhere nothing.
class IMChatTextBubbleView : public IMChatBaseBubbleView {
public:
    // The index that stands for no character.
    static constexpr size_t kNotFound = static_cast<size_t>(std::numeric_limits<int64_t>::max());
    static constexpr double kTextWidth = 200;

    explicit IMChatTextBubbleView(platform::Rect frame = {});

    static platform::Font textLabelFont() { return platform::Font::systemFont(14); }
    static double lineSpacing() { return 0; }
    static platform::LineBreakMode textLabelLineBreakModel() { return platform::LineBreakMode::CharWrap; }

    void setModel(std::shared_ptr<MessageModel> model) override;
    platform::Size sizeThatFits(platform::Size size) const override;
    void layoutSubviews() override;
    // The text's height in the 200-point box, plus the margins; a robot menu is measured by its
    // menu text.
    static double heightForBubbleWithObject(const MessageModel& model);

    // Every link and menu entry blue and underlined, grey where the index lies inside it.
    void highlightLinksWithIndex(size_t index);
    // Strictly inside: the range's first character does not count.
    static bool isIndexInRange(size_t index, platform::Range range);
    // The character of the label's text under the point (in the bubble), or kNotFound.
    size_t characterIndexAtPoint(platform::Point point) const;

    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }
    const std::vector<platform::TextCheckingResult>& matches() const { return matches_; }

    std::string typeName() const override { return "IMChatTextBubbleView"; }

protected:
    void bubbleViewPressed(platform::GestureRecognizer& recognizer) override;
    void setMatches(std::vector<platform::TextCheckingResult> matches) { matches_ = std::move(matches); }

private:
    // The model's content with the matches styled.
    platform::AttributedText styledText(size_t index) const;

    std::shared_ptr<platform::Label> textLabel_;
    platform::LinkDetector detector_;
    std::vector<platform::TextCheckingResult> matches_;
};
