#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// docs/architecture.md is a map of the code: every file, folder and script it names in backticks
// must be in the checkout, every class, function and member it names in backticks must be in the
// code, and every test it names must be among the tests (where it says which binary runs it, in
// that one), so that the map cannot drift from the code unnoticed.

namespace {

// The first word of a code span or of a line in a code block, when it names something in the
// checkout: it holds a "/", ends in a file extension or is a hidden file (".clang-format"), and is
// no route of a server ("/wapi/..."), no path under the app's home ("$QX_HOME/..."), no URL, no
// pattern ("<name>", "*") and nothing the build makes (build/, build-sanitize/, build-bench/).
bool namesCheckoutPath(const std::string& word)
{
    static const std::regex extension(R"(.*\.(md|h|cpp|in|txt|cmake|dot|svg|png|json|supp|py|sh)$)");
    if (word.empty() || word.find_first_of("<>*{}$~=:|()'\"") != std::string::npos)
        return false;
    if (word.front() == '/' || word.front() == '-' || word.starts_with("..") || word.starts_with("./") || word.starts_with("build"))
        return false;
    // A hidden file of the checkout (".ci/run", ".clang-format") names itself by its dot.
    const bool hidden = word.size() > 1 && word.front() == '.' && std::isalpha(static_cast<unsigned char>(word[1]));
    return hidden || word.find('/') != std::string::npos || std::regex_match(word, extension);
}

// What the document names, each with its line: code spans, and the first word of each line of its
// code blocks.
std::vector<std::pair<int, std::string>> namedPaths(const std::string& text)
{
    std::vector<std::pair<int, std::string>> found;
    std::istringstream lines(text);
    bool inBlock = false;
    int number = 0;
    static const std::regex span("`([^`]+)`");
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.starts_with("```")) {
            inBlock = !inBlock;
            continue;
        }
        std::vector<std::string> candidates;
        if (inBlock) {
            std::istringstream words(line);
            std::string first;
            words >> first;
            candidates.push_back(first);
        } else {
            for (auto it = std::sregex_iterator(line.begin(), line.end(), span); it != std::sregex_iterator(); ++it) {
                std::istringstream words((*it)[1].str());
                std::string first;
                words >> first;
                candidates.push_back(first);
            }
        }
        for (const auto& word : candidates) {
            if (namesCheckoutPath(word))
                found.emplace_back(number, word);
        }
    }
    return found;
}

// The words of the code, and for each class, struct, enum and namespace the words of the files
// that define it, so that a member can be looked for where its owner is.
class CodeIndex {
public:
    void add(const std::string& text)
    {
        std::set<std::string> words;
        std::vector<std::string> defined;
        std::string previous;
        bool qualified = false; // "::" since the previous word
        size_t at = 0;
        while (at < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[at]);
            if (std::isalpha(c) || c == '_') {
                size_t end = at;
                while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                    ++end;
                const std::string word = text.substr(at, end - at);
                words.insert(word);
                if (qualified && !previous.empty())
                    qualifiedNames_.insert(previous + "::" + word);
                // A definition, not a declaration ahead of it ("class View;").
                if (previous == "class" || previous == "struct" || previous == "namespace" || previous == "enum") {
                    size_t next = end;
                    while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])))
                        ++next;
                    if (next < text.size() && text[next] != ';')
                        defined.push_back(word);
                }
                previous = word;
                qualified = false;
                at = end;
            } else if (text.compare(at, 2, "::") == 0) {
                qualified = true;
                at += 2;
            } else {
                if (!std::isspace(c))
                    qualified = false;
                ++at;
            }
        }
        for (const auto& name : defined)
            definedIn_[name].push_back(files_.size());
        words_.insert(words.begin(), words.end());
        files_.push_back(std::move(words));
    }

    bool has(const std::string& word) const { return words_.count(word) > 0; }
    // "Owner::member": written so somewhere (a definition out of line), or the member is a word
    // of a file that defines the owner (a declaration, an inline body).
    bool hasMember(const std::string& owner, const std::string& member) const
    {
        if (qualifiedNames_.count(owner + "::" + member))
            return true;
        const auto found = definedIn_.find(owner);
        if (found == definedIn_.end())
            return false;
        for (const size_t file : found->second) {
            if (files_[file].count(member))
                return true;
        }
        return false;
    }

private:
    std::set<std::string> words_;
    std::set<std::string> qualifiedNames_;
    std::vector<std::set<std::string>> files_;
    std::map<std::string, std::vector<size_t>> definedIn_;
};

// The code of the checkout: sources, headers, CMake files and scripts, without the build folders.
CodeIndex indexOfCheckout(const std::filesystem::path& root)
{
    CodeIndex index;
    static const std::set<std::string> kinds = {".h", ".cpp", ".cmake", ".py", ".in"};
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory()) {
            if (name.starts_with(".git") || name.starts_with("build") || name == "docs" || name == "resources" ||
                std::filesystem::exists(it->path() / "CMakeCache.txt"))
                it.disable_recursion_pending();
            continue;
        }
        // This test names made-up classes and members on purpose.
        if (name == "ArchitectureDocTest.cpp")
            continue;
        const std::string folder = it->path().parent_path().filename().string();
        if (kinds.count(it->path().extension().string()) || name == "CMakeLists.txt" || folder == "scripts" || folder == ".ci")
            index.add(platform::FileManager::readFile(it->path()).value_or(""));
    }
    return index;
}

// The classes, functions and members the document names, each with its line: a code span that
// is a name of the code as written in it ("QXTabBarController", "RunLoop::advance(seconds)",
// "platform::finger::tap(view)", "keptUntilTearDown<T>()", "onClickAction()", "QX_HOME",
// "qx_unity"), not a phrase, command, path, pattern ("QX<Name>ViewController.h",
// "installSample<Domain>"), plain lower-case word (a key, a command) nor the standard library.
// Spans may run over a line's end; code blocks are left out.
// A code span of the prose: its text, its line and the prose that follows it up to the next span.
struct CodeSpan {
    int line;
    std::string text;
    std::string after;
};

// The code spans of the text outside its code blocks; spans may run over a line's end.
std::vector<CodeSpan> codeSpans(const std::string& text)
{
    std::string prose;
    {
        // The text outside code blocks, its lines kept so that numbers stay right.
        std::istringstream lines(text);
        bool inBlock = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("```"))
                inBlock = !inBlock;
            prose += (inBlock || line.starts_with("```") ? std::string() : line) + "\n";
        }
    }
    std::vector<CodeSpan> spans;
    size_t at = 0;
    while ((at = prose.find('`', at)) != std::string::npos) {
        const size_t end = prose.find('`', at + 1);
        if (end == std::string::npos)
            break;
        const int line = 1 + static_cast<int>(std::count(prose.begin(), prose.begin() + static_cast<long>(at), '\n'));
        const size_t next = prose.find('`', end + 1);
        spans.push_back(
            {line, prose.substr(at + 1, end - at - 1), prose.substr(end + 1, next == std::string::npos ? next : next - end - 1)});
        at = end + 1;
    }
    return spans;
}

std::vector<std::pair<int, std::string>> namedCode(const std::string& text)
{
    std::vector<std::pair<int, std::string>> found;
    static const std::regex placeholder("<[A-Z][A-Za-z]+>");
    static const std::regex identifiers("[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*");
    for (const CodeSpan& named : codeSpans(text)) {
        std::string span = named.text;
        const int line = named.line;
        if (std::regex_search(span, placeholder))
            continue;
        const size_t call = span.find('(');
        const bool isCall = call != std::string::npos && span.back() == ')';
        if (isCall)
            span.erase(call);
        if (const size_t angle = span.find('<'); angle != std::string::npos && span.back() == '>')
            span.erase(angle);
        if (!std::regex_match(span, identifiers) || span.starts_with("std::"))
            continue;
        for (const char* space : {"platform::", "sampleserver::"}) {
            if (span.starts_with(space))
                span.erase(0, std::string(space).size());
        }
        const bool plainWord =
            std::all_of(span.begin(), span.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
        if (plainWord && !isCall)
            continue;
        found.emplace_back(line, span);
    }
    return found;
}

// The names the index does not hold, each with its line. "A::B::c" asks for B in A and c in B.
std::vector<std::pair<int, std::string>> missingNames(const std::vector<std::pair<int, std::string>>& names,
                                                      const CodeIndex& index)
{
    std::vector<std::pair<int, std::string>> missing;
    for (const auto& [line, name] : names) {
        std::vector<std::string> parts;
        for (size_t from = 0;;) {
            const size_t sep = name.find("::", from);
            parts.push_back(name.substr(from, sep == std::string::npos ? std::string::npos : sep - from));
            if (sep == std::string::npos)
                break;
            from = sep + 2;
        }
        bool known = index.has(parts.front());
        for (size_t i = 1; known && i < parts.size(); ++i)
            known = index.hasMember(parts[i - 1], parts[i]);
        if (!known)
            missing.emplace_back(line, name);
    }
    return missing;
}

// The tests of the checkout, read from their sources: each suite (the first name of a TEST,
// TEST_F or TEST_P) with its tests and the folders of tests/ that hold it, and the fixtures other
// test classes derive from (AppTest), which are no suite of their own.
class TestIndex {
public:
    void add(const std::string& folder, const std::string& text)
    {
        static const std::regex test(R"(\b(TEST|TEST_F|TEST_P)\s*\(\s*(\w+)\s*,\s*(\w+)\s*\))");
        static const std::regex instantiation(R"(\bINSTANTIATE_TEST_SUITE_P\s*\(\s*(\w+)\s*,\s*(\w+)\s*,)");
        static const std::regex base(R"([:,]\s*public\s+(?:::)?(\w+)\s*[{,])");
        // Line by line, and only the lines that may hold one: a regular expression over whole
        // files is slow, under the sanitizers most.
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            if (line.find("TEST") == std::string::npos && line.find("public") == std::string::npos)
                continue;
            if (std::regex_search(line, match, test)) {
                tests_[match[2]].insert(match[3]);
                // A parameterised suite runs under its instantiation's prefix only.
                if (match[1] != "TEST_P")
                    runnable_[folder].insert(match[2]);
            } else if (std::regex_search(line, match, instantiation)) {
                runnable_[folder].insert(match[1].str() + "/" + match[2].str());
            }
            for (auto it = std::sregex_iterator(line.begin(), line.end(), base); it != std::sregex_iterator(); ++it)
                bases_.insert((*it)[1]);
        }
    }

    bool hasSuite(const std::string& suite) const { return tests_.count(suite) > 0; }
    bool hasTest(const std::string& suite, const std::string& test) const
    {
        const auto found = tests_.find(suite);
        return found != tests_.end() && found->second.count(test) > 0;
    }
    bool isFixtureBase(const std::string& name) const { return bases_.count(name) > 0; }
    // Whether the binary of tests/<folder> runs the suite under that name ("Prefix/Fixture" for a
    // parameterised one).
    bool runs(const std::string& folder, const std::string& suite) const
    {
        const auto found = runnable_.find(folder);
        return found != runnable_.end() && found->second.count(suite) > 0;
    }

private:
    std::map<std::string, std::set<std::string>> tests_;
    std::map<std::string, std::set<std::string>> runnable_;
    std::set<std::string> bases_;
};

// The test sources under tests/, each by the folder it is in (its binary, <folder>_tests).
TestIndex indexOfTests(const std::filesystem::path& root)
{
    TestIndex index;
    const std::filesystem::path tests = root / "tests";
    for (auto it = std::filesystem::recursive_directory_iterator(tests); it != std::filesystem::recursive_directory_iterator();
         ++it) {
        const std::string extension = it->path().extension().string();
        // This test writes made-up tests on purpose.
        if (!it->is_regular_file() || (extension != ".cpp" && extension != ".h") ||
            it->path().filename() == "ArchitectureDocTest.cpp")
            continue;
        const std::string folder = std::filesystem::relative(it->path(), tests).begin()->string();
        index.add(folder, platform::FileManager::readFile(it->path()).value_or(""));
    }
    return index;
}

// A test the document names: a suite, a suite's test (`Suite.Test`, or `Suite`'s `Test`), or a
// suite and test that a command runs in a binary (`build/tests/shell_tests --gtest_filter=Suite.*`).
// The test is empty for a whole suite, the folder empty when no binary is said.
struct NamedTest {
    int line;
    std::string suite;
    std::string test;
    std::string folder;
    bool operator==(const NamedTest&) const = default;
};

std::ostream& operator<<(std::ostream& out, const NamedTest& named)
{
    return out << (named.folder.empty() ? "" : named.folder + "_tests ") << named.suite
               << (named.test.empty() ? "" : "." + named.test);
}

// What names a suite on its own: a name of the code that ends in "Test" (as every suite and
// fixture here does).
bool looksLikeSuite(const std::string& name)
{
    static const std::regex suite("[A-Z][A-Za-z0-9_]*Test");
    return std::regex_match(name, suite);
}

std::vector<NamedTest> namedTests(const std::string& text)
{
    std::vector<NamedTest> found;
    static const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
    static const std::regex dotted(R"(([A-Z]\w*)\.([A-Z]\w*))");
    static const std::regex filtered(R"(\b(\w+)_tests\s+--gtest_filter=['"]?([^'"\s]+))");
    static const std::regex wildcard("[*?]");
    const auto spans = codeSpans(text);
    for (size_t i = 0; i < spans.size(); ++i) {
        const CodeSpan& span = spans[i];
        std::smatch match;
        if (std::regex_match(span.text, match, dotted)) {
            found.push_back({span.line, match[1], match[2], ""});
        } else if (std::regex_search(span.text, match, filtered)) {
            // The filter's positive patterns; a suite or test written with a wildcard is no name.
            const std::string folder = match[1];
            std::istringstream patterns(match[2].str().substr(0, match[2].str().find('-')));
            for (std::string pattern; std::getline(patterns, pattern, ':');) {
                const size_t dot = pattern.find('.');
                const std::string suite = pattern.substr(0, dot);
                const std::string test = dot == std::string::npos ? std::string() : pattern.substr(dot + 1);
                if (suite.empty() || std::regex_search(suite, wildcard))
                    continue;
                found.push_back({span.line, suite, std::regex_search(test, wildcard) ? std::string() : test, folder});
            }
        } else if (looksLikeSuite(span.text)) {
            static const std::regex possessive(R"('s\s+)");
            const bool owns = std::regex_match(span.after, possessive) && i + 1 < spans.size() &&
                              std::regex_match(spans[i + 1].text, identifier) &&
                              std::isupper(static_cast<unsigned char>(spans[i + 1].text.front()));
            found.push_back({span.line, span.text, owns ? spans[++i].text : std::string(), ""});
        }
    }
    return found;
}

// Why the named test is none of the tests, or empty when it is one.
std::string unknownTest(const NamedTest& named, const TestIndex& index)
{
    if (!named.folder.empty() && !index.runs(named.folder, named.suite))
        return named.folder + "_tests runs no suite " + named.suite;
    // A parameterised suite's tests are its fixture's, whatever prefix it runs under.
    const std::string fixture = named.suite.substr(named.suite.find('/') + 1);
    if (!named.test.empty() && !index.hasTest(fixture, named.test))
        return "no test " + named.suite + "." + named.test;
    if (named.test.empty() && named.folder.empty() && !index.hasSuite(named.suite) && !index.isFixtureBase(named.suite))
        return "no suite or fixture " + named.suite;
    return {};
}

TEST(ArchitectureDocTest, EveryPathItNamesIsInTheCheckout)
{
    const std::filesystem::path root = QX_SOURCE_DIR;
    const std::string text = platform::FileManager::readFile(root / "docs" / "architecture.md").value_or("");
    ASSERT_FALSE(text.empty()) << "docs/architecture.md is missing";
    const auto paths = namedPaths(text);
    ASSERT_FALSE(paths.empty()) << "the document names no file of the checkout";
    for (const auto& [line, path] : paths)
        EXPECT_TRUE(std::filesystem::exists(root / path)) << "docs/architecture.md:" << line << " names " << path;
}

TEST(ArchitectureDocTest, EveryClassFunctionAndMemberItNamesIsInTheCode)
{
    const std::filesystem::path root = QX_SOURCE_DIR;
    const std::string text = platform::FileManager::readFile(root / "docs" / "architecture.md").value_or("");
    ASSERT_FALSE(text.empty()) << "docs/architecture.md is missing";
    const auto names = namedCode(text);
    ASSERT_FALSE(names.empty()) << "the document names no class or function";
    for (const auto& [line, name] : missingNames(names, indexOfCheckout(root)))
        ADD_FAILURE() << "docs/architecture.md:" << line << " names " << name << ", which the code does not have";
}

TEST(ArchitectureDocTest, NamesAreToldApartFromWordsCommandsAndPatterns)
{
    const std::string text = "`QXTabBarController::share()` and `platform::finger::tap(view)`, `keptUntilTearDown<T>()`,\n"
                             "`QX_HOME`, `qx_unity`, `onClickAction()`, `Touch::end`, `HttpRequestClass::initWith(url,\n"
                             "query)`. Not `errcode`, `tap 登录`, `kCancelTag = 2`, `std::weak_ptr`, `app/QXDriver.h`,\n"
                             "`QX<Name>ViewController.h`, `installSample<Domain>(SampleServer&)`, `-DQX_UNITY=OFF`.\n"
                             "```\n"
                             "Inside `CodeBlock`\n"
                             "```\n";
    const std::vector<std::pair<int, std::string>> expected = {{1, "QXTabBarController::share"},
                                                               {1, "finger::tap"},
                                                               {1, "keptUntilTearDown"},
                                                               {2, "QX_HOME"},
                                                               {2, "qx_unity"},
                                                               {2, "onClickAction"},
                                                               {2, "Touch::end"},
                                                               {2, "HttpRequestClass::initWith"}};
    EXPECT_EQ(namedCode(text), expected);
}

TEST(ArchitectureDocTest, ANameTheCodeNoLongerHasIsReported)
{
    CodeIndex index;
    index.add("class RunLoop {\npublic:\n    void advance(double seconds);\n};\n"
              "namespace finger {\nbool tap(View& view);\n}\n"
              "class View;\nvoid Touch::end() {}\n");
    struct Case {
        const char* name;
        bool known;
    };
    const Case cases[] = {
        {"RunLoop", true},        {"RunLoop::advance", true},    {"finger::tap", true},
        {"Touch::end", true},     {"RunLoop::advanceBy", false}, {"RunLoops", false},
        {"finger::swipe", false}, {"View::hitTest", false},      {"Touch::move", false},
        {"Loop::advance", false},
    };
    for (const Case& c : cases) {
        const auto missing = missingNames({{7, c.name}}, index);
        EXPECT_EQ(missing.empty(), c.known) << c.name;
    }
}

TEST(ArchitectureDocTest, PathsAreToldApartFromRoutesCommandsAndGeneratedFiles)
{
    const std::string text = "Run `scripts/test --sanitize`; see `app/QXDriver.h`, `tests/support/`, `CMakeLists.txt`, `.clang-format`.\n"
                             "Not `/wapi/ad/Feedback`, `$QX_HOME/Library/chat`, `build/qxapp`, `tap <text>`, `QXDriver`,\n"
                             "`http://127.0.0.1:8700/x`, `*.cpp`, `...Control.h` nor `./x`.\n"
                             "```\n"
                             "scripts/screens /tmp/gallery\n"
                             "cmake --build build\n"
                             "```\n";
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "scripts/test"}, {1, "app/QXDriver.h"}, {1, "tests/support/"}, {1, "CMakeLists.txt"}, {1, ".clang-format"}, {5, "scripts/screens"}};
    EXPECT_EQ(namedPaths(text), expected);
}

TEST(ArchitectureDocTest, EveryTestItNamesIsAmongTheTests)
{
    const std::filesystem::path root = QX_SOURCE_DIR;
    const std::string text = platform::FileManager::readFile(root / "docs" / "architecture.md").value_or("");
    ASSERT_FALSE(text.empty()) << "docs/architecture.md is missing";
    const auto named = namedTests(text);
    ASSERT_FALSE(named.empty()) << "the document names no test";
    const TestIndex index = indexOfTests(root);
    for (const auto& test : named) {
        if (const std::string why = unknownTest(test, index); !why.empty())
            ADD_FAILURE() << "docs/architecture.md:" << test.line << " names " << test << ": " << why;
    }
}

TEST(ArchitectureDocTest, TestsAreToldFromTheirSuitesAndBinaries)
{
    const std::string text =
        "`FeedbackTest` launches; `AppTest` (`tests/support/AppTest.h`), `SettingsScreenTest`'s\n"
        "`EachTagIsCarriedByOneViewOnly`, `SettingsTest.ANewHomeIsReadAfresh`, `QXPage.h`, `AppTest::settle()`,\n"
        "`CMakeLists.txt`, (`QX_SHOT_DIR=/tmp/shots\n"
        "build/tests/shell_tests --gtest_filter=FeedbackTest.*`), `chat_tests "
        "--gtest_filter='Readme/ReadmeWalkTest.*:A.B-C.*'`,\n"
        "`AppTest`'s `settle()` and `platform_tests --gtest_filter=*Paths*`.\n";
    const std::vector<NamedTest> expected = {
        {1, "FeedbackTest", "", ""},
        {1, "AppTest", "", ""},
        {1, "SettingsScreenTest", "EachTagIsCarriedByOneViewOnly", ""},
        {2, "SettingsTest", "ANewHomeIsReadAfresh", ""},
        {3, "FeedbackTest", "", "shell"},
        {4, "Readme/ReadmeWalkTest", "", "chat"},
        {4, "A", "B", "chat"},
        {5, "AppTest", "", ""},
    };
    EXPECT_EQ(namedTests(text), expected);
}

// The doc once named the settings screen's tests under `SettingsTest`, a suite of the platform's
// binary that holds none of them: the suite exists, so only its tests and its binary tell it.
TEST(ArchitectureDocTest, ATestSuiteOrBinaryThatDoesNotHoldItIsReported)
{
    TestIndex index;
    index.add("platform", "class SettingsTest : public ::testing::Test {};\nTEST_F(SettingsTest, ANewHomeIsReadAfresh) {}\n");
    index.add("shell", "class SettingsScreenTest : public LaunchedAppTest {\n};\n"
                       "TEST_F(SettingsScreenTest, EachTagIsCarriedByOneViewOnly)\n{\n}\n"
                       "TEST_P(ReadmeWalkTest, DoesWhatItsWordsSay) {}\n"
                       "INSTANTIATE_TEST_SUITE_P(Readme, ReadmeWalkTest, ::testing::ValuesIn(outcomes));\n");
    struct Case {
        NamedTest named;
        bool known;
    };
    const Case cases[] = {
        {{1, "SettingsScreenTest", "EachTagIsCarriedByOneViewOnly", ""}, true},
        {{1, "SettingsTest", "EachTagIsCarriedByOneViewOnly", ""}, false},
        {{1, "SettingsScreenTest", "", "shell"}, true},
        {{1, "SettingsTest", "", "shell"}, false},
        {{1, "SettingsTest", "", "platform"}, true},
        {{1, "SettingsTest", "", ""}, true},
        {{1, "LaunchedAppTest", "", ""}, true},
        {{1, "SettingsScreensTest", "", ""}, false},
        {{1, "ReadmeWalksTest", "", ""}, false},
        {{1, "ReadmeWalkTest", "", ""}, true},
        {{1, "ReadmeWalkTest", "", "shell"}, false},
        {{1, "Readme/ReadmeWalkTest", "", "shell"}, true},
        {{1, "ReadmeWalkTest", "DoesWhatItsWordsSay", ""}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unknownTest(c.named, index).empty(), c.known) << c.named;
}

} // namespace
