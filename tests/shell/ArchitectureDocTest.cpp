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
// must be in the checkout, and every class, function and member it names in backticks must be in
// the code, so that the map cannot drift from the code unnoticed.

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
std::vector<std::pair<int, std::string>> namedCode(const std::string& text)
{
    std::vector<std::pair<int, std::string>> found;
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
    static const std::regex placeholder("<[A-Z][A-Za-z]+>");
    static const std::regex identifiers("[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*");
    size_t at = 0;
    while ((at = prose.find('`', at)) != std::string::npos) {
        const size_t end = prose.find('`', at + 1);
        if (end == std::string::npos)
            break;
        std::string span = prose.substr(at + 1, end - at - 1);
        const int line = 1 + static_cast<int>(std::count(prose.begin(), prose.begin() + static_cast<long>(at), '\n'));
        at = end + 1;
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

} // namespace
