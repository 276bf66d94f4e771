#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The platform's store of URL responses, kept on disk under Paths::caches()/URLCache, one file
// per URL. The app only ever empties it (settings' cache clearing); a loader may keep bodies
// here. Main thread only.
class URLCache {
public:
    static URLCache& sharedURLCache();

    void storeCachedResponse(const std::string& url, std::string_view body);
    // The body kept for the URL, nothing when none is.
    std::optional<std::string> cachedResponseForURL(const std::string& url) const;
    // Bytes of the bodies kept on disk.
    uint64_t currentDiskUsage() const;
    void removeAllCachedResponses();

    std::string diskPath() const;

private:
    std::string pathForURL(const std::string& url) const;
};

} // namespace platform
