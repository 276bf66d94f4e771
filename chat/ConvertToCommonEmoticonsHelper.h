#pragma once

#include "platform/foundation/Json.h"

#include <string>
#include <utility>
#include <vector>

// Text messages carry emoticons as bracketed codes ("[):]"), not as emoji: the one table of the
// 35 emoji and their codes, applied row by row in both directions, literally (case-sensitive).
class ConvertToCommonEmoticonsHelper {
public:
    // Each emoji of the table replaced by its code.
    static std::string convertToCommonEmoticons(const std::string& text);
    // Each code replaced by its emoji; a value that is no text, or empty text, gives "".
    static std::string convertToSystemEmoticons(const platform::Json& value);
    static std::string convertToSystemEmoticons(const std::string& text);
    // (emoji, code), in the table's order.
    static const std::vector<std::pair<std::string, std::string>>& table();
};
