#pragma once

#include <optional>
#include <string>
#include <string_view>

// Latin sort keys of chat names, through the GB2312 pinyin tables: every Chinese character
// becomes its syllable in capitals (one per character, whatever the word), Latin letters become
// capitals, and the rest of ASCII stays, lowered by 32 above code 95. Stateless; any thread.
class ChineseToPinyin {
public:
    // None for an empty text; an empty key for a name of characters without a syllable.
    static std::optional<std::string> pinyinFromChineseString(std::string_view text);
    // The section letter of a name from its first UTF-16 unit: A to Z, or '#'.
    static char sortSectionTitle(std::string_view text);

    // The syllable of a row-cell code; empty when the code has none.
    static std::string syllableForCode(int code);
};
