#include "platform/foundation/Paths.h"

#include "platform/foundation/FileManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include <sys/stat.h>

#ifndef QX_SAMPLE_MEDIA_DIR
#define QX_SAMPLE_MEDIA_DIR "samplemedia"
#endif
#ifndef QX_SOURCE_BUNDLE
#define QX_SOURCE_BUNDLE "resources"
#endif
#ifndef QX_BUILD_DIR
#define QX_BUILD_DIR ""
#endif
#ifndef QX_INSTALLED_SHARE
#define QX_INSTALLED_SHARE "../share/qxapp"
#endif

namespace platform {

namespace {

std::mutex pathsMutex;
std::string homeOverride;
std::string bundleOverride;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The base-directory rule: a relative XDG_DATA_HOME is no data home at all, as an unset one, never
// a folder under whichever one the program happens to start in.
bool dataHomeIsAbsolute() { return environment("XDG_DATA_HOME").starts_with('/'); }

std::string madeFolder(std::string path)
{
    FileManager::createDirectory(path);
    return path;
}

std::string underHome(std::string_view relative)
{
    return madeFolder(FileManager::stringByAppendingPathComponent(Paths::home(), relative));
}

// Whether the program is one the build tree made (the app, the tools, the tests). Compared as
// real paths: the program's is one, as /proc/self/exe gives it.
bool inBuildTree(const std::filesystem::path& program)
{
    const std::filesystem::path buildTree = QX_BUILD_DIR;
    if (buildTree.empty())
        return false;
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(buildTree, error);
    return program.string().starts_with((error ? buildTree : real).string() + "/");
}

// An installed program (one that is not the build tree's) finds the app's files beside itself,
// QX_INSTALLED_SHARE from the folder it runs from: "bundle", "art" and "samplemedia" there, and
// nowhere else. Empty for the build tree's programs (the app, the tools, the tests), which use the
// checkout's.
const std::string& installedShare()
{
    static const std::string share = [] {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error || inBuildTree(program))
            return std::string();
        return (program.parent_path() / QX_INSTALLED_SHARE).lexically_normal().string();
    }();
    return share;
}

// Where a folder of the app's files is when no variable names it: the installed copy for an
// installed program, the checkout's or the build tree's for the build tree's.
std::string defaultFolder(std::string_view installedName, const char* buildTreePath)
{
    if (!installedShare().empty())
        return FileManager::stringByAppendingPathComponent(installedShare(), installedName);
    return buildTreePath;
}

} // namespace

std::string Paths::home() { return madeFolder(homePath()); }

std::string Paths::homePath()
{
    std::string path;
    {
        std::lock_guard lock(pathsMutex);
        path = homeOverride;
    }
    if (path.empty())
        path = environment("QX_HOME");
    if (path.empty() && dataHomeIsAbsolute())
        path = FileManager::stringByAppendingPathComponent(environment("XDG_DATA_HOME"), "qxapp");
    if (path.empty() && !environment("HOME").empty())
        path = FileManager::stringByAppendingPathComponent(environment("HOME"), ".local/share/qxapp");
    return path;
}

std::string Paths::homeProblem()
{
    const std::string path = homePath();
    if (path.empty() && !environment("XDG_DATA_HOME").empty())
        return "no home for the app's files (neither QX_HOME nor HOME is set, and XDG_DATA_HOME " + environment("XDG_DATA_HOME") +
               " is no absolute path)";
    if (path.empty())
        return "no home for the app's files (neither QX_HOME, XDG_DATA_HOME nor HOME is set)";
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 ? !S_ISDIR(info.st_mode) : errno == ENOTDIR)
        return "the home " + path + " is not a folder";
    return {};
}

void Paths::setHome(const std::string& path)
{
    std::lock_guard lock(pathsMutex);
    homeOverride = path;
}

std::string Paths::documents() { return underHome("Documents"); }
std::string Paths::library() { return underHome("Library"); }
std::string Paths::caches() { return underHome("Library/Caches"); }
std::string Paths::temporary() { return underHome("tmp"); }

std::string Paths::preferencesFile()
{
    return FileManager::stringByAppendingPathComponent(underHome("Library/Preferences"), "qxapp.defaults.json");
}

std::string Paths::bundle()
{
    {
        std::lock_guard lock(pathsMutex);
        if (!bundleOverride.empty())
            return bundleOverride;
    }
    const std::string fromEnvironment = environment("QX_BUNDLE");
    return fromEnvironment.empty() ? defaultFolder("bundle", QX_SOURCE_BUNDLE) : fromEnvironment;
}

std::string Paths::art()
{
    const std::string fromEnvironment = environment("QX_ART");
    return fromEnvironment.empty() ? defaultFolder("art", QX_ART_DIR) : fromEnvironment;
}

std::string Paths::sampleMedia()
{
    const std::string fromEnvironment = environment("QX_SAMPLE_MEDIA");
    return fromEnvironment.empty() ? defaultFolder("samplemedia", QX_SAMPLE_MEDIA_DIR) : fromEnvironment;
}

void Paths::setBundle(const std::string& path)
{
    std::lock_guard lock(pathsMutex);
    bundleOverride = path;
}

std::optional<std::string> Paths::bundleResourcePath(std::string_view name, std::string_view type)
{
    if (name.empty())
        return std::nullopt;
    std::string fileName(name);
    if (!type.empty() && FileManager::pathExtension(name) != type)
        fileName = FileManager::stringByAppendingPathExtension(name, type);

    // Folders count too: a model (".momd") or a nested ".bundle" is a folder.
    const std::string root = bundle();
    const std::string atRoot = FileManager::stringByAppendingPathComponent(root, fileName);
    if (FileManager::fileExists(atRoot))
        return atRoot;
    std::vector<std::string> below;
    std::error_code error;
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error))
            below.push_back(it->path().string());
    }
    std::sort(below.begin(), below.end());
    for (const auto& folder : below) {
        const std::string candidate = FileManager::stringByAppendingPathComponent(folder, fileName);
        if (FileManager::fileExists(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace platform
