#include "platform/ui/TextMeasure.h"

#include "platform/ui/ComposedCharacters.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

std::shared_ptr<TextMeasure>& installed()
{
    static std::shared_ptr<TextMeasure> measurer = std::make_shared<TextMeasure>();
    return measurer;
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

// One composed character placed in a line.
struct Glyph {
    std::string_view text;
    size_t offset = 0; // in the whole text
    double width = 0;
    double height = 0;
    bool space = false;
    bool newline = false;
    bool wide = false; // breaks anywhere, like CJK
};

// Greedy line breaking over glyphs; the same for plain and styled text.
class LineBreaker {
public:
    LineBreaker(double maxWidth, double emptyLineHeight) : maxWidth_(maxWidth), emptyHeight_(emptyLineHeight) {}

    std::vector<TextMeasure::Line> run(const std::vector<Glyph>& glyphs)
    {
        size_t i = 0;
        while (i < glyphs.size()) {
            const Glyph& g = glyphs[i];
            if (g.newline) {
                finishLine(g.offset);
                ++i;
            } else if (g.space) {
                pendingSpaces_.push_back(&g);
                ++i;
            } else if (g.wide) {
                placeWord(&glyphs[i], 1);
                ++i;
            } else {
                size_t end = i;
                while (end < glyphs.size() && !glyphs[end].newline && !glyphs[end].space && !glyphs[end].wide)
                    ++end;
                placeWord(&glyphs[i], end - i);
                i = end;
            }
        }
        finishLine(glyphs.empty() ? 0 : glyphs.back().offset + glyphs.back().text.size());
        return std::move(lines_);
    }

private:
    void placeWord(const Glyph* word, size_t count)
    {
        double wordWidth = 0;
        for (size_t k = 0; k < count; ++k)
            wordWidth += word[k].width;
        double spaceWidth = 0;
        for (auto* s : pendingSpaces_)
            spaceWidth += s->width;
        if (hasContent_ && width_ + spaceWidth + wordWidth > maxWidth_ + 1e-9) {
            // The spaces before the word hang off the end of the full line.
            pendingSpaces_.clear();
            finishLine(word->offset);
            spaceWidth = 0;
        }
        flushSpaces();
        if (width_ + wordWidth <= maxWidth_ + 1e-9) {
            for (size_t k = 0; k < count; ++k)
                append(word[k]);
            return;
        }
        // A word wider than the line is cut by character, at least one per line.
        for (size_t k = 0; k < count; ++k) {
            if (hasContent_ && width_ + word[k].width > maxWidth_ + 1e-9)
                finishLine(word[k].offset);
            append(word[k]);
        }
    }

    void flushSpaces()
    {
        for (auto* s : pendingSpaces_)
            append(*s);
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

    // An empty line starts where the break that ends it stands.
    void finishLine(size_t emptyStart)
    {
        pendingSpaces_.clear();
        lines_.push_back({std::move(text_), width_, height_ > 0 ? height_ : emptyHeight_, hasContent_ ? start_ : emptyStart});
        text_.clear();
        width_ = 0;
        height_ = 0;
        hasContent_ = false;
    }

    double maxWidth_;
    double emptyHeight_;
    std::vector<TextMeasure::Line> lines_;
    std::vector<const Glyph*> pendingSpaces_;
    std::string text_;
    double width_ = 0;
    double height_ = 0;
    size_t start_ = 0;
    bool hasContent_ = false;
};

void appendGlyphs(const TextMeasure& measure, std::string_view text, size_t base, const Font& font, std::vector<Glyph>& out)
{
    const double height = measure.lineHeight(font);
    for (auto part : composed::split(text)) {
        size_t length = 0;
        const char32_t c = composed::decode(part, 0, length);
        Glyph g;
        g.text = part;
        g.offset = base + size_t(part.data() - text.data());
        g.newline = c == '\n' || c == '\r';
        g.space = c == ' ' || c == '\t';
        g.wide = !g.newline && !g.space && emAdvance(c) >= 1.0;
        g.width = g.newline ? 0 : measure.width(part, font);
        g.height = height;
        out.push_back(g);
    }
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
}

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
    std::vector<Glyph> glyphs;
    appendGlyphs(*this, text, 0, font, glyphs);
    return limit(LineBreaker(maxWidth, lineHeight(font)).run(glyphs), numberOfLines);
}

std::vector<TextMeasure::Line> TextMeasure::lines(const AttributedText& text, const Font& baseFont, double maxWidth,
                                                  int numberOfLines) const
{
    if (text.empty())
        return {};
    std::vector<Glyph> glyphs;
    size_t base = 0;
    for (const auto& run : text.runs) {
        appendGlyphs(*this, run.text, base, run.font.value_or(baseFont), glyphs);
        base += run.text.size();
    }
    return limit(LineBreaker(maxWidth, lineHeight(baseFont)).run(glyphs), numberOfLines);
}

Size TextMeasure::boundingSize(std::string_view text, const Font& font, double maxWidth, int numberOfLines) const
{
    return sizeOf(lines(text, font, maxWidth, numberOfLines), 0);
}

Size TextMeasure::boundingSize(const AttributedText& text, const Font& baseFont, double maxWidth, int numberOfLines) const
{
    return sizeOf(lines(text, baseFont, maxWidth, numberOfLines), text.lineSpacing);
}

} // namespace platform
