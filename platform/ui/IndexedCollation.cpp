/*
 * Keeps one fixed list of titles and finds a string's index in it from the first byte alone.
 */
#include "platform/ui/IndexedCollation.h"

namespace platform {

const IndexedCollation& IndexedCollation::currentCollation()
{
    static const IndexedCollation collation;
    return collation;
}

IndexedCollation::IndexedCollation()
{
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        titles_.emplace_back(1, letter);
    titles_.emplace_back("#");
}

int IndexedCollation::sectionForString(const std::string& string) const
{
    const int last = static_cast<int>(titles_.size()) - 1;
    if (string.empty())
        return last;
    const char first = string.front();
    // The distance from the letter is the index, since the constructor adds titles in that order:
    // "c" gives 2, "#" is 26.
    if (first >= 'A' && first <= 'Z')
        return first - 'A';
    if (first >= 'a' && first <= 'z')
        return first - 'a';
    return last;
}

} // namespace platform
