#pragma once

#include "platform/ui/Image.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace platform {

class Button;
class ImageView;
class URLConnection;
class View;

// Images from URLs, for image views and buttons: the placeholder shows at once, the image
// replaces it when it has been downloaded (or at once from the memory or disk cache). A failed
// download keeps the placeholder. Each view waits for at most one download: a newer request for
// it replaces the older one, whose reply never lands on it. Views waiting for the same URL share
// one download, which stops when no view waits for it any more. Views are observed, not owned:
// one that is gone when its image arrives is left alone. Downloaded bytes are kept under
// Paths::caches()/ImageCache, one file per URL.
class ImageCache {
public:
    static ImageCache& sharedImageCache();

    static void setImageWithURL(ImageView& view, const std::string& url, std::shared_ptr<Image> placeholder);
    static void setBackgroundImageWithURL(Button& button, const std::string& url, unsigned state,
                                          std::shared_ptr<Image> placeholder);
    // The URL the view was last given, empty for none (or for a view that is gone).
    static std::string urlForView(const View& view);
    // Whether a download for the view is still on its way.
    static bool isDownloadingForView(const View& view);

    std::shared_ptr<Image> imageFromMemoryCacheForKey(const std::string& url) const;
    // Reads and decodes the file kept for the URL, then keeps the image in memory too.
    std::shared_ptr<Image> imageFromDiskCacheForKey(const std::string& url);
    // Keeps the image in memory and its encoded bytes on disk.
    void storeImage(std::shared_ptr<Image> image, const std::string& bytes, const std::string& url);

    // Bytes of the files kept on disk.
    uint64_t diskSize() const;
    void clearDisk();
    void clearMemory();
    std::string diskCachePath() const;
    std::string cachePathForKey(const std::string& url) const;

    // Tests: cancels every download and forgets the views and the memory cache.
    static void resetForTesting();

private:
    using Apply = std::function<void(std::shared_ptr<Image>)>;
    // A view waiting for the download of its URL.
    struct Pending {
        std::string url;
        Apply apply;
    };
    struct Download {
        uint64_t id = 0;
        std::shared_ptr<URLConnection> connection;
        std::set<const View*> waiting;
    };
    struct Assigned {
        std::weak_ptr<View> view;
        std::string url;
    };

    void load(View& view, const std::string& url, Apply apply);
    void finishDownload(const std::string& url, uint64_t id, int status, const std::string& bytes);
    void cancelPending(const View* key);
    void forgetGoneView(const View* key);
    void forgetGoneViews();

    std::map<std::string, std::shared_ptr<Image>> memory_;
    std::map<const View*, Assigned> assigned_;
    size_t assignedAfterSweep_ = 0;
    std::map<const View*, Pending> pending_;
    std::map<std::string, Download> downloads_;
    uint64_t nextId_ = 1;
};

} // namespace platform
