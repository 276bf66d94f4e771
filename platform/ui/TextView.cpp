/*
 * Edits and scrolls multi-line text, turning each change into new text, an up-to-date line layout
 * and a scroll position. Typing and deletion meet in replace(), which asks the delegate, changes
 * the text through editor_, patches the kept lines, brings the caret into view and then tells the
 * delegate. Measuring goes through layout(), which reuses kept_ while the text revision, font,
 * width and measurer match. The caret, the content size and the scroll limits rest on those lines,
 * so they agree with one another.
 */
#include "platform/ui/TextView.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kInsetVertical = 8;
constexpr double kInsetHorizontal = 5;
} // namespace

TextView::TextView(Rect frame) : View(frame) {}

void TextView::setText(const std::string& text)
{
    editor_.setText(text);
    // A shorter text never leaves the view scrolled past its end.
    if (contentOffset().y > maximumOffset())
        setContentOffset({contentOffset().x, maximumOffset()});
}

void TextView::setContentOffset(Point offset)
{
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
}

// The height passed is 0 because sizeThatFits() reads only the width; the bounds' own height must
// not limit the content.
Size TextView::contentSize() const { return sizeThatFits({bounds().width(), 0}); }

double TextView::maximumOffset() const { return std::max(0.0, contentSize().height - bounds().height()); }

// Floored at 0, so a view narrower than its two side insets wraps at no width and not at a
// negative one.
double TextView::textWidth() const { return std::max(0.0, bounds().width() - 2 * kInsetHorizontal); }

bool TextView::layoutHolds(unsigned long revision) const
{
    // The revision is a parameter so that replace() can ask about the text as it was before its
    // edit. A fresh kept_ has width -1, which textWidth() never returns, so the first call lays
    // out.
    return kept_.revision == revision && kept_.width == textWidth() && kept_.font == font_ &&
           kept_.measure == TextMeasure::generation();
}

const TextMeasure::Layout& TextView::layout() const
{
    if (!layoutHolds(editor_.revision()))
        kept_ = {TextMeasure::current().layout(editor_.text(), font_, textWidth()), font_, textWidth(), TextMeasure::generation(),
                 editor_.revision()};
    // The reference points into kept_, so a later relayout or edit changes what it shows.
    return kept_.layout;
}

Rect TextView::caretRect() const
{
    const auto& measure = TextMeasure::current();
    const double available = textWidth();
    const size_t caret = editor_.byteOffset(editor_.selectedRange().end());
    // Line starts and the caret are both byte offsets into the text. With lines starting at 0, 6
    // and 12, a caret at 6 finds the third line as the first one after it and steps back to the
    // second; a caret at 5 stays on the first.
    const auto& lines = layout().lines;
    // The last line starting at or before the caret holds it: at a wrap, the caret starts the next line.
    const auto after = std::upper_bound(lines.begin(), lines.end(), caret,
                                        [](size_t byte, const TextMeasure::Line& line) { return byte < line.start; });
    const size_t at = after == lines.begin() ? 0 : size_t(after - lines.begin()) - 1;
    double y = kInsetVertical;
    for (size_t i = 0; i < at; ++i)
        y += lines[i].height;
    const double lineWidth = lines.empty() ? 0 : lines[at].width;
    double x = 0;
    if (!lines.empty()) {
        const auto& line = lines[at];
        // A caret beyond the line's own text, as after a character the line leaves out, is held at
        // the line's end, which keeps substr() within range.
        const size_t inLine = std::clamp(caret, line.start, line.start + line.text.size()) - line.start;
        x = measure.width(std::string_view(line.text).substr(0, inLine), font_);
    }
    // Other alignments, Natural among them, leave x measured from the left inset.
    if (alignment_ == TextAlignment::Center)
        x += (available - lineWidth) / 2;
    else if (alignment_ == TextAlignment::Right)
        x += available - lineWidth;
    return Rect(kInsetHorizontal + x, y, 0, lines.empty() ? measure.lineHeight(font_) : lines[at].height);
}

void TextView::keepCaretInView()
{
    if (!scrollEnabled_)
        return;
    const Rect caret = caretRect();
    const double height = bounds().height();
    // In a view 100 high at offset 0, a caret ending at 120 gives 120 + 8 - 100 = 28.
    double y = contentOffset().y;
    // The caret's line and the inset beyond it come in at the nearer edge.
    if (caret.maxY() + kInsetVertical > y + height)
        y = caret.maxY() + kInsetVertical - height;
    // Tested second, so when the view is too short for the line and both insets, the top of the
    // line wins.
    if (caret.minY() - kInsetVertical < y)
        y = caret.minY() - kInsetVertical;
    y = std::clamp(y, 0.0, maximumOffset());
    if (y != contentOffset().y)
        setContentOffset({contentOffset().x, y});
}

void TextView::setEditable(bool editable)
{
    editable_ = editable;
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

Range TextView::selectedRange() const { return editor_.selectedRange(); }

bool TextView::takeTap(Point, View&)
{
    // A view already first responder takes the tap without asking the delegate again.
    return editable_ && (isFirstResponder() || becomeFirstResponder());
}

bool TextView::becomeFirstResponder()
{
    return TextEditing::becomeFirstResponder(*this, [this] {
        auto delegate = liveDelegate();
        return !delegate || delegate->textViewShouldBeginEditing(*this);
    });
}

bool TextView::resignFirstResponder()
{
    return TextEditing::resignFirstResponder(*this, [this] {
        auto delegate = liveDelegate();
        return !delegate || delegate->textViewShouldEndEditing(*this);
    });
}

void TextView::firstResponderChanged(bool isFirst)
{
    // The delegate may drop the last other reference to the view; this one keeps it alive until
    // the method returns.
    auto keep = weak_from_this().lock();
    editor_.setEditing(isFirst);
    Keyboard::shared().focusChanged();
    if (isFirst)
        keepCaretInView();
    if (auto delegate = liveDelegate()) {
        if (isFirst)
            delegate->textViewDidBeginEditing(*this);
        else
            delegate->textViewDidEndEditing(*this);
    }
}

bool TextView::replace(Range range, const std::string& replacement)
{
    auto keep = weak_from_this().lock();
    if (auto delegate = liveDelegate(); delegate && !delegate->textViewShouldChangeTextInRange(*this, range, replacement))
        return false;
    // Read before the edit, to tell whether the kept lines were those of the text being changed.
    const unsigned long before = editor_.revision();
    const TextEditing::Change change = editor_.replace(range, replacement);
    // Only lines that matched the old text can be patched from the change. Otherwise they are left
    // stale, and the next layout() starts over.
    if (layoutHolds(before)) {
        TextMeasure::current().relayout(kept_.layout, editor_.text(), font_, kept_.width, change.start, change.removed,
                                        change.added);
        // Without the new revision, layout() would discard the lines just patched.
        kept_.revision = editor_.revision();
    }
    keepCaretInView();
    if (auto delegate = liveDelegate())
        delegate->textViewDidChange(*this);
    return true;
}

void TextView::insertText(const std::string& text)
{
    if (!editor_.editing() || text.empty())
        return;
    if (text == "\n" && enablesReturnKeyAutomatically_ && editor_.text().empty())
        return;
    replace(selectedRange(), text);
}

void TextView::deleteBackward()
{
    if (!editor_.editing())
        return;
    if (const auto range = editor_.backwardDeletionRange())
        replace(*range, "");
}

Size TextView::sizeThatFits(Size size) const
{
    const auto& measure = TextMeasure::current();
    // A width of 0 or less asks for the text's natural width. Asked for 100, the text wraps at 90,
    // and a text 30 high needs 30 + 2 * 8 = 46.
    const double available = size.width > 0 ? std::max(0.0, size.width - 2 * kInsetHorizontal) : TextMeasure::unlimited;
    // At the view's own width, the lines it keeps.
    Size text = available == textWidth() ? layout().size : measure.boundingSize(editor_.text(), font_, available);
    // An empty editor still holds its caret's line.
    text.height = std::max(text.height, measure.lineHeight(font_));
    const double width = size.width > 0 ? size.width : text.width + 2 * kInsetHorizontal;
    return {std::ceil(width), std::ceil(text.height + 2 * kInsetVertical)};
}

void TextView::describe(std::vector<std::string>& properties) const
{
    properties.push_back("text=" + describe::quoted(editor_.text()));
    properties.push_back(describe::font(font_));
    if (!(textColor_ == Color::blackColor()))
        properties.push_back("color=" + textColor_.hexDescription());
    if (!editable_)
        properties.push_back("readonly");
    if (editor_.editing())
        properties.push_back("editing");
    if (const std::string placeholder = placeholderShown(); editor_.text().empty() && !placeholder.empty())
        properties.push_back("placeholder=" + describe::quoted(placeholder));
}

} // namespace platform
