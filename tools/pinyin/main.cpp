// Makes the pinyin tables of the chat's sort keys at build time, from ICU's Han-Latin
// transliteration: qx_pinyin <output .cpp>.
//
// Each GB2312 code is read alone ("Han-Latin; Latin-ASCII; Upper": 重 alone is ZHONG, whatever
// word it stands in; lü reads LU). Level 1 (rows 16 to 55) is in GB2312's reading order, so it
// becomes abutting ranges, one per syllable; a code ICU reads out of that order (a second
// reading, as 长 ZHANG among the CHANG) takes its range's syllable, and at a range edge the
// nearer of the two spellings. 佛 alone makes the range FO, which ICU would read FU. Level 2
// (rows 56 to 87) keeps one entry per code ICU reads, but none for the bare radical forms (what
// the Kangxi radicals fold to). The first-letter table gives each of U+4E00 to U+9FA5 the first
// letter of its reading, '#' where ICU has none. The build fails when the tables do not have the
// shape the sort keys rely on.
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/uclean.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLevel1First = 1601;
constexpr int kLevel1Last = 5589;
constexpr int kLevel2First = 5601;
constexpr int kLevel2Last = 8794;
constexpr size_t kLevel1Ranges = 395;
constexpr size_t kLevel2Entries = 2961;
constexpr char32_t kFirstLetterStart = 0x4E00;
constexpr char32_t kFirstLetterEnd = 0x9FA5;

struct Reading {
    int code = 0;
    std::string syllable;
};

class Reader {
public:
    bool open()
    {
        UErrorCode status = U_ZERO_ERROR;
        transliterator_.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Upper", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            return fail("no Han-Latin transliterator", status);
        gb2312_ = ucnv_open("GB2312", &status);
        if (U_FAILURE(status))
            return fail("no GB2312 converter", status);
        return true;
    }
    ~Reader()
    {
        if (gb2312_)
            ucnv_close(gb2312_);
    }

    // The character of a row-cell code; none for a code GB2312 leaves empty.
    std::optional<char32_t> character(int code) const
    {
        const char bytes[2] = {char(code / 100 + 0xA0), char(code % 100 + 0xA0)};
        UChar units[4];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = ucnv_toUChars(gb2312_, units, 4, bytes, 2, &status);
        if (U_FAILURE(status) || length != 1 || units[0] < 0x3400 || units[0] == 0xFFFD)
            return std::nullopt;
        return char32_t(units[0]);
    }

    // The reading in capitals A to Z; empty when ICU has none.
    std::string read(char32_t character) const
    {
        icu::UnicodeString text{UChar32(character)};
        transliterator_->transliterate(text);
        std::string out;
        text.toUTF8String(out);
        if (out.empty() || !std::all_of(out.begin(), out.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            return {};
        return out;
    }

private:
    static bool fail(const char* what, UErrorCode status)
    {
        std::fprintf(stderr, "qx_pinyin: %s (%s)\n", what, u_errorName(status));
        return false;
    }

    std::unique_ptr<icu::Transliterator> transliterator_;
    UConverter* gb2312_ = nullptr;
};

std::vector<int> codesOfRows(int first, int last)
{
    std::vector<int> codes;
    for (int code = first; code <= last; ++code) {
        if (code % 100 >= 1 && code % 100 <= 94)
            codes.push_back(code);
    }
    return codes;
}

// Edits between two spellings.
size_t distance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Which readings keep GB2312's order: the longest run of syllables that never goes back in the
// alphabet, the earliest such run where several are as long.
std::vector<bool> inOrder(const std::vector<Reading>& readings)
{
    std::vector<size_t> tails;
    std::vector<long> previous(readings.size(), -1);
    for (size_t i = 0; i < readings.size(); ++i) {
        auto at = std::upper_bound(tails.begin(), tails.end(), i, [&](size_t index, size_t tail) {
            return readings[index].syllable < readings[tail].syllable;
        });
        if (at != tails.begin())
            previous[i] = long(*(at - 1));
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> kept(readings.size(), false);
    for (long i = tails.empty() ? -1 : long(tails.back()); i >= 0; i = previous[size_t(i)])
        kept[size_t(i)] = true;
    return kept;
}

bool makeLevel1(const Reader& reader, std::vector<Reading>& ranges, int& outOfOrder)
{
    std::vector<Reading> readings;
    for (int code : codesOfRows(kLevel1First, kLevel1Last)) {
        const auto character = reader.character(code);
        if (!character)
            continue;
        std::string syllable = character == U'佛' ? "FO" : reader.read(*character);
        if (syllable.empty()) {
            std::fprintf(stderr, "qx_pinyin: level-1 code %d has no reading\n", code);
            return false;
        }
        readings.push_back({code, std::move(syllable)});
    }
    const std::vector<bool> kept = inOrder(readings);
    outOfOrder = 0;
    std::vector<std::string> fixed(readings.size());
    for (size_t i = 0; i < readings.size(); ++i) {
        if (kept[i]) {
            fixed[i] = readings[i].syllable;
            continue;
        }
        ++outOfOrder;
        size_t before = i;
        while (before > 0 && !kept[before])
            --before;
        size_t after = i;
        while (after < readings.size() && !kept[after])
            ++after;
        const std::string* earlier = kept[before] ? &readings[before].syllable : nullptr;
        const std::string* later = after < readings.size() ? &readings[after].syllable : nullptr;
        if (!earlier || (later && distance(readings[i].syllable, *later) < distance(readings[i].syllable, *earlier)))
            fixed[i] = *later;
        else
            fixed[i] = *earlier;
    }
    ranges.clear();
    for (size_t i = 0; i < readings.size(); ++i) {
        if (ranges.empty() || ranges.back().syllable != fixed[i])
            ranges.push_back({readings[i].code, fixed[i]});
    }
    return true;
}

// The characters the Kangxi radicals (and the radical supplements that have a form) fold to.
std::set<char32_t> radicalForms()
{
    std::set<char32_t> forms;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status))
        return forms;
    for (UChar32 radical = 0x2E80; radical <= 0x2FDF; ++radical) {
        const icu::UnicodeString alone(radical);
        const icu::UnicodeString folded = nfkc->normalize(alone, status);
        if (U_SUCCESS(status) && folded.length() > 0 && folded != alone)
            forms.insert(char32_t(folded.char32At(0)));
    }
    return forms;
}

std::vector<Reading> makeLevel2(const Reader& reader)
{
    const std::set<char32_t> radicals = radicalForms();
    std::vector<Reading> entries;
    for (int code : codesOfRows(kLevel2First, kLevel2Last)) {
        const auto character = reader.character(code);
        if (!character || radicals.count(*character))
            continue;
        std::string syllable = reader.read(*character);
        if (!syllable.empty())
            entries.push_back({code, std::move(syllable)});
    }
    return entries;
}

std::string makeFirstLetters(const Reader& reader)
{
    std::string letters;
    for (char32_t character = kFirstLetterStart; character <= kFirstLetterEnd; ++character) {
        const std::string syllable = reader.read(character);
        letters += syllable.empty() ? '#' : char(syllable[0] - 'A' + 'a');
    }
    return letters;
}

bool check(bool holds, const std::string& what)
{
    if (!holds)
        std::fprintf(stderr, "qx_pinyin: %s\n", what.c_str());
    return holds;
}

// The rows that tell whether the ranges came out as GB2312 reads them.
bool checkLevel1(const std::vector<Reading>& ranges)
{
    struct Telling {
        int first;
        int last;
        const char* syllable;
    };
    static const Telling telling[] = {
        {1601, 1602, "A"},    {1603, 1615, "AI"},   {1616, 1624, "AN"},   {1625, 1627, "ANG"}, {1628, 1636, "AO"},
        {1637, 1654, "BA"},   {1655, 1662, "BAI"},  {1663, 1677, "BAN"},  {5566, 5573, "ZU"},  {5574, 5575, "ZUAN"},
        {5576, 5579, "ZUI"},  {5580, 5581, "ZUN"},  {5582, 5589, "ZUO"},
    };
    bool good = check(ranges.size() == kLevel1Ranges, "level 1 has " + std::to_string(ranges.size()) + " ranges, not 395");
    for (size_t i = 1; i < ranges.size(); ++i)
        good = check(ranges[i - 1].syllable < ranges[i].syllable, "level 1 goes back at " + std::to_string(ranges[i].code)) && good;
    for (const auto& row : telling) {
        const auto at = std::find_if(ranges.begin(), ranges.end(), [&](const Reading& range) { return range.code == row.first; });
        const int last = at == ranges.end() ? 0 : (at + 1 == ranges.end() ? kLevel1Last : (at + 1)->code - 1);
        good = check(at != ranges.end() && at->syllable == row.syllable && last == row.last,
                     "level 1 misses " + std::to_string(row.first) + "-" + std::to_string(row.last) + " " + row.syllable) &&
               good;
    }
    return good;
}

std::string generated(const std::vector<Reading>& level1, const std::vector<Reading>& level2, const std::string& letters)
{
    std::ostringstream out;
    out << "// Made by tools/pinyin (qx_pinyin) from ICU's Han-Latin transliteration. Do not edit.\n"
        << "#include \"chat/contacts/ChineseToPinyinTables.h\"\n\nnamespace pinyin {\n\n"
        << "const CodeSyllable kLevel1Ranges[] = {\n";
    for (const auto& range : level1)
        out << "    {" << range.code << ", \"" << range.syllable << "\"},\n";
    out << "};\nconst size_t kLevel1RangeCount = " << level1.size() << ";\n\n"
        << "const CodeSyllable kLevel2Entries[] = {\n";
    for (const auto& entry : level2)
        out << "    {" << entry.code << ", \"" << entry.syllable << "\"},\n";
    out << "};\nconst size_t kLevel2EntryCount = " << level2.size() << ";\n\n"
        << "const char kFirstLetters[] =\n";
    for (size_t i = 0; i < letters.size(); i += 100)
        out << "    \"" << letters.substr(i, 100) << "\"\n";
    out << "    ;\nconst size_t kFirstLetterCount = " << letters.size() << ";\n\n} // namespace pinyin\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qx_pinyin <output .cpp>\n");
        return 2;
    }
    int status = 1;
    {
        Reader reader;
        std::vector<Reading> level1;
        int outOfOrder = 0;
        if (reader.open() && makeLevel1(reader, level1, outOfOrder)) {
            const std::vector<Reading> level2 = makeLevel2(reader);
            const std::string letters = makeFirstLetters(reader);
            bool good = checkLevel1(level1);
            good = check(level2.size() == kLevel2Entries,
                         "level 2 has " + std::to_string(level2.size()) + " entries, not 2961") && good;
            good = check(letters.size() == kFirstLetterEnd - kFirstLetterStart + 1, "the first-letter table is cut short") && good;
            std::fprintf(stderr, "qx_pinyin: %zu level-1 ranges (%d codes read out of order), %zu level-2 entries, %zu letters (%zd unread)\n",
                         level1.size(), outOfOrder, level2.size(), letters.size(), std::count(letters.begin(), letters.end(), '#'));
            if (good) {
                std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
                file << generated(level1, level2, letters);
                status = file ? 0 : 1;
            }
        }
    }
    u_cleanup();
    return status;
}
