/*
 * Sets up a text input with fixed looks, paints its placeholder by hand and estimates line counts.
 * The characters-per-line figure serves both the estimate and setPlaceHolder, which stores the
 * text already shortened, so drawRect only has to paint it.
 */
#include "chat/XHMessageTextView.h"

#include "platform/foundation/Text.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/Device.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextPainter.h"

XHMessageTextView::XHMessageTextView(platform::Rect frame) : TextView(frame)
{
    setFont(platform::Font::systemFont(16));
    setTextColor(platform::Color::blackColor());
    setBackgroundColor(platform::Color::whiteColor());
    setScrollEnabled(true);
    setKeyboardType(platform::KeyboardType::Default);
    setReturnKeyType(platform::ReturnKeyType::Default);
    setTextAlignment(platform::TextAlignment::Left);
    setAutoresizingMask(platform::FlexibleWidth);
}

size_t XHMessageTextView::maxCharactersPerLine()
{
    return platform::Device::current().userInterfaceIdiom() == platform::Device::Idiom::Phone ? 33 : 109;
}

size_t XHMessageTextView::numberOfLinesForMessage(const std::string& text)
{
    // An estimate in UTF-16 units that ignores line breaks and is never below 1: on a phone 32
    // units give 1, and 33 give 33 / 33 + 1 = 2.
    return platform::utf16Length(text) / maxCharactersPerLine() + 1;
}

void XHMessageTextView::setPlaceHolder(const std::string& placeHolder)
{
    if (placeHolder == placeHolder_)
        return;
    const size_t limit = maxCharactersPerLine();
    // On a phone a placeholder of 40 units exceeds 33, so a prefix of 33 - 8 = 25 is asked for.
    if (platform::utf16Length(placeHolder) > limit)
        placeHolder_ = platform::trimWhitespaceAndNewlines(platform::composed::prefix(placeHolder, limit - 8)) + "...";
    else
        placeHolder_ = placeHolder;
}

void XHMessageTextView::drawRect(platform::Rect) const
{
    auto* context = platform::GraphicsContext::current();
    if (!context || !text().empty() || placeHolder_.empty())
        return;
    platform::TextBlock block;
    block.text.runs.push_back({placeHolder_, {}, {}, false});
    block.font = font();
    block.color = placeHolderTextColor_;
    block.alignment = textAlignment();
    block.lineBreakMode = platform::LineBreakMode::TruncateTail;
    block.centerVertically = false;
    const platform::Rect b = bounds();
    // One line high with 10 points left free on either side; what does not fit is truncated at the
    // tail.
    platform::TextPainter::draw(context->cairo(), block,
                                platform::Rect(10, 7, b.width() - 20, platform::TextMeasure::current().lineHeight(font())));
}
