// The app installed as a desktop app: `cmake --install` of this build into a fresh prefix, then
// the installed app started as the desktop's menu starts it, its entry's command line, on a
// display of its own, with the checkout and the build tree out of its reach. It must show what
// the build tree's app shows.
#include "platform/foundation/FileManager.h"
#include "platform/ui/Image.h"
#include "tests/desktop/XDisplay.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DrivenApp.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

using platform::FileManager;

namespace {

using Environment = ChildProcess::Environment;

// Generous bounds: the app may be built with sanitizers on a busy machine.
constexpr double kInstallSeconds = 120;
constexpr double kRunSeconds = 90;

// The walk of the README's first example to the me tab, with a picture of the login screen the me
// tab asks a logged-out user for.
std::vector<std::string> walkToTheMeTab(const std::string& pictures)
{
    return {"tap #13", "shot " + pictures + "/me.png"};
}

// The home tab's discover lists in, with their pictures: the ads' (tags 1000 on) and the hot
// lists' (1100 on) picture views all hold a picture, not the placeholder of one that failed. The lists come from the sample server's
// data in the bundle, the pictures from the sample media.
bool discoverPicturesLoaded(const std::string& shown)
{
    int ads = 0;
    int hot = 0;
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("ImageView tag=1");
        // "ImageView tag=1xyz (": four digits, the second telling the list.
        if (at == std::string::npos || line.size() <= at + 18 || line[at + 18] != ' ')
            continue;
        // A picture loaded shows its size; one that failed, the placeholder's name.
        const size_t image = line.find(" image=");
        if (image == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[image + 7])))
            return false;
        (line[at + 15] == '0' ? ads : hot) += 1;
    }
    return ads > 0 && hot > 0;
}

// Where the app's read-only files would otherwise come from: none of it reaches the installed app.
Environment withoutBuildTree(const std::string& home)
{
    return {{"QX_HOME", home},
            {"QX_BUNDLE", std::nullopt},
            {"QX_ART", std::nullopt},
            {"QX_SAMPLE_MEDIA", std::nullopt},
            {"SDL_AUDIODRIVER", "dummy"}};
}

bool isExecutable(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

// The entry's value for the key, empty when it has none.
std::string entryValue(const std::string& entry, const std::string& key)
{
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(key + "="))
            return line.substr(key.size() + 1);
    }
    return {};
}

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> list;
    for (std::string word; in >> word;)
        list.push_back(word);
    return list;
}

// One install for the suite's tests: installing is copying, but of large programs.
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root = new TemporaryHome();
        prefix = *root / "prefix";
        int code = -1;
        installLog = ChildProcess::capture({QX_CMAKE_COMMAND, "--install", QX_BUILD_DIR, "--prefix", prefix}, {}, kInstallSeconds,
                                           &code);
        installed = code == 0;
    }
    static void TearDownTestSuite()
    {
        delete root;
        root = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(installed) << installLog; }

    static std::string share(const std::string& relative) { return prefix + "/share/" + relative; }

    static TemporaryHome* root;
    static std::string prefix;
    static std::string installLog;
    static bool installed;
};

TemporaryHome* InstallTest::root = nullptr;
std::string InstallTest::prefix;
std::string InstallTest::installLog;
bool InstallTest::installed = false;

TEST_F(InstallTest, ThePrefixHoldsTheProgramsTheirFilesADesktopEntryAndTheIcon)
{
    for (const char* program : {"qxapp", "qx-sampleserver", "qx-chatpeer"})
        EXPECT_TRUE(isExecutable(prefix + "/bin/" + program)) << program;
    // The bundle with the sample server's data, the drawn pictures and the sample media.
    for (const char* file : {"qxapp/bundle/Country.txt", "qxapp/bundle/sample/home/hot.json", "qxapp/bundle/chatclient.bundle/in.caf",
                             "qxapp/art/tabbar_1@2x.png", "qxapp/art/loading_1@3x.jpg", "qxapp/samplemedia/clip-360.mp4",
                             "qxapp/samplemedia/album.json", "qxapp/samplemedia/callRing.mp3"})
        EXPECT_TRUE(FileManager::fileExists(share(file))) << file;
    EXPECT_FALSE(FileManager::fileExists(share("qxapp/art/stamp"))) << "the build's own marks stay in the build";

    const auto entry = FileManager::readFile(share("applications/qxapp.desktop"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entryValue(*entry, "Exec"), prefix + "/bin/qxapp --window");
    EXPECT_EQ(entryValue(*entry, "Icon"), "qxapp");
    EXPECT_EQ(entryValue(*entry, "Name[zh_CN]"), "Vellin 武术");
    EXPECT_FALSE(entryValue(*entry, "Name").empty());
    EXPECT_FALSE(entryValue(*entry, "Categories").empty());
    int code = -1;
    const std::string verdict = ChildProcess::capture({"desktop-file-validate", share("applications/qxapp.desktop")}, {}, kRunSeconds, &code);
    EXPECT_EQ(code, 0) << verdict;
    EXPECT_EQ(verdict, "") << "no warnings";

    const auto icon = platform::Image::imageWithContentsOfFile(share("icons/hicolor/256x256/apps/qxapp.png"), 1);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelWidth(), 256);
    EXPECT_EQ(icon->pixelHeight(), 256);
}

TEST_F(InstallTest, TheInstalledAppOpensItsWindowFromItsEntryAndWalksToTheMeTabAsTheBuildTreesDoes)
{
    // What the build tree's app shows, headless, beside the installed one, started by its entry's
    // command line on a display of its own.
    const std::string expected = *root / "expected";
    const std::string shown = *root / "installed";
    FileManager::createDirectory(expected);
    FileManager::createDirectory(shown);
    ChildProcess buildTrees({QX_APP_BINARY}, {{"QX_HOME", *root / "home-build"}});
    buildTrees.writeLine("tap 跳过");
    for (const auto& line : walkToTheMeTab(expected))
        buildTrees.writeLine(line);
    buildTrees.closeInput();

    const Display display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const auto entry = FileManager::readFile(share("applications/qxapp.desktop"));
    ASSERT_TRUE(entry);
    Environment environment = withoutBuildTree(*root / "home-installed");
    environment["DISPLAY"] = display.name();
    environment["WAYLAND_DISPLAY"] = std::nullopt;
    ChildProcess app(words(entryValue(*entry, "Exec")), environment);
    app.writeLine("tap 跳过");
    // A person looks again each second until the home tab's lists show their pictures.
    EXPECT_TRUE(lookUntil(app, 30, kRunSeconds, discoverPicturesLoaded))
        << "the home tab's lists and pictures, from the installed data and media\n"
        << app.errors();
    for (const auto& line : walkToTheMeTab(shown))
        app.writeLine(line);
    const std::string lastShot = shown + "/me.png";
    ASSERT_TRUE(app.waitForOutput([&](const std::string& out) { return out.find(lastShot) != std::string::npos; }, kRunSeconds))
        << app.errors();
    EXPECT_FALSE(appWindowOn(display).empty()) << "the entry opens the app's window";
    app.writeLine("quit");
    ASSERT_EQ(app.waitForExit(kRunSeconds), 0) << app.errors();

    const std::string out = app.output();
    EXPECT_NE(out.find("placeholder=\"输入手机号码\"", out.find("== tap #13")), std::string::npos) << "the me tab asks to log in";
    ASSERT_EQ(buildTrees.waitForExit(kRunSeconds), 0) << buildTrees.errors();
    const auto got = FileManager::readFile(lastShot);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got == FileManager::readFile(expected + "/me.png"))
        << "the installed app's login screen differs from the build tree's: its drawn pictures are missing";
}

// The app started where its files are not (a program copied alone, a bundle variable naming the
// wrong folder) says where it looked, in one line, and ends: it would run with empty screens.
TEST(AppFilesTest, AnAppWithoutItsFilesSaysWhereItLookedAndEnds)
{
    TemporaryHome root;
    const std::string empty = root / "empty";
    FileManager::createDirectory(empty);
    // The program alone in a prefix, as an install cut short leaves it.
    const std::filesystem::path prefix = std::filesystem::canonical(root.path()) / "prefix";
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::copy_file(QX_APP_BINARY, prefix / "bin/qxapp");
    struct Case {
        std::string program;
        std::optional<std::string> bundle;
        std::string lookedIn;
    };
    const std::vector<Case> cases = {
        {QX_APP_BINARY, empty, empty},
        {prefix / "bin/qxapp", std::nullopt, prefix / "share/qxapp/bundle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lookedIn);
        Environment environment = withoutBuildTree(root / "home");
        environment["QX_BUNDLE"] = c.bundle;
        environment["DISPLAY"] = std::nullopt;
        ChildProcess app({c.program}, environment, false);
        EXPECT_EQ(app.waitForExit(kRunSeconds), 1);
        EXPECT_EQ(app.errors(), "qxapp: the app's files are not in " + c.lookedIn +
                                    " (an install without them, or QX_BUNDLE naming another folder)\n");
        EXPECT_EQ(app.output(), "") << "no screen";
    }
}

// What a build of the app (scripts/run-app's) makes is all the programs the install copies from
// the build tree: an install after it must not stop at a program missing.
TEST(InstallRouteTest, ABuildOfTheAppMakesEveryProgramTheInstallTakes)
{
    const std::string build = QX_BUILD_DIR;
    const auto rules = FileManager::readFile(build + "/cmake_install.cmake");
    ASSERT_TRUE(rules);
    std::set<std::string> programs;
    const std::regex installed("TYPE EXECUTABLE FILES \"([^\"]+)\"");
    for (std::sregex_iterator at(rules->begin(), rules->end(), installed), end; at != end; ++at)
        programs.insert((*at)[1]);
    ASSERT_TRUE(programs.contains(build + "/qxapp")) << *rules;

    int code = -1;
    const std::string inputs = ChildProcess::capture({"ninja", "-C", build, "-t", "inputs", "qxapp"}, {}, kRunSeconds, &code);
    ASSERT_EQ(code, 0) << inputs;
    std::set<std::string> made;
    std::istringstream lines(inputs);
    for (std::string line; std::getline(lines, line);)
        made.insert(line.starts_with("/") ? line : build + "/" + line);
    for (const auto& program : programs) {
        if (program != build + "/qxapp")
            EXPECT_TRUE(made.contains(program)) << program << " is not made by a build of qxapp";
    }
}

// The entry's own install step, as `cmake --install` runs it, for folders the build may name
// under the prefix or anywhere: the entry goes into the data folder and starts the program where
// the programs went.
TEST(InstallEntryTest, TheEntryFollowsTheProgramAndDataFoldersRelativeOrAbsolute)
{
    // The checkout this build was made from, as the build's cache names it.
    const auto cache = FileManager::readFile(std::string(QX_BUILD_DIR) + "/CMakeCache.txt");
    ASSERT_TRUE(cache);
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    const size_t at = cache->find(key);
    ASSERT_NE(at, std::string::npos);
    const std::string source = cache->substr(at + key.size(), cache->find('\n', at) - at - key.size());

    TemporaryHome root;
    const std::string prefix = root / "prefix";
    const struct {
        std::string bindir;
        std::string datadir;
        std::string program; // where the entry starts it
        std::string entry;   // where the entry goes
    } cases[] = {
        {"bin", "share", prefix + "/bin/qxapp", prefix + "/share/applications/qxapp.desktop"},
        {root / "programs", root / "data", root / "programs/qxapp", root / "data/applications/qxapp.desktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bindir + " " + c.datadir);
        int code = -1;
        const std::string log = ChildProcess::capture(
            {QX_CMAKE_COMMAND, "-DCMAKE_INSTALL_PREFIX=" + prefix, "-DQX_BINDIR=" + c.bindir, "-DQX_DATADIR=" + c.datadir,
             "-DQX_DESKTOP_TEMPLATE=" + source + "/app/qxapp.desktop.in", "-P", source + "/app/InstallDesktopEntry.cmake"},
            {{"DESTDIR", std::nullopt}}, kInstallSeconds, &code);
        ASSERT_EQ(code, 0) << log;
        const auto entry = FileManager::readFile(c.entry);
        ASSERT_TRUE(entry) << log;
        EXPECT_EQ(entryValue(*entry, "Exec"), c.program + " --window");
        FileManager::removeItem(c.entry);
    }
}

} // namespace
