#pragma once

#include "platform/ui/Range.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One thing a text checker found: a link and its address, or a stretch of text standing for
// another text (the app makes those itself). Ranges count UTF-16 units.
struct TextCheckingResult {
    enum class Type { Link, Replacement };

    Type resultType = Type::Link;
    Range range;
    std::string url;               // a link's address
    std::string replacementString; // a replacement's text
};

// The platform's data detector for links, in the part the app meets: web addresses written with
// their scheme (http://, https://, any case) or starting with "www." (their address then gets
// http://). An address runs over the characters a URL may hold and ends at a space, a line break
// or any other character (Chinese text and punctuation included); dots, commas, colons and the
// like at its very end are the sentence's, not the address's, and so is a closing bracket that
// opens nowhere inside it. A scheme or "www." glued to a letter or digit before it starts nothing.
class LinkDetector {
public:
    std::vector<TextCheckingResult> matchesInString(std::string_view text) const;
};

} // namespace platform
