/*
 * Turns measured lines into baselines and per-character advances once, in the constructor, so that
 * a later lookup only adds up stored widths. The measurer works in byte offsets while callers get
 * UTF-16 indexes, and the constructor converts between the two. Lines and their pieces are kept in
 * two parallel arrays that must grow together.
 */
#include "platform/ui/Typesetter.h"

#include "platform/foundation/Text.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/TextMeasure.h"

#include <string>
#include <string_view>

namespace platform {

namespace {

constexpr double kAscentShare = 0.8;

// The font of the run holding the byte of the joined text.
Font fontAt(const AttributedText& text, const Font& baseFont, size_t byte)
{
    size_t end = 0;
    for (const auto& run : text.runs) {
        end += run.text.size();
        // A run without a font of its own takes the base font; empty runs are passed over because
        // they do not move the end.
        if (byte < end)
            return run.font.value_or(baseFont);
    }
    return baseFont;
}

} // namespace

Typesetter::Typesetter(AttributedText text, Font baseFont, Size box, int numberOfLines)
    : text_(std::move(text))
    , baseFont_(std::move(baseFont))
{
    const auto& measure = TextMeasure::current();
    const std::string whole = text_.text();
    const std::string_view all(whole);
    const double width = box.width > 0 ? box.width : TextMeasure::unlimited;
    double top = box.height;
    bool first = true;
    // In a box 100 high with lines of 20 and a spacing of 4, the first baseline is at 100 - 16 =
    // 84 and its bottom at 80; the second starts at 76, with its baseline at 60.
    for (const auto& measured : measure.lines(text_, baseFont_, width, numberOfLines)) {
        if (!first)
            top -= text_.lineSpacing;
        first = false;
        Line line;
        line.ascent = measured.height * kAscentShare;
        line.descent = measured.height - line.ascent;
        line.origin = {0, top - line.ascent};
        line.width = measured.width;
        const size_t location = utf16Length(all.substr(0, measured.start));
        line.range = {location, utf16Length(measured.text)};
        top = line.origin.y - line.descent;

        std::vector<Piece> pieces;
        const std::string_view lineText = all.substr(measured.start, measured.text.size());
        size_t index = location;
        for (auto part : composed::split(lineText)) {
            // The part is a view into lineText, so the pointer difference gives its byte offset,
            // which picks the font.
            const size_t byte = measured.start + size_t(part.data() - lineText.data());
            pieces.push_back({index, measure.width(part, fontAt(text_, baseFont_, byte))});
            index += utf16Length(part);
        }
        lines_.push_back(line);
        pieces_.push_back(std::move(pieces));
    }
}

size_t Typesetter::stringIndexForPosition(size_t line, double x) const
{
    if (line >= lines_.size())
        return kNotFound;
    const Line& set = lines_[line];
    if (x < 0)
        return set.range.location;
    double advance = 0;
    for (const Piece& piece : pieces_[line]) {
        advance += piece.width;
        // With advances 10 and 8, x 9 finds the first character, x 10 the second, and x 18 the
        // line's end.
        if (x < advance)
            return piece.index;
    }
    return set.range.end();
}

} // namespace platform
