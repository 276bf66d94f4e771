#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCodec.h"

#include <cstdint>
#include <functional>
#include <list>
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
// replaces it when it has been read from the disk cache or downloaded (at once from the memory
// cache). A failed download keeps the placeholder. Each view waits for at most one image: a newer
// request for it replaces the older one, whose reply never lands on it. Views waiting for the same
// URL share one download, which stops when no view waits for it any more. Views are observed, not
// owned: one that is gone when its image arrives is left alone.
//
// What a server may send is bounded: a download stops at a size limit and at an overall deadline
// (the "image_size_limit" and "image_deadline" settings) and then counts as failed; a picture
// above the pixel budget (ImageCodec) is refused. Pictures are decoded off the main loop, scaled
// down to what the view shows at the screen's scale. The memory cache keeps at most
// "image_memory_limit" bytes of pixels, the least recently used going first. A download's bytes
// go to a file of their own under Paths::caches()/ImageCacheDownloads as they come, never into
// memory, so downloads in flight hold no memory together however many run and however much a
// server sends; the pictures are read back one at a time to be decoded. Only a home that takes no
// file (full, read-only) has them come into memory, each within its size limit, to be kept in
// memory alone. Downloaded bytes are kept under Paths::caches()/ImageCache, one file per URL, only
// once they have decoded; a kept file that no longer decodes is dropped, and the first read of a
// cache folder first drops every file in it that is no picture within the budget. What a download
// left behind when the app stopped goes before the first download of the next start.
class ImageCache {
public:
    static ImageCache& sharedImageCache();

    static void setImageWithURL(ImageView& view, const std::string& url, std::shared_ptr<Image> placeholder);
    static void setBackgroundImageWithURL(Button& button, const std::string& url, unsigned state,
                                          std::shared_ptr<Image> placeholder);
    // The URL the view was last given, empty for none (or for a view that is gone).
    static std::string urlForView(const View& view);
    // Whether the view's image is still on its way (read, downloaded or decoded).
    static bool isDownloadingForView(const View& view);

    // The limits, from the settings.
    static uint64_t downloadSizeLimit();
    static double downloadDeadline();
    static uint64_t memoryLimit();

    std::shared_ptr<Image> imageFromMemoryCacheForKey(const std::string& url) const;
    // Reads and decodes the file kept for the URL on the calling thread, then keeps the image in
    // memory too; a file that does not decode within the budget is dropped.
    std::shared_ptr<Image> imageFromDiskCacheForKey(const std::string& url);
    // Keeps the image in memory and its encoded bytes on disk.
    void storeImage(std::shared_ptr<Image> image, const std::string& bytes, const std::string& url);
    // Bytes of pixels the memory cache holds.
    uint64_t memoryCost() const { return memoryCost_; }

    // Bytes of the files kept on disk.
    uint64_t diskSize() const;
    void clearDisk();
    void clearMemory();
    std::string diskCachePath() const;
    std::string cachePathForKey(const std::string& url) const;
    // Where downloads in flight write their bytes.
    std::string downloadsPath() const;

    // Tests: as a new start of the app: cancels every download, lets the decoding finish unheard,
    // forgets the views and the memory cache, and checks the disk cache again at its next read.
    static void resetForTesting();

private:
    using Apply = std::function<void(std::shared_ptr<Image>)>;
    using Box = ImageCodec::Box;
    // A view waiting for the image of its URL, shown in a box of so many pixels.
    struct Pending {
        std::string url;
        Apply apply;
        Box box;
    };
    // The road of one URL's image: the disk cache, else a download, then the decoding.
    struct Job {
        uint64_t id = 0;
        std::shared_ptr<URLConnection> connection;
        std::set<const View*> waiting;
    };
    struct Assigned {
        std::weak_ptr<View> view;
        std::string url;
    };
    struct Entry {
        std::shared_ptr<Image> image;
        ImageCodec::Dimensions original;
        uint64_t cost = 0;
        std::list<std::string>::iterator recent;
    };
    // What a decoding brought back to the main loop.
    struct Decoded {
        std::shared_ptr<Image> image;
        ImageCodec::Dimensions original;
    };

    ImageCache();
    void load(View& view, const std::string& url, Apply apply);
    void startJob(const std::string& url);
    void readFromDisk(const std::string& url, uint64_t id);
    void diskRead(const std::string& url, uint64_t id, Decoded decoded);
    void startDownload(const std::string& url, Job& job);
    // Into the file, or into memory when there is none.
    void startTransfer(const std::string& url, Job& job, const std::string& part);
    void finishDownload(const std::string& url, uint64_t id, int status, const std::string& partPath, std::string body);
    void deliver(const std::string& url, uint64_t id, Decoded decoded);
    void endJob(const std::string& url, uint64_t id);
    Box boxOfWaiting(const Job& job) const;
    void cancelPending(const View* key);
    void forgetGoneView(const View* key);
    void forgetGoneViews();
    void sweepDiskOnce();
    // The downloads' folder, emptied of what an earlier start left the first time it is used.
    bool prepareDownloadsFolder();
    // A copy of the image in memory, if it is sharp enough for the box.
    std::shared_ptr<Image> remembered(const std::string& url, Box box);
    void remember(const std::string& url, const Decoded& decoded);
    void forget(const std::string& url);
    // From the decoding queue: runs a step on the main loop unless a reset came in between.
    static void onMain(uint64_t generation, std::function<void(ImageCache&)> step);

    std::map<std::string, Entry> memory_;
    std::list<std::string> recent_; // most recently used first
    uint64_t memoryCost_ = 0;
    std::map<const View*, Assigned> assigned_;
    size_t assignedAfterSweep_ = 0;
    std::map<const View*, Pending> pending_;
    std::map<std::string, Job> jobs_;
    uint64_t nextId_ = 1;
    uint64_t generation_ = 0;
    std::string sweptFolder_;
    std::string preparedDownloads_;
    DispatchQueue decoding_;
};

} // namespace platform
