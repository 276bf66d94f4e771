#include "platform/kits/ImageCache.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

namespace platform {

namespace {

// Collects one download's reply and hands it on when the transfer ends either way.
class Download : public URLConnectionDelegate {
public:
    using Done = std::function<void(int status, const std::string& bytes)>;
    explicit Download(Done done) : done_(std::move(done)) {}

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
    return sharedImageCache().pending_.contains(&view);
}

void ImageCache::load(View& view, const std::string& url, const Apply& apply)
{
    forgetGoneViews();
    const View* key = &view;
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

    const uint64_t id = nextId_++;
    URLRequest request;
    request.url = url;
    request.timeoutInterval = 15;
    auto download = std::make_shared<Download>([this, key, id, url, apply](int status, const std::string& bytes) {
        finishDownload(key, id, url, status, bytes, apply);
    });
    pending_[key] = {id, URLConnection::start(std::move(request), download)};
}

void ImageCache::finishDownload(const View* key, uint64_t id, const std::string& url, int status,
                                const std::string& bytes, const Apply& apply)
{
    auto found = pending_.find(key);
    if (found == pending_.end() || found->second.id != id)
        return;
    pending_.erase(found);
    if (status < 200 || status >= 300)
        return;
    auto image = Image::imageWithData(bytes);
    if (!image)
        return;
    storeImage(image, bytes, url);
    apply(image);
}

void ImageCache::cancelPending(const View* key)
{
    auto found = pending_.find(key);
    if (found == pending_.end())
        return;
    if (found->second.connection)
        found->second.connection->cancel();
    pending_.erase(found);
}

// A view's address may be reused by a new view once it is gone, so gone views are dropped
// before anything is looked up by address.
void ImageCache::forgetGoneViews()
{
    for (auto it = assigned_.begin(); it != assigned_.end();) {
        if (it->second.view.expired()) {
            cancelPending(it->first);
            it = assigned_.erase(it);
        } else {
            ++it;
        }
    }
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
    for (auto& [key, pending] : cache.pending_) {
        if (pending.connection)
            pending.connection->cancel();
    }
    cache.pending_.clear();
    cache.assigned_.clear();
    cache.memory_.clear();
}

} // namespace platform
