#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Files and path texts. Nothing here throws: failures come back as false, nothing or 0.
class FileManager {
public:
    static bool fileExists(const std::string& path);
    static bool directoryExists(const std::string& path);
    // With its missing parents; every folder made is private to the user (0700).
    // True when the folder is there afterwards.
    static bool createDirectory(const std::string& path);
    // Removes a file or a whole folder. A missing item is not an error: true when it is gone.
    static bool removeItem(const std::string& path);
    // Every file and folder below a folder, relative to it, in name order, parents first.
    static std::vector<std::string> subpaths(const std::string& path);
    // Bytes of a file; 0 when missing. A folder's own entry counts 0, so that sizes do not
    // depend on the file system the home lives on.
    static uint64_t itemSize(const std::string& path);
    // The sum of itemSize over every subpath: the bytes of the files below the folder.
    static uint64_t folderSize(const std::string& path);
    // Bytes free on the file system that holds the path, counting every free block (the
    // ones kept for the superuser too), as the platform's count does.
    static std::optional<uint64_t> freeSpace(const std::string& path);
    // Tests: pretends every file system has this many bytes free; std::nullopt ends the pretence.
    static void setFreeSpaceForTesting(std::optional<uint64_t> bytes);

    static std::optional<std::string> readFile(const std::string& path);
    // Writes through a temporary file and a rename, so readers see the old or the new bytes
    // and never a torn file. The file is private to the user (0600). The folder must exist.
    static bool writeFile(const std::string& path, std::string_view bytes);
    // Every byte to the open file, going on after an interrupted write: false, errno telling why,
    // when one cannot be written.
    static bool writeAll(int fd, std::string_view bytes);
    // A new empty file in the folder, private to the user (0600), named the prefix, a part no
    // other file there has, then the suffix ("trim.", ".mp4"): its path, or empty when it cannot
    // be made. The folder must exist.
    static std::string createUniqueFile(const std::string& folder, std::string_view prefix, std::string_view suffix);

    // Path texts, as the platform's string path methods treat them.
    static std::string lastPathComponent(std::string_view path);            // "/a/b.mp4" -> "b.mp4"
    static std::string pathExtension(std::string_view path);                // "/a/b.mp4" -> "mp4"
    static std::string stringByDeletingPathExtension(std::string_view path);   // -> "/a/b"
    static std::string stringByAppendingPathExtension(std::string_view path, std::string_view extension);
    static std::string stringByDeletingLastPathComponent(std::string_view path); // -> "/a"
    static std::string stringByAppendingPathComponent(std::string_view path, std::string_view component);
    // The path a file URL names ("file:///a/b.mp4" -> "/a/b.mp4"); any other text as it is.
    static std::string pathOfFileURL(std::string_view url);
};

} // namespace platform
