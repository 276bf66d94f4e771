#include "platform/ui/TextMeasure.h"

#include "platform/ui/ComposedCharacters.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>

namespace platform {

namespace {

std::shared_ptr<TextMeasure>& installed()
{
    static std::shared_ptr<TextMeasure> measurer = std::make_shared<TextMeasure>();
    return measurer;
}

unsigned long& installedCount()
{
    static unsigned long count = 0;
    return count;
}

double emAdvance(char32_t c)
{
    if (c == '\n' || c == '\r' || c < 0x20 || c == 0x7F)
        return 0;
    if (c == ' ')
        return 0.28;
    if (c >= '0' && c <= '9')
        return 0.55;
    if (c >= 'A' && c <= 'Z')
        return 0.65;
    if (c >= 'a' && c <= 'z')
        return 0.5;
    if (c < 0x80)
        return 0.35;
    if (c >= 0x2E80 || (c >= 0x2600 && c <= 0x27BF))
        return 1.0;
    return 0.5;
}

// What a composed character is to line breaking, by its first code point.
enum class GlyphKind { Word, Space, Wide, Newline };

GlyphKind kindOf(char32_t c)
{
    if (c == '\n' || c == '\r')
        return GlyphKind::Newline;
    if (c == ' ' || c == '\t')
        return GlyphKind::Space;
    return emAdvance(c) >= 1.0 ? GlyphKind::Wide : GlyphKind::Word;
}

GlyphKind kindAt(std::string_view text, size_t offset)
{
    size_t length = 0;
    return kindOf(composed::decode(text, offset, length));
}

// One composed character placed in a line.
struct Glyph {
    std::string_view text;
    size_t offset = 0; // in the whole text
    double width = 0;
    double height = 0;
    GlyphKind kind = GlyphKind::Word;
};

Glyph makeGlyph(const TextMeasure& measure, std::string_view part, size_t offset, const Font& font, double height)
{
    Glyph g;
    g.text = part;
    g.offset = offset;
    g.kind = kindAt(part, 0);
    g.width = g.kind == GlyphKind::Newline ? 0 : measure.width(part, font);
    g.height = height;
    return g;
}

// Greedy line breaking over glyphs pulled one at a time; the same for plain and styled text. It
// reads a word only until it is known not to fit a line (a longer one is cut by character as it
// comes), so breaking a few lines of a long text reads a few lines of it. Each line records
// where its breaking began with nothing carried over from the line before (a restart); a caller
// may stop the breaking at such a place.
class LineBreaker {
public:
    using Pull = std::function<bool(Glyph&)>;

    // Breaks what `pull` gives; the first line's breaking begins afresh at `restart`.
    LineBreaker(Pull pull, double maxWidth, double emptyLineHeight, size_t restart)
        : pull_(std::move(pull)), maxWidth_(maxWidth), emptyHeight_(emptyLineHeight), restart_(restart)
    {
    }

    // Breaks every glyph, the last line ending at `end`, unless `stopAt` takes a restart first:
    // that restart is returned, and the lines are those before it.
    std::optional<size_t> run(size_t end, const std::function<bool(size_t)>& stopAt = {})
    {
        stopAt_ = stopAt;
        Glyph g;
        bool more = pull_(g);
        while (more) {
            if (g.kind == GlyphKind::Newline) {
                if (finishLine(g.offset, g.offset + g.text.size()))
                    return stoppedAt_;
                more = pull_(g);
            } else if (g.kind == GlyphKind::Space) {
                pendingSpaces_.push_back(g);
                more = pull_(g);
            } else if (g.kind == GlyphKind::Wide) {
                word_.assign(1, g);
                more = pull_(g);
                if (placeWord(g, more, false))
                    return stoppedAt_;
            } else {
                // The word, until it ends or is known wider than a line.
                word_.clear();
                double wordWidth = 0;
                do {
                    word_.push_back(g);
                    wordWidth += g.width;
                    more = pull_(g);
                } while (more && g.kind == GlyphKind::Word && !(wordWidth > maxWidth_ + 1e-9));
                if (placeWord(g, more, true))
                    return stoppedAt_;
                // A word cut by character took the rest of itself: `g` and `more` say what follows.
            }
        }
        finishLine(end, std::nullopt);
        return std::nullopt;
    }

    std::vector<TextMeasure::Line> lines;
    std::vector<size_t> restarts;

private:
    // Places the word read into word_; `next` is the glyph after it (when `more`), which a word
    // cut by character goes on reading. True when the breaking stopped.
    bool placeWord(Glyph& next, bool& more, bool mayContinue)
    {
        double wordWidth = 0;
        for (const Glyph& g : word_)
            wordWidth += g.width;
        double spaceWidth = 0;
        for (const Glyph& s : pendingSpaces_)
            spaceWidth += s.width;
        if (hasContent_ && width_ + spaceWidth + wordWidth > maxWidth_ + 1e-9) {
            // The spaces before the word hang off the end of the full line.
            if (finishLine(word_.front().offset, word_.front().offset))
                return true;
        }
        flushSpaces();
        if (width_ + wordWidth <= maxWidth_ + 1e-9) {
            for (const Glyph& g : word_)
                append(g);
            return false;
        }
        // A word wider than the line is cut by character, at least one per line.
        for (const Glyph& g : word_) {
            if (cutBefore(g))
                return true;
        }
        while (mayContinue && more && next.kind == GlyphKind::Word) {
            const Glyph g = next;
            more = pull_(next);
            if (cutBefore(g))
                return true;
        }
        return false;
    }

    // One glyph of a word cut by character: on a new line when it does not fit. True when the
    // breaking stopped at that new line.
    bool cutBefore(const Glyph& g)
    {
        if (hasContent_ && width_ + g.width > maxWidth_ + 1e-9 && finishLine(g.offset, g.offset))
            return true;
        append(g);
        return false;
    }

    void flushSpaces()
    {
        for (const Glyph& s : pendingSpaces_)
            append(s);
        pendingSpaces_.clear();
    }

    void append(const Glyph& g)
    {
        if (!hasContent_)
            start_ = g.offset;
        text_ += g.text;
        width_ += g.width;
        height_ = std::max(height_, g.height);
        hasContent_ = true;
    }

    // Ends the line (an empty one starts where the break that ends it stands); the next begins
    // afresh at `next`. True when the caller stops there.
    bool finishLine(size_t emptyStart, std::optional<size_t> next)
    {
        pendingSpaces_.clear();
        lines.push_back({std::move(text_), width_, height_ > 0 ? height_ : emptyHeight_, hasContent_ ? start_ : emptyStart});
        restarts.push_back(restart_);
        text_.clear();
        width_ = 0;
        height_ = 0;
        hasContent_ = false;
        if (!next)
            return false;
        restart_ = *next;
        if (!stopAt_ || !stopAt_(*next))
            return false;
        stoppedAt_ = *next;
        return true;
    }

    Pull pull_;
    double maxWidth_;
    double emptyHeight_;
    size_t restart_;
    std::function<bool(size_t)> stopAt_;
    std::optional<size_t> stoppedAt_;
    std::vector<Glyph> word_;
    std::vector<Glyph> pendingSpaces_;
    std::string text_;
    double width_ = 0;
    double height_ = 0;
    size_t start_ = 0;
    bool hasContent_ = false;
};

// The glyphs of a plain text from a byte that starts one, read as they are asked for.
LineBreaker::Pull glyphsOf(const TextMeasure& measure, std::string_view text, size_t from, const Font& font)
{
    return [&measure, text, at = from, font, height = measure.lineHeight(font)](Glyph& g) mutable {
        if (at >= text.size())
            return false;
        const size_t length = composed::nextLength(text, at);
        g = makeGlyph(measure, text.substr(at, length), at, font, height);
        at += length;
        return true;
    };
}

// Where the glyphs of the text [from, before) start, one after another, `from` starting one. The
// text is read as if it ended at `before`: the starts before it are the whole text's, whatever
// follows (an edit there may join the last glyph to what it typed).
template <class Visit>
void forEachGlyphStart(std::string_view text, size_t from, size_t before, Visit visit)
{
    const std::string_view head = text.substr(0, before);
    for (size_t at = from; at < before; at += composed::nextLength(head, at))
        visit(at);
}

// The last line before an edit at byte `start` whose breaking is sure to begin at its restart in
// the new text as in the old: nothing its breaking or the lines before it depended on reaches the
// glyph just before the edit, which the edit may change (a mark typed joins it). That holds for a
// line after a line break; for a line that a word too wide for the line was cut into, when the
// cut came before that glyph (the word is still too wide, so it is cut there again); and for a
// line that a word or wide character began by wrapping, when that word ended before that glyph.
// Index 0 when none holds: the text is broken anew from its start.
size_t restartBefore(const std::vector<size_t>& restarts, std::string_view text, size_t start)
{
    size_t index = size_t(std::lower_bound(restarts.begin(), restarts.end(), start) - restarts.begin()) - 1;
    size_t lastGlyph = restarts[index];
    forEachGlyphStart(text, restarts[index], start, [&](size_t at) { lastGlyph = at; });
    const auto holds = [&](size_t i) {
        const size_t at = restarts[i];
        size_t previous = restarts[i - 1];
        forEachGlyphStart(text, restarts[i - 1], at, [&](size_t glyph) { previous = glyph; });
        const GlyphKind before = kindAt(text, previous);
        const GlyphKind first = kindAt(text, at);
        if (before == GlyphKind::Newline)
            return true;
        if (first == GlyphKind::Wide || (first == GlyphKind::Word && before == GlyphKind::Word))
            return at < lastGlyph;
        if (first != GlyphKind::Word)
            return false;
        bool ended = false;
        forEachGlyphStart(text, at, start,
                          [&](size_t glyph) { ended = ended || (glyph > at && kindAt(text, glyph) != GlyphKind::Word); });
        return ended;
    };
    while (index > 0 && !holds(index))
        --index;
    return index;
}

std::vector<TextMeasure::Line> limit(std::vector<TextMeasure::Line> lines, int numberOfLines)
{
    if (numberOfLines > 0 && lines.size() > size_t(numberOfLines))
        lines.resize(size_t(numberOfLines));
    return lines;
}

Size sizeOf(const std::vector<TextMeasure::Line>& lines, double lineSpacing)
{
    Size size;
    for (const auto& line : lines) {
        size.width = std::max(size.width, line.width);
        size.height += line.height;
    }
    if (lines.size() > 1)
        size.height += lineSpacing * double(lines.size() - 1);
    return size;
}

} // namespace

TextMeasure& TextMeasure::current() { return *installed(); }

void TextMeasure::setMeasurer(std::shared_ptr<TextMeasure> measurer)
{
    installed() = measurer ? std::move(measurer) : std::make_shared<TextMeasure>();
    ++installedCount();
}

unsigned long TextMeasure::generation() { return installedCount(); }

double TextMeasure::width(std::string_view text, const Font& font) const
{
    double ems = 0;
    for (auto part : composed::split(text)) {
        size_t length = 0;
        ems += emAdvance(composed::decode(part, 0, length));
    }
    return ems * font.pointSize * (font.bold ? 1.05 : 1.0);
}

double TextMeasure::lineHeight(const Font& font) const { return std::ceil(1.2 * font.pointSize); }

std::vector<TextMeasure::Line> TextMeasure::lines(std::string_view text, const Font& font, double maxWidth,
                                                  int numberOfLines) const
{
    if (text.empty())
        return {};
    LineBreaker breaker(glyphsOf(*this, text, 0, font), maxWidth, lineHeight(font), 0);
    breaker.run(text.size());
    return limit(std::move(breaker.lines), numberOfLines);
}

std::vector<TextMeasure::Line> TextMeasure::lines(const AttributedText& text, const Font& baseFont, double maxWidth,
                                                  int numberOfLines) const
{
    if (text.empty())
        return {};
    std::vector<Glyph> glyphs;
    size_t base = 0;
    for (const auto& run : text.runs) {
        const Font font = run.font.value_or(baseFont);
        const double height = lineHeight(font);
        for (auto part : composed::split(run.text))
            glyphs.push_back(makeGlyph(*this, part, base + size_t(part.data() - run.text.data()), font, height));
        base += run.text.size();
    }
    size_t next = 0;
    LineBreaker breaker(
        [&](Glyph& g) {
            if (next == glyphs.size())
                return false;
            g = glyphs[next++];
            return true;
        },
        maxWidth, lineHeight(baseFont), 0);
    breaker.run(base);
    return limit(std::move(breaker.lines), numberOfLines);
}

Size TextMeasure::boundingSize(std::string_view text, const Font& font, double maxWidth, int numberOfLines) const
{
    return sizeOf(lines(text, font, maxWidth, numberOfLines), 0);
}

Size TextMeasure::boundingSize(const AttributedText& text, const Font& baseFont, double maxWidth, int numberOfLines) const
{
    return sizeOf(lines(text, baseFont, maxWidth, numberOfLines), text.lineSpacing);
}

TextMeasure::Layout TextMeasure::layout(std::string_view text, const Font& font, double maxWidth) const
{
    Layout laid;
    if (text.empty())
        return laid;
    LineBreaker breaker(glyphsOf(*this, text, 0, font), maxWidth, lineHeight(font), 0);
    breaker.run(text.size());
    laid.lines = std::move(breaker.lines);
    laid.restarts = std::move(breaker.restarts);
    laid.size = sizeOf(laid.lines, 0);
    return laid;
}

void TextMeasure::relayout(Layout& laid, std::string_view text, const Font& font, double maxWidth, size_t start, size_t removed,
                           size_t added) const
{
    const size_t first = laid.lines.empty() || text.empty() || start == 0 ? 0 : restartBefore(laid.restarts, text, start);
    if (first == 0) {
        laid = layout(text, font, maxWidth);
        return;
    }
    // The lines after the change are the old ones, moved, from the first restart past it where
    // the new breaking begins afresh as the old one did.
    const std::ptrdiff_t delta = std::ptrdiff_t(added) - std::ptrdiff_t(removed);
    const auto moved = [delta](size_t offset) { return size_t(std::ptrdiff_t(offset) + delta); };
    const auto unmoved = [delta](size_t offset) { return size_t(std::ptrdiff_t(offset) - delta); };
    size_t meet = laid.restarts.size();
    LineBreaker breaker(glyphsOf(*this, text, laid.restarts[first], font), maxWidth, lineHeight(font), laid.restarts[first]);
    breaker.run(text.size(), [&](size_t restart) {
        if (restart < start + added)
            return false;
        const auto old = std::lower_bound(laid.restarts.begin() + std::ptrdiff_t(first), laid.restarts.end(), unmoved(restart));
        if (old == laid.restarts.end() || *old != unmoved(restart))
            return false;
        meet = size_t(old - laid.restarts.begin());
        return true;
    });
    for (size_t i = meet; i < laid.lines.size(); ++i) {
        laid.lines[i].start = moved(laid.lines[i].start);
        laid.restarts[i] = moved(laid.restarts[i]);
    }
    const auto from = std::ptrdiff_t(first);
    const auto to = std::ptrdiff_t(meet);
    laid.lines.erase(laid.lines.begin() + from, laid.lines.begin() + to);
    laid.lines.insert(laid.lines.begin() + from, std::make_move_iterator(breaker.lines.begin()),
                      std::make_move_iterator(breaker.lines.end()));
    laid.restarts.erase(laid.restarts.begin() + from, laid.restarts.begin() + to);
    laid.restarts.insert(laid.restarts.begin() + from, breaker.restarts.begin(), breaker.restarts.end());
    laid.size = sizeOf(laid.lines, 0);
}

} // namespace platform
