/*
 * Holds a text either plain or as styled runs, and measures and describes it in that form. Whether
 * attributed_ is set decides which form counts: setText clears it, while setAttributedText also
 * stores the joined runs in text_. A change of text, font or line count asks for a new layout; a
 * change of colour or alignment does not.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Describe.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace platform {

Label::Label(Rect frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

std::string Label::text() const { return attributed_ ? attributed_->text() : text_; }

void Label::setText(const std::string& text)
{
    text_ = text;
    attributed_.reset();
    setNeedsLayout();
}

AttributedText Label::attributedText() const
{
    if (attributed_)
        return *attributed_;
    AttributedText plain;
    // An empty text gives no runs at all, not one empty run.
    if (!text_.empty())
        plain.runs.push_back({text_, {}, {}, false});
    return plain;
}

void Label::setAttributedText(AttributedText text)
{
    // The joined text has to be read before the next line moves the runs away.
    text_ = text.text();
    attributed_ = std::move(text);
    setNeedsLayout();
}

void Label::setFont(Font font)
{
    font_ = std::move(font);
    setNeedsLayout();
}

void Label::setNumberOfLines(int lines)
{
    // A negative count becomes 0, so it means no limit on lines.
    numberOfLines_ = std::max(0, lines);
    setNeedsLayout();
}

Color Label::currentTextColor() const
{
    if (highlighted_ && highlightedTextColor_)
        return *highlightedTextColor_;
    return textColor_;
}

Size Label::sizeThatFits(Size size) const
{
    // The width limits the text just when wrapping is possible: a one-line label, or a width of 0,
    // is measured without limit.
    const double maxWidth = numberOfLines_ != 1 && size.width > 0 ? size.width : TextMeasure::unlimited;
    const auto& measure = TextMeasure::current();
    const Size fit = attributed_ ? measure.boundingSize(*attributed_, font_, maxWidth, numberOfLines_)
                                 : measure.boundingSize(text_, font_, maxWidth, numberOfLines_);
    // A measured 41.2 by 16.1 becomes 42 by 17, so the text is not cut by a fraction of a point.
    return {std::ceil(fit.width), std::ceil(fit.height)};
}

void Label::describe(std::vector<std::string>& properties) const
{
    properties.push_back("text=" + describe::quoted(text()));
    properties.push_back(describe::font(font_));
    // Black, a single line and the other alignments add nothing, which keeps the description
    // short.
    if (!(currentTextColor() == Color::blackColor()))
        properties.push_back("color=" + currentTextColor().hexDescription());
    switch (alignment_) {
    case TextAlignment::Center: properties.push_back("center"); break;
    case TextAlignment::Right: properties.push_back("right"); break;
    case TextAlignment::Justified: properties.push_back("justified"); break;
    default: break;
    }
    if (numberOfLines_ != 1)
        properties.push_back("lines=" + std::to_string(numberOfLines_));
    if (attributed_) {
        // Runs are joined by "|", and a run with its own colour has ":" and that colour after its
        // text.
        std::string runs = "runs=";
        for (size_t i = 0; i < attributed_->runs.size(); ++i) {
            const auto& run = attributed_->runs[i];
            if (i)
                runs += "|";
            runs += describe::quoted(run.text);
            if (run.color)
                runs += ":" + run.color->hexDescription();
        }
        properties.push_back(runs);
    }
}

} // namespace platform
