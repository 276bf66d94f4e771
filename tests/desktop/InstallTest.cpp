// The app installed as a desktop app: `cmake --install` of this build into a fresh prefix, then
// the installed app started as the desktop's menu starts it, its entry's command line, on a
// display of its own, with the checkout and the build tree out of its reach. It must show what
// the build tree's app shows.
#include "platform/foundation/FileManager.h"
#include "platform/ui/Image.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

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

// The walk of the README's first example to the me tab, with a picture of the home tab once its
// lists and pictures are in, and one of the login screen the me tab asks a logged-out user for.
std::vector<std::string> walk(const std::string& pictures)
{
    return {"tap 跳过", "wait 1", "dump", "shot " + pictures + "/home.png", "tap #13", "shot " + pictures + "/me.png"};
}

// Where the app's read-only files would otherwise come from: none of it reaches the installed app.
Environment withoutBuildTree(const std::string& home)
{
    return {{"QX_HOME", home},          {"QX_BUNDLE", std::nullopt},   {"QX_ART", std::nullopt},
            {"QX_SAMPLE_MEDIA", std::nullopt}, {"QX_HIDE_BUILD_TREE", "1"}, {"SDL_AUDIODRIVER", "dummy"}};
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

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefix = root / "prefix";
        int code = -1;
        const std::string said = ChildProcess::capture({QX_CMAKE_COMMAND, "--install", QX_BUILD_DIR, "--prefix", prefix}, {},
                                                       kInstallSeconds, &code);
        ASSERT_EQ(code, 0) << said;
    }

    std::string share(const std::string& relative) const { return prefix + "/share/" + relative; }

    TemporaryHome root;
    std::string prefix;
};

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
    // What the build tree's app shows, headless.
    const std::string expected = root / "expected";
    FileManager::createDirectory(expected);
    {
        ChildProcess app({QX_APP_BINARY}, {{"QX_HOME", root / "home-build"}});
        for (const auto& line : walk(expected))
            app.writeLine(line);
        ASSERT_EQ(app.finish(kRunSeconds), 0) << app.errors();
    }

    // The installed one, started by its entry's command line on a display of its own.
    ChildProcess display({"Xvfb", "-displayfd", "1", "-screen", "0", "800x1400x24", "-nolisten", "tcp"}, {});
    ASSERT_TRUE(display.waitForOutput([](const std::string& out) { return out.find('\n') != std::string::npos; }, kRunSeconds));
    const std::string displayName = ":" + display.output().substr(0, display.output().find('\n'));
    const auto entry = FileManager::readFile(share("applications/qxapp.desktop"));
    ASSERT_TRUE(entry);
    Environment environment = withoutBuildTree(root / "home-installed");
    environment["DISPLAY"] = displayName;
    environment["WAYLAND_DISPLAY"] = std::nullopt;
    const std::string shown = root / "installed";
    FileManager::createDirectory(shown);
    ChildProcess app(words(entryValue(*entry, "Exec")), environment);
    for (const auto& line : walk(shown))
        app.writeLine(line);
    ASSERT_TRUE(app.waitForOutput([](const std::string& out) { return out.find("me.png") != std::string::npos; }, kRunSeconds))
        << app.errors();
    std::string window;
    for (int tries = 0; tries < 100 && window.empty(); ++tries)
        window = ChildProcess::capture({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^qxapp$"},
                                       {{"DISPLAY", displayName}}, kRunSeconds);
    EXPECT_FALSE(window.empty()) << "the entry opens the app's window";
    app.writeLine("quit");
    ASSERT_EQ(app.waitForExit(kRunSeconds), 0) << app.errors();

    const std::string out = app.output();
    EXPECT_NE(out.find("placeholder=\"输入手机号码\"", out.find("== tap #13")), std::string::npos) << "the me tab asks to log in";
    for (const char* picture : {"home.png", "me.png"}) {
        const auto got = FileManager::readFile(shown + "/" + picture);
        ASSERT_TRUE(got) << picture;
        EXPECT_TRUE(got == FileManager::readFile(expected + "/" + picture))
            << picture << ": the installed app shows another screen than the build tree's (its pictures, data or media missing)";
    }
}

} // namespace
