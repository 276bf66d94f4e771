/*
 * Filters a list by text on a serial queue and hands the result to a callback. Each request is
 * packed into its own Search, which the queued closure shares, and run works from that object
 * alone. Replacing latest_ with a newer request therefore neither cancels nor alters one still
 * waiting.
 */
#include "chat/contacts/RealtimeSearchUtil.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Text.h"

#include <atomic>

// What one search was asked with, kept until it has delivered.
struct RealtimeSearchUtil::Search {
    std::shared_ptr<const Source> source;
    std::string text;
    Selector selector;
    ResultBlock resultBlock;
    std::atomic<bool> stopped{false};
};

RealtimeSearchUtil& RealtimeSearchUtil::currentUtil()
{
    // Never deleted, so the queue is not torn down at exit while a search may still be running on
    // it.
    static RealtimeSearchUtil* util = new RealtimeSearchUtil;
    return *util;
}

RealtimeSearchUtil::RealtimeSearchUtil()
    : searchQueue_(std::make_unique<platform::DispatchQueue>("cn.realtimeSearch.queue"))
{
}

void RealtimeSearchUtil::realtimeSearchWithSourceSearchTextCollationStringSelectorResultBlock(std::shared_ptr<const Source> source,
                                                                                           std::optional<std::string> searchText,
                                                                                           Selector selector,
                                                                                           ResultBlock resultBlock)
{
    // The callback is tested again inside, since it may itself be the missing part.
    if (!source || !searchText || !resultBlock) {
        if (resultBlock)
            resultBlock(source);
        return;
    }
    auto search = std::make_shared<Search>();
    // A copy: the owner may change its list while the search waits on the queue.
    search->source = std::make_shared<const Source>(*source);
    search->text = std::move(*searchText);
    search->selector = std::move(selector);
    search->resultBlock = std::move(resultBlock);
    latest_ = search;
    // The closure's own share keeps the Search alive after latest_ has moved on to another.
    searchQueue_->async([search] { run(*search); });
}

void RealtimeSearchUtil::run(const Search& search)
{
    if (search.text.empty()) {
        search.resultBlock(search.source);
        return;
    }
    // Lowercased once, before the loop, as it is the same for every element.
    const std::string wanted = platform::lowercaseString(search.text);
    auto results = std::make_shared<Source>();
    for (const Element& element : *search.source) {
        std::optional<std::string> key;
        // A given selector has the last word: if it returns none the element is skipped, even when
        // it is a string.
        if (search.selector) {
            key = search.selector(element);
        } else if (const auto* text = std::any_cast<std::string>(&element)) {
            key = *text;
        }
        // Both sides are lowercase here, so "AN" finds "Hanna" at position 1.
        if (key && platform::lowercaseString(*key).find(wanted) != std::string::npos)
            results->push_back(element);
    }
    search.resultBlock(results);
}

void RealtimeSearchUtil::realtimeSearchStop()
{
    if (latest_)
        latest_->stopped = true;
}

bool RealtimeSearchUtil::isLatestSearchStopped() const
{
    return latest_ && latest_->stopped;
}

bool RealtimeSearchUtil::realtimeSearchStringFromString(const std::optional<std::string>& searchString,
                                                        const std::optional<std::string>& candidate)
{
    if (!searchString || !candidate)
        return false;
    if (searchString->empty())
        return true;
    if (candidate->empty())
        return false;
    return platform::lowercaseString(*candidate).find(platform::lowercaseString(*searchString)) != std::string::npos;
}

void RealtimeSearchUtil::waitUntilIdle()
{
    searchQueue_->waitUntilIdle();
}
