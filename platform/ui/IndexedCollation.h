#pragma once

#include <string>
#include <vector>

namespace platform {

// The alphabetic sections of lists sorted by name: "A" to "Z", then "#". A string goes to the
// section of its first character when that is a Latin letter, of either case; anything else
// (a digit, a sign, a Han character, nothing) goes to "#". Callers that sort by pinyin hand in
// the pinyin key.
class IndexedCollation {
public:
    static const IndexedCollation& currentCollation();

    const std::vector<std::string>& sectionTitles() const { return titles_; }
    const std::vector<std::string>& sectionIndexTitles() const { return titles_; }
    int sectionForString(const std::string& string) const;
    // The index shows every section title, so an index entry is its own section.
    int sectionForSectionIndexTitleAtIndex(int index) const { return index; }

private:
    IndexedCollation();

    std::vector<std::string> titles_;
};

} // namespace platform
