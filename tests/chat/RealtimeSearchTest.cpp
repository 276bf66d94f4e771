/*
 * Checks which list elements a search finds, what key each element is matched by, and on which
 * thread, in what order and from which state of the list the results arrive. Each search reports
 * to a Heard, which flattens a result list into one line such as "r: mango Kiwi", so the tests
 * compare strings rather than std::any values. Searches with both a source and a text run off the
 * calling thread, so a test calls waitUntilIdle before it reads what was heard. The last test
 * calls the plain string comparison directly, without a search.
 */
#include "chat/contacts/RealtimeSearchUtil.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Source = RealtimeSearchUtil::Source;

// What the result callbacks heard, from whichever thread they ran on.
class Heard {
public:
    // The returned callback keeps a pointer to this object, so a Heard has to outlive the searches
    // it was given to; the tests wait for them before it leaves scope.
    RealtimeSearchUtil::ResultBlock callback(std::string name)
    {
        return [this, name](const std::shared_ptr<const Source>& results) {
            std::lock_guard lock(mutex_);
            std::string line = name + ":";
            // A null list reads "r: none" and an empty one "r:", so a test can tell the two apart.
            if (!results) {
                line += " none";
            } else {
                // Elements that are neither std::string nor int add nothing to the line: the
                // double 3.5 stays invisible here even when the search delivers it.
                for (const auto& element : *results) {
                    if (const auto* text = std::any_cast<std::string>(&element))
                        line += " " + *text;
                    else if (const auto* number = std::any_cast<int>(&element))
                        line += " #" + std::to_string(*number);
                }
            }
            lines_.push_back(line);
            threads_.push_back(std::this_thread::get_id());
        };
    }
    std::vector<std::string> lines()
    {
        // Copied under the lock, as a search thread may still be adding lines while the caller
        // reads.
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::thread::id> threads()
    {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::thread::id> threads_;
};

std::shared_ptr<const Source> strings(std::initializer_list<const char*> texts)
{
    auto source = std::make_shared<Source>();
    // The conversion matters: a std::any made from the bare pointer would hold a const char*, and
    // the any_cast to std::string in Heard would miss it.
    for (const char* text : texts)
        source->push_back(std::string(text));
    return source;
}

// Searches one list for one text and waits for its result.
std::string searched(std::shared_ptr<const Source> source, std::string text, RealtimeSearchUtil::Selector selector = {})
{
    Heard heard;
    auto& util = RealtimeSearchUtil::currentUtil();
    util.realtimeSearchWithSourceSearchTextCollationStringSelectorResultBlock(std::move(source), std::move(text),
                                                                           std::move(selector), heard.callback("r"));
    // The callback points into the local heard, so the search must be over before this function
    // returns.
    util.waitUntilIdle();
    const auto lines = heard.lines();
    // Zero or several results come back as text such as "heard 0", which fails the caller's
    // comparison and shows the count.
    return lines.size() == 1 ? lines.front() : "heard " + std::to_string(lines.size());
}

TEST(RealtimeSearchTest, MatchesAreCaseInsensitiveSubstringsOfTheShownText)
{
    // The "école" row pins two rules at once: case is folded beyond ASCII, so "ÉCOLE" matches,
    // while accents still count, so "ecole" does not.
    const struct {
        std::shared_ptr<const Source> source;
        const char* text;
        const char* result;
    } cases[] = {
        {strings({"mango", "Kiwi"}), "MA", "r: mango"},
        {strings({"MANGO", "Kiwi"}), "ma", "r: MANGO"},
        {strings({"mango", "Kiwi"}), "", "r: mango Kiwi"},        // an empty text gives the list as it is
        {strings({"张三", "李四", "老张"}), "张", "r: 张三 老张"},
        {strings({"张三"}), "zhang", "r:"},                         // no pinyin
        {strings({"ÉCOLE", "ecole"}), "école", "r: ÉCOLE"},
        {strings({}), "x", "r:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searched(c.source, c.text), c.result) << c.text;
}

TEST(RealtimeSearchTest, KeysComeFromTheSelectorOrFromTextElementsAlone)
{
    auto mixed = std::make_shared<Source>(Source{std::string("a1"), 12, std::string("b12"), 3.5});
    EXPECT_EQ(searched(mixed, "1"), "r: a1 b12") << "numbers are skipped without a selector";
    EXPECT_EQ(searched(mixed, ""), "r: a1 #12 b12") << "an empty text skips nothing";

    // A selector that answers for numbers only: the others never match.
    RealtimeSearchUtil::Selector numbersOnly = [](const std::any& element) -> std::optional<std::string> {
        // 12 gets the key "N12", which "n1" finds whatever the case. "a1" gets no key at all, so
        // searching "a" finds nothing: the element's own text is not used as a fallback.
        if (const auto* number = std::any_cast<int>(&element))
            return "N" + std::to_string(*number);
        return std::nullopt;
    };
    EXPECT_EQ(searched(mixed, "n1", numbersOnly), "r: #12");
    EXPECT_EQ(searched(mixed, "a", numbersOnly), "r:");
}

TEST(RealtimeSearchTest, WithoutASourceOrATextTheCallbackHearsTheSourceAtOnce)
{
    Heard heard;
    auto& util = RealtimeSearchUtil::currentUtil();
    util.realtimeSearchWithSourceSearchTextCollationStringSelectorResultBlock(nullptr, "x", {}, heard.callback("no source"));
    util.realtimeSearchWithSourceSearchTextCollationStringSelectorResultBlock(strings({"a", "b"}), std::nullopt, {},
                                                                           heard.callback("no text"));
    // A search without a callback must be accepted quietly.
    util.realtimeSearchWithSourceSearchTextCollationStringSelectorResultBlock(strings({"a"}), "a", {}, nullptr);
    // There is no wait before this check: both callbacks have to run inside the calls themselves,
    // on the test's own thread.
    EXPECT_EQ(heard.lines(), (std::vector<std::string>{"no source: none", "no text: a b"}));
    EXPECT_EQ(heard.threads(), (std::vector<std::thread::id>(2, std::this_thread::get_id())));
}

TEST(RealtimeSearchTest, QuickSearchesAllDeliverInOrderOffTheCallersThread)
{
    Heard heard;
    auto& util = RealtimeSearchUtil::currentUtil();
    auto source = strings({"张三", "张三丰", "李四"});
    util.realtimeSearchWithSourceSearchTextCollationStringSelectorResultBlock(source, "张", {}, heard.callback("1"));
    util.realtimeSearchWithSourceSearchTextCollationStringSelectorResultBlock(source, "张三丰", {}, heard.callback("2"));
    // Stopping comes after both searches were asked for, and both results must still arrive, in
    // the order of asking.
    util.realtimeSearchStop();
    EXPECT_TRUE(util.isLatestSearchStopped());
    util.waitUntilIdle();
    EXPECT_EQ(heard.lines(), (std::vector<std::string>{"1: 张三 张三丰", "2: 张三丰"})) << "stopping loses none";
    for (const auto& thread : heard.threads())
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(RealtimeSearchTest, ASearchKeepsWhatItWasAskedWith)
{
    Heard heard;
    auto& util = RealtimeSearchUtil::currentUtil();
    auto list = std::make_shared<Source>(Source{std::string("apple"), std::string("pear")});
    // "plum" is added below because it also contains "p": a search that read the list late would
    // report "apple pear plum".
    util.realtimeSearchWithSourceSearchTextCollationStringSelectorResultBlock(list, "p", {}, heard.callback("first screen"));
    // The owner changes its list and another screen searches before the first search ran.
    list->push_back(std::string("plum"));
    list.reset();
    util.realtimeSearchWithSourceSearchTextCollationStringSelectorResultBlock(strings({"grape"}), "p", {},
                                                                           heard.callback("second screen"));
    util.waitUntilIdle();
    const auto lines = heard.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "second screen: grape");
    EXPECT_EQ(lines[0], "first screen: apple pear") << "the list as it was asked with";
}

TEST(RealtimeSearchTest, TheStringTestHandlesMissingAndEmptyTexts)
{
    // A missing text on either side never matches, whereas an empty search text is found in every
    // candidate present, even an empty one.
    const struct {
        std::optional<std::string> search;
        std::optional<std::string> candidate;
        bool found;
    } cases[] = {
        {std::nullopt, "abc", false}, {"a", std::nullopt, false}, {"", "abc", true}, {"", "", true},
        {"a", "", false},             {"B", "abc", true},         {"bc", "ABC", true}, {"x", "abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RealtimeSearchUtil::realtimeSearchStringFromString(c.search, c.candidate), c.found)
            << c.search.value_or("(none)") << " in " << c.candidate.value_or("(none)");
}

} // namespace
