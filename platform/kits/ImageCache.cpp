#include "platform/kits/ImageCache.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Collects one download's reply and hands it on when the transfer ends either way.
class DownloadReceiver : public URLConnectionDelegate {
public:
    using Done = std::function<void(int status, const std::string& bytes)>;
    explicit DownloadReceiver(Done done) : done_(std::move(done)) {}

    void didReceiveResponse(const URLResponse& response) override { status_ = response.statusCode; }
    void didReceiveData(const std::string& chunk) override { bytes_ += chunk; }
    void didFinishLoading() override { done_(status_, bytes_); }
    void didFailWithError(const URLError&) override { done_(0, {}); }

private:
    Done done_;
    int status_ = 0;
    std::string bytes_;
};

} // namespace

ImageCache& ImageCache::sharedImageCache()
{
    static ImageCache cache;
    return cache;
}

void ImageCache::setImageWithURL(ImageView& view, const std::string& url, std::shared_ptr<Image> placeholder)
{
    view.setImage(std::move(placeholder));
    std::weak_ptr<ImageView> weak = std::static_pointer_cast<ImageView>(view.weak_from_this().lock());
    sharedImageCache().load(view, url, [weak](std::shared_ptr<Image> image) {
        if (auto target = weak.lock())
            target->setImage(std::move(image));
    });
}

void ImageCache::setBackgroundImageWithURL(Button& button, const std::string& url, unsigned state,
                                           std::shared_ptr<Image> placeholder)
{
    button.setBackgroundImage(std::move(placeholder), state);
    std::weak_ptr<Button> weak = std::static_pointer_cast<Button>(button.weak_from_this().lock());
    sharedImageCache().load(button, url, [weak, state](std::shared_ptr<Image> image) {
        if (auto target = weak.lock())
            target->setBackgroundImage(std::move(image), state);
    });
}

std::string ImageCache::urlForView(const View& view)
{
    const auto& assigned = sharedImageCache().assigned_;
    auto found = assigned.find(&view);
    if (found == assigned.end() || found->second.view.expired())
        return {};
    return found->second.url;
}

bool ImageCache::isDownloadingForView(const View& view)
{
    const auto& cache = sharedImageCache();
    auto assigned = cache.assigned_.find(&view);
    return assigned != cache.assigned_.end() && !assigned->second.view.expired() && cache.pending_.contains(&view);
}

void ImageCache::load(View& view, const std::string& url, Apply apply)
{
    const View* key = &view;
    forgetGoneView(key);
    forgetGoneViews();
    cancelPending(key);
    assigned_[key] = {view.weak_from_this(), url};

    if (auto image = imageFromMemoryCacheForKey(url)) {
        apply(image);
        return;
    }
    if (auto image = imageFromDiskCacheForKey(url)) {
        apply(image);
        return;
    }
    if (!URLConnection::canHandleURL(url))
        return;

    pending_[key] = {url, std::move(apply)};
    Download& download = downloads_[url];
    download.waiting.insert(key);
    if (download.connection)
        return;
    download.id = nextId_++;
    URLRequest request;
    request.url = url;
    request.timeoutInterval = 15;
    auto receiver = std::make_shared<DownloadReceiver>([this, url, id = download.id](int status, const std::string& bytes) {
        finishDownload(url, id, status, bytes);
    });
    download.connection = URLConnection::start(std::move(request), receiver);
}

void ImageCache::finishDownload(const std::string& url, uint64_t id, int status, const std::string& bytes)
{
    auto found = downloads_.find(url);
    if (found == downloads_.end() || found->second.id != id)
        return;
    const std::set<const View*> waiting = std::move(found->second.waiting);
    downloads_.erase(found);
    std::vector<Apply> applies;
    for (const View* key : waiting) {
        auto pending = pending_.find(key);
        if (pending == pending_.end() || pending->second.url != url)
            continue;
        applies.push_back(std::move(pending->second.apply));
        pending_.erase(pending);
    }
    if (status < 200 || status >= 300)
        return;
    auto image = Image::imageWithData(bytes);
    if (!image)
        return;
    storeImage(image, bytes, url);
    for (const auto& apply : applies)
        apply(image);
}

void ImageCache::cancelPending(const View* key)
{
    auto found = pending_.find(key);
    if (found == pending_.end())
        return;
    auto download = downloads_.find(found->second.url);
    pending_.erase(found);
    if (download == downloads_.end())
        return;
    download->second.waiting.erase(key);
    // Nobody else waits for this picture: the transfer stops.
    if (download->second.waiting.empty()) {
        if (download->second.connection)
            download->second.connection->cancel();
        downloads_.erase(download);
    }
}

// A view's address may be reused by a new view once it is gone, so what is known of a gone view
// is dropped before its address is looked up again.
void ImageCache::forgetGoneView(const View* key)
{
    auto found = assigned_.find(key);
    if (found == assigned_.end() || !found->second.view.expired())
        return;
    cancelPending(key);
    assigned_.erase(found);
}

// The views gone since, swept each time the map has doubled: a screen building thousands of
// views must not go through all the others for each one.
void ImageCache::forgetGoneViews()
{
    if (assigned_.size() < 2 * std::max<size_t>(assignedAfterSweep_, 32))
        return;
    for (auto it = assigned_.begin(); it != assigned_.end();) {
        if (it->second.view.expired()) {
            cancelPending(it->first);
            it = assigned_.erase(it);
        } else {
            ++it;
        }
    }
    assignedAfterSweep_ = assigned_.size();
}

std::shared_ptr<Image> ImageCache::imageFromMemoryCacheForKey(const std::string& url) const
{
    auto found = memory_.find(url);
    return found == memory_.end() ? nullptr : found->second;
}

std::shared_ptr<Image> ImageCache::imageFromDiskCacheForKey(const std::string& url)
{
    if (url.empty())
        return nullptr;
    auto bytes = FileManager::readFile(cachePathForKey(url));
    auto image = bytes ? Image::imageWithData(*bytes) : nullptr;
    if (image)
        memory_[url] = image;
    return image;
}

void ImageCache::storeImage(std::shared_ptr<Image> image, const std::string& bytes, const std::string& url)
{
    if (!image || url.empty())
        return;
    memory_[url] = std::move(image);
    if (FileManager::createDirectory(diskCachePath()))
        FileManager::writeFile(cachePathForKey(url), bytes);
}

uint64_t ImageCache::diskSize() const
{
    return FileManager::folderSize(diskCachePath());
}

void ImageCache::clearDisk()
{
    FileManager::removeItem(diskCachePath());
}

void ImageCache::clearMemory()
{
    memory_.clear();
}

std::string ImageCache::diskCachePath() const
{
    return FileManager::stringByAppendingPathComponent(Paths::caches(), "ImageCache");
}

std::string ImageCache::cachePathForKey(const std::string& url) const
{
    return FileManager::stringByAppendingPathComponent(diskCachePath(), md5Hex(url));
}

void ImageCache::resetForTesting()
{
    auto& cache = sharedImageCache();
    for (auto& [url, download] : cache.downloads_) {
        if (download.connection)
            download.connection->cancel();
    }
    cache.downloads_.clear();
    cache.pending_.clear();
    cache.assigned_.clear();
    cache.assignedAfterSweep_ = 0;
    cache.memory_.clear();
}

} // namespace platform
