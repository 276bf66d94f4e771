#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class DispatchQueue;
}

// The one searcher of the sample lists: while the user types, it filters a list by a
// case-insensitive substring of each element's text, off the main thread, and hands the
// matching elements in list order to a result callback on its serial queue (screens move to
// the main loop themselves). Each search keeps what it was asked with (a copy of the list, the
// key, the callback), so a later search, from this screen or another, changes nothing of it;
// results arrive one per search, in the order asked. The match compares the displayed text
// itself, never its pinyin.
class RealtimeSearchUtil {
public:
    // Elements are whatever a screen lists (conversations, user names, groups).
    using Element = std::any;
    using Source = std::vector<Element>;
    // The text of an element to match; none when the element has no such text.
    using Selector = std::function<std::optional<std::string>(const Element&)>;
    // The matching elements; null when the search was asked without a source.
    using ResultBlock = std::function<void(const std::shared_ptr<const Source>& results)>;

    static RealtimeSearchUtil& currentUtil();

    // With a source, a text and a callback the search runs on the queue; otherwise a given
    // callback hears the source (maybe none) at once, on this thread. An empty text matches
    // all. Without a selector, a text element is its own key and other elements never match.
    void realtimeSearchWithSourceSearchTextCollationStringSelectorResultBlock(std::shared_ptr<const Source> source,
                                                                           std::optional<std::string> searchText,
                                                                           Selector selector, ResultBlock resultBlock);
    // Marks the latest search as stopped. A search already asked for still delivers: screens
    // must take a result that arrives after they stopped.
    void realtimeSearchStop();
    bool isLatestSearchStopped() const;
    // Whether the candidate holds the search text, ignoring case: an empty search text is in
    // every candidate, nothing is in an empty one; none for either gives false.
    static bool realtimeSearchStringFromString(const std::optional<std::string>& searchString,
                                               const std::optional<std::string>& candidate);

    bool asWholeSearch() const { return asWholeSearch_; }
    // Tests: blocks until every search asked so far has delivered.
    void waitUntilIdle();

private:
    struct Search;

    RealtimeSearchUtil();
    static void run(const Search& search);

    bool asWholeSearch_ = true;
    std::unique_ptr<platform::DispatchQueue> searchQueue_;
    std::shared_ptr<Search> latest_;
};
