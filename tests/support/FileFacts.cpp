/*
 * Reads permission bits and matching file names from the file system; a missing path gives -1 or
 * an empty list.
 */
#include "tests/support/FileFacts.h"

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

int fileMode(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

std::vector<std::string> setAsideCopiesOf(const std::string& storePath)
{
    const std::filesystem::path store(storePath);
    const std::string prefix = store.filename().string() + ".damaged-";
    std::vector<std::string> copies;
    std::error_code error;
    // The error code keeps a missing folder or a failed step from throwing; the loop then ends
    // with what it has found.
    for (std::filesystem::directory_iterator it(store.parent_path(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && !name.ends_with("-wal"))
            copies.push_back(it->path().string());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}
