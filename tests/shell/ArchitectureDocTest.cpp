#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// docs/architecture.md is a map of the code: every file, folder and script it names in backticks
// must be in the checkout, so that the map cannot drift from the code unnoticed.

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
