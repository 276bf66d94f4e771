#include "platform/ui/TextPainter.h"

#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/PangoFonts.h"
#include "platform/ui/TextMeasure.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>

namespace platform {

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";

// A stretch of a line in one style.
struct Piece {
    std::string text;
    Font font;
    Color color;
    bool underline = false;
};

// One composed character of a line, with the style it is drawn in.
struct PaintedGlyph {
    std::string text;
    size_t piece = 0;
    double width = 0;
};

struct Line {
    size_t begin = 0; // bytes into the whole text
    size_t end = 0;
    double height = 0;
};

class Layout {
public:
    Layout(const TextBlock& block, double width) : block_(block), measure_(TextMeasure::current())
    {
        whole_ = block.text.text();
        size_t offset = 0;
        for (const auto& run : block.text.runs) {
            runStarts_.push_back(offset);
            offset += run.text.size();
        }
        const bool wraps = block.numberOfLines != 1 && std::isfinite(width) && width > 0;
        if (wraps && block.lineBreakMode == LineBreakMode::CharWrap)
            breakByCharacter(width);
        else
            followMeasure(wraps ? width : TextMeasure::unlimited);
    }

    const std::vector<Line>& lines() const { return lines_; }

    std::vector<PaintedGlyph> glyphs(const Line& line, std::vector<Piece>& pieces) const
    {
        std::vector<PaintedGlyph> result;
        for (size_t r = 0; r < block_.text.runs.size(); ++r) {
            const auto& run = block_.text.runs[r];
            const size_t start = std::max(line.begin, runStarts_[r]);
            const size_t stop = std::min(line.end, runStarts_[r] + run.text.size());
            if (start >= stop)
                continue;
            Piece piece{whole_.substr(start, stop - start), run.font.value_or(block_.font),
                        run.color.value_or(block_.color), run.underline};
            for (auto part : composed::split(piece.text))
                result.push_back({std::string(part), pieces.size(), measure_.width(part, piece.font)});
            pieces.push_back(std::move(piece));
        }
        return result;
    }

    const TextMeasure& measure() const { return measure_; }

private:
    // The measure's own breaks, found again in the whole text (a line leaves out the break
    // that ended it and the spaces hanging off its end). An empty line after another starts past
    // the break that ended that one.
    void followMeasure(double width)
    {
        size_t cursor = 0;
        for (const auto& line : measure_.lines(block_.text, block_.font, width, 0)) {
            size_t at = cursor;
            if (!line.text.empty())
                at = whole_.find(line.text, cursor);
            else if (const size_t lineBreak = whole_.find('\n', cursor); !lines_.empty() && lineBreak != std::string::npos)
                at = lineBreak + 1;
            if (at == std::string::npos)
                at = cursor;
            lines_.push_back({at, at + line.text.size(), line.height});
            cursor = at + line.text.size();
        }
    }

    // Character wrap: any character may start a line, which fills it as far as it goes.
    void breakByCharacter(double width)
    {
        Line line;
        double used = 0;
        size_t offset = 0;
        const double baseHeight = measure_.lineHeight(block_.font);
        line.height = baseHeight;
        for (auto part : composed::split(whole_)) {
            const size_t at = offset;
            offset += part.size();
            const Font& font = fontAt(at);
            if (part == "\n" || part == "\r" || part == "\r\n") {
                line.end = at;
                lines_.push_back(line);
                line = {offset, offset, baseHeight};
                used = 0;
                continue;
            }
            const double w = measure_.width(part, font);
            if (line.end > line.begin && used + w > width + 1e-9) {
                lines_.push_back(line);
                line = {at, at, baseHeight};
                used = 0;
            }
            used += w;
            line.end = offset;
            line.height = std::max(line.height, measure_.lineHeight(font));
        }
        lines_.push_back(line);
    }

    const Font& fontAt(size_t offset) const
    {
        for (size_t r = runStarts_.size(); r-- > 0;) {
            if (runStarts_[r] <= offset)
                return block_.text.runs[r].font ? *block_.text.runs[r].font : block_.font;
        }
        return block_.font;
    }

    const TextBlock& block_;
    const TextMeasure& measure_;
    std::string whole_;
    std::vector<size_t> runStarts_;
    std::vector<Line> lines_;
};

double widthOf(const std::vector<PaintedGlyph>& glyphs)
{
    double sum = 0;
    for (const auto& g : glyphs)
        sum += g.width;
    return sum;
}

// Cuts glyphs until the line with an ellipsis fits the width.
std::vector<PaintedGlyph> truncate(std::vector<PaintedGlyph> glyphs, LineBreakMode mode, double width, const TextMeasure& measure,
                            const std::vector<Piece>& pieces)
{
    if (glyphs.empty())
        return glyphs;
    auto ellipsisAfter = [&](size_t piece) {
        return PaintedGlyph{kEllipsis, piece, measure.width(kEllipsis, pieces[piece].font)};
    };
    const size_t n = glyphs.size();
    std::vector<double> prefix(n + 1, 0);
    for (size_t i = 0; i < n; ++i)
        prefix[i + 1] = prefix[i] + glyphs[i].width;
    auto space = [&](size_t i) { return glyphs[i].text == " " || glyphs[i].text == "\t"; };
    for (size_t keep = n + 1; keep-- > 0;) {
        std::vector<PaintedGlyph> result;
        // The ellipsis takes the place of the cut text; no space is left beside it.
        if (keep > 0 && keep < n && space(mode == LineBreakMode::TruncateHead ? n - keep : keep - 1))
            continue;
        if (mode == LineBreakMode::TruncateHead) {
            const PaintedGlyph dots = ellipsisAfter(glyphs[keep > 0 ? n - keep : 0].piece);
            if (dots.width + prefix[n] - prefix[n - keep] > width && keep > 0)
                continue;
            result.push_back(dots);
            result.insert(result.end(), glyphs.end() - long(keep), glyphs.end());
        } else if (mode == LineBreakMode::TruncateMiddle) {
            const size_t head = (keep + 1) / 2, tail = keep - head;
            const PaintedGlyph dots = ellipsisAfter(glyphs[std::min(head, n - 1)].piece);
            if (prefix[head] + dots.width + prefix[n] - prefix[n - tail] > width && keep > 0)
                continue;
            result.insert(result.end(), glyphs.begin(), glyphs.begin() + long(head));
            result.push_back(dots);
            result.insert(result.end(), glyphs.end() - long(tail), glyphs.end());
        } else {
            const PaintedGlyph dots = ellipsisAfter(glyphs[keep > 0 ? keep - 1 : 0].piece);
            if (prefix[keep] + dots.width > width && keep > 0)
                continue;
            result.insert(result.end(), glyphs.begin(), glyphs.begin() + long(keep));
            result.push_back(dots);
        }
        return result;
    }
    return {};
}

void setColor(PangoAttrList* attributes, Color color, unsigned start, unsigned end)
{
    auto channel = [](double v) { return guint16(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
    PangoAttribute* fg = pango_attr_foreground_new(channel(color.red), channel(color.green), channel(color.blue));
    fg->start_index = start;
    fg->end_index = end;
    pango_attr_list_insert(attributes, fg);
    PangoAttribute* alpha = pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(color.alpha)));
    alpha->start_index = start;
    alpha->end_index = end;
    pango_attr_list_insert(attributes, alpha);
}

// A line as it is drawn: its Pango layout, where it goes relative to the rect's top left, how it
// is squeezed, and the clip it is cut to when it is wider than the rect.
struct SetLine {
    PangoLayout* layout = nullptr;
    double x = 0, y = 0, sx = 1, sy = 1;
    bool clipped = false;
    double clipY = 0, clipHeight = 0;
};

// Where a line of the block lies, drawn or not (an empty line draws nothing), for the caret:
// its bytes in the whole text, its slot's top and height, and the line drawn for it if any.
struct SetSlot {
    size_t begin = 0, end = 0;
    double y = 0, height = 0;
    std::optional<size_t> line;
};

// The lines of a block set in a rect of some size, holding their layouts.
struct SetText {
    std::vector<SetLine> lines;
    std::vector<SetSlot> slots;
    SetText() = default;
    SetText(const SetText&) = delete;
    SetText& operator=(const SetText&) = delete;
    ~SetText()
    {
        for (auto& line : lines)
            g_object_unref(line.layout);
    }
};

// One line of glyphs at the top of `slot` (relative to the rect), aligned in it and squeezed to
// its measured width.
void setLine(SetText& set, const std::vector<PaintedGlyph>& glyphs, const std::vector<Piece>& pieces, TextAlignment alignment,
             Rect slot, bool clipped)
{
    if (glyphs.empty())
        return;
    std::string text;
    PangoAttrList* attributes = pango_attr_list_new();
    size_t i = 0;
    while (i < glyphs.size()) {
        const size_t piece = glyphs[i].piece;
        const auto start = unsigned(text.size());
        for (; i < glyphs.size() && glyphs[i].piece == piece; ++i)
            text += glyphs[i].text;
        const auto end = unsigned(text.size());
        PangoFontDescription* description = PangoFonts::describe(pieces[piece].font);
        PangoAttribute* font = pango_attr_font_desc_new(description);
        pango_font_description_free(description);
        font->start_index = start;
        font->end_index = end;
        pango_attr_list_insert(attributes, font);
        setColor(attributes, pieces[piece].color, start, end);
        if (pieces[piece].underline) {
            PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            underline->start_index = start;
            underline->end_index = end;
            pango_attr_list_insert(attributes, underline);
        }
    }
    PangoLayout* layout = PangoFonts::layout(text, pieces[glyphs.front().piece].font);
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);

    const double naturalWidth = PangoFonts::width(layout);
    const double naturalHeight = PangoFonts::height(layout);
    const double measured = widthOf(glyphs);
    const double sx = naturalWidth > measured && naturalWidth > 0 ? measured / naturalWidth : 1;
    const double sy = naturalHeight > slot.height() && naturalHeight > 0 ? slot.height() / naturalHeight : 1;
    const double drawnWidth = naturalWidth * sx;
    double x = slot.x();
    if (alignment == TextAlignment::Center)
        x = slot.x() + (slot.width() - drawnWidth) / 2;
    else if (alignment == TextAlignment::Right)
        x = slot.maxX() - drawnWidth;
    const double y = slot.y() + (slot.height() - naturalHeight * sy) / 2;
    set.lines.push_back({layout, x, y, sx, sy, clipped, slot.y(), slot.height()});
}

// Lays the block out in a rect of the size at the origin.
std::shared_ptr<const SetText> setBlock(const TextBlock& block, Size size)
{
    auto set = std::make_shared<SetText>();
    const Layout layout(block, size.width);
    const auto& lines = layout.lines();
    const double spacing = block.text.lineSpacing;

    // Labels show the lines their number and their height allow, at least one.
    size_t shown = lines.size();
    if (block.numberOfLines > 0)
        shown = std::min(shown, size_t(block.numberOfLines));
    if (block.centerVertically) {
        double used = 0;
        size_t fit = 0;
        for (; fit < shown; ++fit) {
            used += lines[fit].height + (fit ? spacing : 0);
            if (used > size.height + 0.5)
                break;
        }
        shown = std::max<size_t>(1, fit);
    }
    double total = 0;
    for (size_t i = 0; i < shown; ++i)
        total += lines[i].height + (i ? spacing : 0);
    double y = block.centerVertically ? (size.height - total) / 2 : 0;

    const bool ellipsis = block.lineBreakMode == LineBreakMode::TruncateTail ||
                          block.lineBreakMode == LineBreakMode::TruncateHead ||
                          block.lineBreakMode == LineBreakMode::TruncateMiddle;
    // Only text left out is cut: the empty line after a final line break holds none.
    const bool textLeftOut = std::any_of(lines.begin() + std::ptrdiff_t(shown), lines.end(),
                                         [](const Line& line) { return line.end > line.begin; });
    for (size_t i = 0; i < shown; ++i) {
        std::vector<Piece> pieces;
        auto glyphs = layout.glyphs(lines[i], pieces);
        const bool last = i + 1 == shown;
        const bool cut = last && textLeftOut;
        const bool tooWide = widthOf(glyphs) > size.width + 1e-9;
        if (ellipsis && (cut || tooWide))
            glyphs = truncate(std::move(glyphs), block.lineBreakMode, size.width, layout.measure(), pieces);
        // Clipped modes (and a lone glyph wider than the rect) stop at the rect's edges.
        const bool clipped = widthOf(glyphs) > size.width + 1e-9;
        SetSlot slot{lines[i].begin, lines[i].end, y, lines[i].height, std::nullopt};
        const size_t drawn = set->lines.size();
        setLine(*set, glyphs, pieces, block.alignment, Rect(0, y, size.width, lines[i].height), clipped);
        if (set->lines.size() > drawn)
            slot.line = drawn;
        set->slots.push_back(slot);
        y += lines[i].height + spacing;
    }
    return set;
}

void append(std::string& key, const void* data, size_t size) { key.append(static_cast<const char*>(data), size); }
void append(std::string& key, double value) { append(key, &value, sizeof value); }
void append(std::string& key, const std::string& text)
{
    const size_t size = text.size();
    append(key, &size, sizeof size);
    key += text;
}
void append(std::string& key, const Font& font)
{
    append(key, font.name);
    append(key, font.pointSize);
    key += font.bold ? '1' : '0';
}
void append(std::string& key, const Color& color)
{
    for (double channel : {color.red, color.green, color.blue, color.alpha})
        append(key, channel);
}

// Everything a block's lines are set from, the measurer that breaks them included.
std::string keyOf(const TextBlock& block, Size size)
{
    std::string key;
    key.reserve(128);
    const TextMeasure& measure = TextMeasure::current();
    const void* measurer = &measure;
    append(key, &measurer, sizeof measurer);
    append(key, std::string(typeid(measure).name()));
    append(key, size.width);
    append(key, size.height);
    append(key, block.text.lineSpacing);
    append(key, block.font);
    append(key, block.color);
    const int modes[] = {int(block.alignment), block.numberOfLines, int(block.lineBreakMode), block.centerVertically ? 1 : 0};
    append(key, modes, sizeof modes);
    for (const auto& run : block.text.runs) {
        append(key, run.text);
        key += run.color ? 'c' : '-';
        if (run.color)
            append(key, *run.color);
        key += run.font ? 'f' : '-';
        if (run.font)
            append(key, *run.font);
        key += run.underline ? 'u' : '-';
    }
    return key;
}

// Blocks set lately, so that a label drawn again (the next frame, a row scrolled back) is not
// measured and shaped again. Found by all they are set from; the oldest go past a count.
// Per thread, as the Pango context the layouts belong to.
class SetTextCache {
public:
    std::shared_ptr<const SetText> find(const TextBlock& block, Size size)
    {
        std::string key = keyOf(block, size);
        if (auto found = entries_.find(key); found != entries_.end()) {
            order_.splice(order_.begin(), order_, found->second.place);
            return found->second.set;
        }
        auto set = setBlock(block, size);
        order_.push_front(key);
        entries_.emplace(std::move(key), Entry{set, order_.begin()});
        while (entries_.size() > kKept) {
            entries_.erase(order_.back());
            order_.pop_back();
        }
        return set;
    }

    void clear()
    {
        entries_.clear();
        order_.clear();
    }

private:
    static constexpr size_t kKept = 4096;
    struct Entry {
        std::shared_ptr<const SetText> set;
        std::list<std::string>::iterator place;
    };
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> order_;
};

SetTextCache& setTexts()
{
    thread_local SetTextCache cache;
    return cache;
}

} // namespace

void TextPainter::draw(cairo_t* cairo, const TextBlock& block, Rect rect)
{
    if (block.text.empty() || rect.width() <= 0)
        return;
    const auto set = setTexts().find(block, rect.size);
    for (const auto& line : set->lines) {
        cairo_save(cairo);
        if (line.clipped) {
            cairo_rectangle(cairo, rect.x(), rect.y() + line.clipY, rect.width(), line.clipHeight);
            cairo_clip(cairo);
        }
        cairo_translate(cairo, rect.x() + line.x, rect.y() + line.y);
        cairo_scale(cairo, line.sx, line.sy);
        cairo_move_to(cairo, 0, 0);
        pango_cairo_show_layout(cairo, line.layout);
        cairo_restore(cairo);
    }
}

namespace {

// Where a line of no width starts in a slot of the width, by the alignment.
double emptyLineX(TextAlignment alignment, double width)
{
    switch (alignment) {
    case TextAlignment::Center: return width / 2;
    case TextAlignment::Right: return width;
    default: return 0;
    }
}

} // namespace

Rect TextPainter::caretRect(const TextBlock& block, Rect rect, size_t offset)
{
    if (block.text.empty() || rect.width() <= 0) {
        const double height = TextMeasure::current().lineHeight(block.font);
        const double y = block.centerVertically ? (rect.height() - height) / 2 : 0;
        return Rect(rect.x() + emptyLineX(block.alignment, std::max(0.0, rect.width())), rect.y() + y, 0, height);
    }
    const auto set = setTexts().find(block, rect.size);
    if (set->slots.empty())
        return Rect(rect.x(), rect.y(), 0, 0);
    // The last line starting at or before the offset holds it: at a wrap, the caret starts the
    // next line.
    const SetSlot* slot = &set->slots.front();
    for (const auto& each : set->slots) {
        if (each.begin <= offset)
            slot = &each;
    }
    double x = emptyLineX(block.alignment, rect.width());
    if (slot->line) {
        const SetLine& line = set->lines[*slot->line];
        const size_t length = std::string_view(pango_layout_get_text(line.layout)).size();
        const size_t index = std::min(std::clamp(offset, slot->begin, slot->end) - slot->begin, length);
        PangoRectangle position;
        pango_layout_index_to_pos(line.layout, int(index), &position);
        x = line.x + double(position.x) / PANGO_SCALE * line.sx;
    }
    return Rect(rect.x() + x, rect.y() + slot->y, 0, slot->height);
}

void TextPainter::clearCache() { setTexts().clear(); }

} // namespace platform
