/*
 * Keeps response bodies as files in one folder and holds nothing in memory, so every lookup and
 * size reads the disk.
 */
#include "platform/foundation/URLCache.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"

namespace platform {

URLCache& URLCache::sharedURLCache()
{
    static URLCache cache;
    return cache;
}

std::string URLCache::diskPath() const
{
    return FileManager::stringByAppendingPathComponent(Paths::caches(), "URLCache");
}

std::string URLCache::pathForURL(const std::string& url) const
{
    // A digest makes a file name of fixed length without the URL's slashes; the URL cannot be read
    // back from it.
    return FileManager::stringByAppendingPathComponent(diskPath(), md5Hex(url));
}

void URLCache::storeCachedResponse(const std::string& url, std::string_view body)
{
    // Made again before each write, since removeAllCachedResponses deletes the folder itself.
    if (FileManager::createDirectory(diskPath()))
        FileManager::writeFile(pathForURL(url), body);
}

std::optional<std::string> URLCache::cachedResponseForURL(const std::string& url) const
{
    return FileManager::readFile(pathForURL(url));
}

uint64_t URLCache::currentDiskUsage() const { return FileManager::folderSize(diskPath()); }

void URLCache::removeAllCachedResponses() { FileManager::removeItem(diskPath()); }

} // namespace platform
