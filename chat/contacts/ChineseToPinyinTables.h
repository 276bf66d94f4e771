#pragma once

#include <cstddef>

// The tables tools/pinyin makes at build time from ICU's readings of GB2312 and of U+4E00 to
// U+9FA5. A row-cell code is (first byte - 160) x 100 + (second byte - 160).
namespace pinyin {

struct CodeSyllable {
    short code;
    const char* syllable;
};

// Level 1 (codes 1601 to 5589): abutting ranges in ascending code order, each from its code to
// the next range's code - 1 (the last to 5589), one per syllable in alphabetical order.
extern const CodeSyllable kLevel1Ranges[];
extern const size_t kLevel1RangeCount;
// Level 2 (codes 5601 to 8794): one entry per code that has a syllable, in ascending code order.
extern const CodeSyllable kLevel2Entries[];
extern const size_t kLevel2EntryCount;
// One lowercase first letter per code point from U+4E00 to U+9FA5, '#' where there is none.
extern const char kFirstLetters[];
extern const size_t kFirstLetterCount;

} // namespace pinyin
