/*
 * Derives an upper-case pinyin key from a shown name and finds the collation section for it.
 */
#include "chat/contacts/PinyinSections.h"

#include "chat/contacts/ChineseToPinyin.h"

#include <cctype>

std::string PinyinSections::sortKey(const std::string& shownName)
{
    std::string key = ChineseToPinyin::pinyinFromChineseString(shownName).value_or("");
    // The cast to unsigned char matters: std::toupper is undefined for a negative value, which a
    // plain char above 127 can be.
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

int PinyinSections::sectionForKey(const std::string& key)
{
    // The first character alone decides, upper-cased; no key files the name under "#".
    return platform::IndexedCollation::currentCollation().sectionForString(key.substr(0, 1));
}

int PinyinSections::sectionOfTitle(const std::vector<std::string>& titles, const std::string& title)
{
    const auto found = std::find(titles.begin(), titles.end(), title);
    return found == titles.end() ? -1 : int(found - titles.begin());
}
