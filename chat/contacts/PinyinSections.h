#pragma once

#include "platform/ui/IndexedCollation.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// The alphabetic sections of the sample lists of people: each one goes to the section of the
// first letter of the pinyin key of the name it shows, a name without a key (radical forms
// only, or nothing) to "#"; inside a section by the whole key, then by user name.
class PinyinSections {
public:
    // The name's pinyin key; empty when it has none.
    static std::string sortKey(const std::string& shownName);
    // The collation's section of the key's first letter.
    static int sectionForKey(const std::string& key);

    template <class T>
    static std::vector<std::vector<T>> sortDataArray(const std::vector<T>& records, const std::function<std::string(const T&)>& shownName,
                                                     const std::function<std::string(const T&)>& username)
    {
        const auto& collation = platform::IndexedCollation::currentCollation();
        struct Keyed {
            std::string key;
            std::string username;
            const T* record;
        };
        std::vector<std::vector<Keyed>> keyed(collation.sectionTitles().size());
        for (const T& record : records) {
            std::string key = sortKey(shownName(record));
            keyed[size_t(sectionForKey(key))].push_back({std::move(key), username(record), &record});
        }
        std::vector<std::vector<T>> sections;
        for (auto& section : keyed) {
            std::stable_sort(section.begin(), section.end(), [](const Keyed& a, const Keyed& b) {
                return a.key != b.key ? a.key < b.key : a.username < b.username;
            });
            std::vector<T> list;
            for (const auto& entry : section)
                list.push_back(*entry.record);
            sections.push_back(std::move(list));
        }
        return sections;
    }

    // The titles of the sections that hold someone, in collation order.
    template <class T>
    static std::vector<std::string> indexTitles(const std::vector<std::vector<T>>& sections, const std::vector<std::string>& titles)
    {
        std::vector<std::string> shown;
        for (size_t i = 0; i < sections.size() && i < titles.size(); ++i) {
            if (!sections[i].empty())
                shown.push_back(titles[i]);
        }
        return shown;
    }
    // The section list that carries the title; −1 for none.
    static int sectionOfTitle(const std::vector<std::string>& titles, const std::string& title);
};
