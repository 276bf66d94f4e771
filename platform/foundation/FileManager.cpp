/*
 * Wraps POSIX file calls and std::filesystem behind static functions, and works out path texts on
 * strings alone without touching the disk. The path functions share trimTrailingSlashes and
 * extensionDot, and the file functions build on them: createDirectory walks up with
 * stringByDeletingLastPathComponent, folderSize joins what subpaths lists. When mkdir, a temporary
 * file or the final rename fails, the errno goes to StorageTrouble before the caller gets its
 * false or empty result; lookups and reads report nothing there. The only state kept between calls
 * is the free space override.
 */
#include "platform/foundation/FileManager.h"

#include "platform/foundation/StorageTrouble.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The largest value means no override, so that one size cannot be pretended.
constexpr uint64_t kNoOverride = UINT64_MAX;
// Atomic, so a test may set it while another thread is in freeSpace.
std::atomic<uint64_t> freeSpaceOverride{kNoOverride};

// The result borrows the caller's characters. A lone slash is kept because it names the root:
// "/a//" gives "/a" and "///" gives "/".
std::string_view trimTrailingSlashes(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

// Where the extension's dot is in the last component, or npos. A leading dot names a hidden
// file, not an extension.
size_t extensionDot(std::string_view path)
{
    path = trimTrailingSlashes(path);
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // For "/a.d/b" the last dot is at 2 but the name starts at 5, so the dot belongs to a folder.
    // In "/a/.b" both are 3, a hidden file. A dot at the very end has no extension after it.
    if (dot == std::string_view::npos || dot <= nameStart || dot + 1 == path.size())
        return std::string_view::npos;
    return dot;
}

} // namespace

bool FileManager::fileExists(const std::string& path)
{
    struct stat info {};
    // stat follows links, so a link whose target is gone counts as missing.
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool FileManager::directoryExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileManager::createDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    // A folder that is already there keeps the mode it has; 0700 is given only to the ones made
    // here.
    if (directoryExists(path))
        return true;
    const std::string parent = stringByDeletingLastPathComponent(path);
    // Parents are made first, by recursion. It ends at a folder that exists, at an empty parent
    // (the "a" of "a/b") or at the root, which is its own parent. A parent that fails has already
    // been reported, so this level only returns.
    if (!parent.empty() && parent != path && !directoryExists(parent) && !createDirectory(parent))
        return false;
    if (::mkdir(path.c_str(), 0700) == 0)
        return true;
    // Someone else may have made it meanwhile.
    if (errno == EEXIST && directoryExists(path))
        return true;
    StorageTrouble::reportErrno(errno, path);
    return false;
}

bool FileManager::removeItem(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code error;
    fs::remove_all(path, error);
    struct stat info {};
    // The answer comes from looking again, not from error. lstat looks at a link itself, so a link
    // left behind counts as still there even when its target is gone.
    return ::lstat(path.c_str(), &info) != 0;
}

std::vector<std::string> FileManager::subpaths(const std::string& path)
{
    std::vector<std::string> paths;
    std::error_code error;
    const fs::path root(path);
    // Links to folders are listed but not entered, so a link back up the tree cannot make the walk
    // endless. A missing folder sets error here and gives an empty list.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    // An error on the way ends the walk, and what was found until then is returned.
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error))
        paths.push_back(it->path().lexically_relative(root).string());
    // Component-wise order keeps a folder right before what it holds.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        // As plain text "a-b" sorts before "a/b", since '-' comes before '/', and would part the
        // folder "a" from its content. By components the order is "a", "a/b", "a-b".
        return fs::path(a) < fs::path(b);
    });
    return paths;
}

uint64_t FileManager::itemSize(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

uint64_t FileManager::folderSize(const std::string& path)
{
    uint64_t total = 0;
    // A file that vanishes between the listing and its stat just adds 0.
    for (const auto& subpath : subpaths(path))
        total += itemSize(stringByAppendingPathComponent(path, subpath));
    return total;
}

std::optional<uint64_t> FileManager::freeSpace(const std::string& path)
{
    struct statvfs info {};
    if (path.empty() || ::statvfs(path.c_str(), &info) != 0)
        return std::nullopt;
    // Checked after statvfs, so a path that does not exist gives nothing even while a test
    // pretends a size.
    if (const auto pretended = freeSpaceOverride.load(); pretended != kNoOverride)
        return pretended;
    // f_bfree counts blocks of f_frsize bytes: 1000 blocks of 4096 are 4096000 bytes. The cast
    // comes first so that the product is computed in 64 bits.
    return static_cast<uint64_t>(info.f_bfree) * info.f_frsize;
}

void FileManager::setFreeSpaceForTesting(std::optional<uint64_t> bytes)
{
    freeSpaceOverride = bytes.value_or(kNoOverride);
}

std::optional<std::string> FileManager::readFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // Opening a folder for reading succeeds, so it has to be turned away here.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    // The size is only a hint to save reallocations; the loop reads to the real end, even when the
    // file grows or states a size of 0.
    bytes.reserve(static_cast<size_t>(std::max<off_t>(info.st_size, 0)));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // A failure midway drops the bytes already read, so the caller does not take a part for
        // the whole.
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return bytes;
}

bool FileManager::writeAll(int fd, std::string_view bytes)
{
    // write may take fewer bytes than offered: of 10 bytes it may take 4, and the next round
    // offers the other 6. Empty input succeeds without a call.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // Nothing written and no error: a file that takes no more, not one to wait on.
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool FileManager::writeFile(const std::string& path, std::string_view bytes)
{
    if (path.empty() || directoryExists(path))
        return false;
    // Beside the target, so that the rename stays within one file system. mkostemp replaces the
    // X's in place, and from then on this string is the real name.
    std::string temporary = path + ".XXXXXX";
    // mkstemp creates the file 0600, so the bytes are never readable by others, not even briefly.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        StorageTrouble::reportErrno(errno, path);
        return false;
    }
    // Rename alone keeps readers from a torn file; we do not fsync, as nothing here must
    // survive a power cut more than the platform's own saving would.
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes);
    // Saved before close can overwrite errno. A failed write keeps its own reason even when close
    // fails too.
    int failure = written ? 0 : errno;
    const bool closed = ::close(fd) == 0;
    if (written && !closed)
        failure = errno;
    // The order matters: rename runs only after the write and the close went well, so a
    // part-written file does not replace the old one. If failure is still 0 inside, it was rename
    // that failed, and errno is read before unlink can change it.
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        if (failure == 0)
            failure = errno;
        ::unlink(temporary.c_str());
        StorageTrouble::reportErrno(failure, path);
        return false;
    }
    return true;
}

std::string FileManager::createUniqueFile(const std::string& folder, std::string_view prefix, std::string_view suffix)
{
    std::string path = stringByAppendingPathComponent(folder, std::string(prefix) + "XXXXXX" + std::string(suffix));
    // The suffix length tells mkostemps where the X's end: "trim." and ".mp4" give
    // "trim.XXXXXX.mp4". The chosen name is written back into path.
    const int fd = ::mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        StorageTrouble::reportErrno(errno, path);
        return {};
    }
    const bool made = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!made) {
        ::unlink(path.c_str());
        return {};
    }
    return path;
}

std::string FileManager::lastPathComponent(std::string_view path)
{
    path = trimTrailingSlashes(path);
    // The text after the root's slash is empty, so the root is answered here as its own name.
    if (path == "/")
        return "/";
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FileManager::pathExtension(std::string_view path)
{
    path = trimTrailingSlashes(path);
    const size_t dot = extensionDot(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string FileManager::stringByDeletingPathExtension(std::string_view path)
{
    path = trimTrailingSlashes(path);
    const size_t dot = extensionDot(path);
    return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

std::string FileManager::stringByAppendingPathExtension(std::string_view path, std::string_view extension)
{
    path = trimTrailingSlashes(path);
    // Neither an empty path nor the root has a name that could carry an extension.
    if (path.empty() || path == "/")
        return std::string(path);
    return std::string(path) + "." + std::string(extension);
}

std::string FileManager::stringByDeletingLastPathComponent(std::string_view path)
{
    path = trimTrailingSlashes(path);
    const size_t slash = path.rfind('/');
    // A bare name such as "b.mp4" has no folder part. createDirectory relies on the empty result
    // to stop climbing.
    if (slash == std::string_view::npos)
        return {};
    if (slash == 0)
        return "/";
    // Trimmed again for doubled slashes: "/a//b" gives "/a", not "/a/".
    return std::string(trimTrailingSlashes(path.substr(0, slash)));
}

std::string FileManager::stringByAppendingPathComponent(std::string_view path, std::string_view component)
{
    // A leading slash does not make the component absolute: "/a/" and "/b/" join to "/a/b", and an
    // empty path with "/b" gives "b".
    while (!component.empty() && component.front() == '/')
        component.remove_prefix(1);
    std::string joined(trimTrailingSlashes(path));
    if (component.empty())
        return joined;
    if (!joined.empty() && joined.back() != '/')
        joined += '/';
    joined.append(trimTrailingSlashes(component));
    return joined;
}

std::string FileManager::pathOfFileURL(std::string_view url)
{
    constexpr std::string_view scheme = "file://";
    return std::string(url.starts_with(scheme) ? url.substr(scheme.size()) : url);
}

} // namespace platform
