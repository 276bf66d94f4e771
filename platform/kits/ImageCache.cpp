#include "platform/kits/ImageCache.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace platform {

namespace {

constexpr double kDefaultSizeLimit = 20.0 * 1024 * 1024;
constexpr double kDefaultDeadline = 60;
constexpr double kDefaultMemoryLimit = 64.0 * 1024 * 1024;
// Seconds without a byte before a download gives up, within the overall deadline.
constexpr double kIdleTimeout = 15;

// Hears how one download ends either way: its status (0 for a failure), whether it failed because
// its file took no more bytes, and its bytes when they came into memory instead of a file.
class DownloadReceiver : public URLConnectionDelegate {
public:
    using Done = std::function<void(int status, bool fileRefused, std::string body)>;
    DownloadReceiver(bool keepsBody, Done done) : keepsBody_(keepsBody), done_(std::move(done)) {}

    void didReceiveResponse(const URLResponse& response) override { status_ = response.statusCode; }
    void didReceiveData(const std::string& chunk) override
    {
        if (keepsBody_)
            body_ += chunk;
    }
    void didFinishLoading() override { done_(status_, false, std::move(body_)); }
    void didFailWithError(const URLError& error) override { done_(0, error.code == URLError::CannotWriteToFile, {}); }

private:
    bool keepsBody_;
    Done done_;
    int status_ = 0;
    std::string body_;
};

// The box a view shows its image in, in pixels; a view not laid out yet may become the screen.
ImageCodec::Box boxOf(const View& view)
{
    Size size = view.bounds().size;
    if (size.width <= 0 || size.height <= 0)
        size = Screen::main().bounds().size;
    const double scale = Screen::main().scale();
    return {int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale))};
}

uint64_t costOf(const Image& image) { return uint64_t(image.pixels().size()); }

} // namespace

ImageCache& ImageCache::sharedImageCache()
{
    // The main loop is made first, so that it is still there for the decoding's last results.
    RunLoop::main();
    static ImageCache cache;
    return cache;
}

ImageCache::ImageCache() : decoding_("ImageCache.decoding") {}

uint64_t ImageCache::downloadSizeLimit() { return uint64_t(Settings::positiveNumber("image_size_limit", kDefaultSizeLimit)); }

double ImageCache::downloadDeadline() { return Settings::positiveNumber("image_deadline", kDefaultDeadline); }

uint64_t ImageCache::memoryLimit() { return uint64_t(Settings::positiveNumber("image_memory_limit", kDefaultMemoryLimit)); }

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
    if (url.empty())
        return;

    const Box box = boxOf(view);
    if (auto image = remembered(url, box)) {
        apply(image);
        return;
    }
    pending_[key] = {url, std::move(apply), box};
    Job& job = jobs_[url];
    job.waiting.insert(key);
    if (job.id == 0)
        startJob(url);
}

void ImageCache::startJob(const std::string& url)
{
    Job& job = jobs_[url];
    job.id = nextId_++;
    // Nothing kept: the download starts at once, as the view asked.
    if (!FileManager::fileExists(cachePathForKey(url)) && URLConnection::canHandleURL(url))
        startDownload(url, job);
    else
        readFromDisk(url, job.id);
}

void ImageCache::onMain(uint64_t generation, std::function<void(ImageCache&)> step)
{
    RunLoop::main().post([generation, step = std::move(step)] {
        auto& cache = sharedImageCache();
        if (cache.generation_ == generation)
            step(cache);
    });
}

// Decoding a kept file is work for the decoding queue too: a large picture must not stall a draw.
void ImageCache::readFromDisk(const std::string& url, uint64_t id)
{
    sweepDiskOnce();
    const Box box = boxOfWaiting(jobs_[url]);
    decoding_.async([url, id, box, generation = generation_, path = cachePathForKey(url), hold = URLConnection::holdIdle()] {
        Decoded decoded;
        if (auto bytes = FileManager::readFile(path)) {
            if (ImageCodec::isWithinBudget(*bytes)) {
                decoded.original = *ImageCodec::readDimensions(*bytes);
                decoded.image = Image::imageWithData(*bytes, 1, box.width, box.height);
            }
            if (!decoded.image)
                FileManager::removeItem(path);
        }
        onMain(generation, [url, id, decoded](ImageCache& cache) { cache.diskRead(url, id, decoded); });
    });
}

void ImageCache::diskRead(const std::string& url, uint64_t id, Decoded decoded)
{
    auto found = jobs_.find(url);
    if (found == jobs_.end() || found->second.id != id)
        return;
    if (decoded.image) {
        deliver(url, id, std::move(decoded));
        return;
    }
    if (!URLConnection::canHandleURL(url)) {
        endJob(url, id);
        return;
    }
    startDownload(url, found->second);
}

void ImageCache::startDownload(const std::string& url, Job& job)
{
    // The bytes go to a file as they come: pictures in flight side by side must not add up in
    // memory, whatever a server sends.
    const std::string part = prepareDownloadsFolder() ? FileManager::createUniqueFile(downloadsPath(), "download.", ".part") : "";
    startTransfer(url, job, part);
}

// Without a file (a home that takes none, full or read-only) the bytes come into memory, within the
// same bounds: the picture still shows, and is kept in memory only.
void ImageCache::startTransfer(const std::string& url, Job& job, const std::string& part)
{
    URLRequest request;
    request.url = url;
    request.timeoutInterval = kIdleTimeout;
    request.timeoutIntervalForResource = downloadDeadline();
    request.maximumBodyLength = static_cast<long long>(downloadSizeLimit());
    request.bodyFilePath = part;
    auto receiver = std::make_shared<DownloadReceiver>(
        part.empty(), [this, url, id = job.id, part](int status, bool fileRefused, std::string body) {
            auto found = jobs_.find(url);
            if (fileRefused && !part.empty() && found != jobs_.end() && found->second.id == id)
                startTransfer(url, found->second, {});
            else
                finishDownload(url, id, status, part, std::move(body));
        });
    job.connection = URLConnection::start(std::move(request), receiver);
}

void ImageCache::finishDownload(const std::string& url, uint64_t id, int status, const std::string& partPath, std::string body)
{
    auto found = jobs_.find(url);
    if (found == jobs_.end() || found->second.id != id) {
        FileManager::removeItem(partPath);
        return;
    }
    found->second.connection.reset();
    if (status < 200 || status >= 300) {
        FileManager::removeItem(partPath);
        endJob(url, id);
        return;
    }
    const Box box = boxOfWaiting(found->second);
    decoding_.async([url, id, box, generation = generation_, partPath, body = std::move(body), path = cachePathForKey(url),
                     folder = diskCachePath(), hold = URLConnection::holdIdle()] {
        Decoded decoded;
        const std::string bytes = partPath.empty() ? body : FileManager::readFile(partPath).value_or("");
        // A refused picture never reaches the disk cache.
        if (!bytes.empty() && ImageCodec::isWithinBudget(bytes)) {
            decoded.original = *ImageCodec::readDimensions(bytes);
            decoded.image = Image::imageWithData(bytes, 1, box.width, box.height);
        }
        // The downloaded file becomes the kept one: both folders sit side by side in the caches.
        if (!partPath.empty() &&
            (!decoded.image || !FileManager::createDirectory(folder) || std::rename(partPath.c_str(), path.c_str()) != 0))
            FileManager::removeItem(partPath);
        onMain(generation, [url, id, decoded](ImageCache& cache) {
            if (decoded.image)
                cache.deliver(url, id, decoded);
            else
                cache.endJob(url, id);
        });
    });
}

// The views whose box the image covers get it; any that need it sharper (a larger view that
// joined while it was decoded) start over from the kept file.
void ImageCache::deliver(const std::string& url, uint64_t id, Decoded decoded)
{
    auto found = jobs_.find(url);
    if (found == jobs_.end() || found->second.id != id)
        return;
    remember(url, decoded);
    const std::set<const View*> waiting = std::move(found->second.waiting);
    jobs_.erase(found);
    std::vector<Apply> applies;
    for (const View* key : waiting) {
        auto pending = pending_.find(key);
        if (pending == pending_.end() || pending->second.url != url)
            continue;
        if (!remembered(url, pending->second.box) && memory_.contains(url)) {
            Job& again = jobs_[url];
            again.waiting.insert(key);
            continue;
        }
        applies.push_back(std::move(pending->second.apply));
        pending_.erase(pending);
    }
    if (jobs_.contains(url))
        startJob(url);
    for (const auto& apply : applies)
        apply(decoded.image);
}

void ImageCache::endJob(const std::string& url, uint64_t id)
{
    auto found = jobs_.find(url);
    if (found == jobs_.end() || found->second.id != id)
        return;
    for (const View* key : found->second.waiting) {
        auto pending = pending_.find(key);
        if (pending != pending_.end() && pending->second.url == url)
            pending_.erase(pending);
    }
    jobs_.erase(found);
}

ImageCache::Box ImageCache::boxOfWaiting(const Job& job) const
{
    Box box{};
    for (const View* key : job.waiting) {
        auto pending = pending_.find(key);
        if (pending == pending_.end())
            continue;
        box.width = std::max(box.width, pending->second.box.width);
        box.height = std::max(box.height, pending->second.box.height);
    }
    return box;
}

void ImageCache::cancelPending(const View* key)
{
    auto found = pending_.find(key);
    if (found == pending_.end())
        return;
    auto job = jobs_.find(found->second.url);
    pending_.erase(found);
    if (job == jobs_.end())
        return;
    job->second.waiting.erase(key);
    // Nobody else waits for this picture: the transfer stops, and a decoding on its way lands
    // on nobody.
    if (job->second.waiting.empty()) {
        if (job->second.connection)
            job->second.connection->cancel();
        jobs_.erase(job);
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

// Files left by an earlier version or a damaged write, or planted, go before the first read:
// what is no picture within the budget would only be read and refused again at every start.
void ImageCache::sweepDiskOnce()
{
    const std::string folder = diskCachePath();
    if (sweptFolder_ == folder)
        return;
    sweptFolder_ = folder;
    decoding_.async([folder] {
        for (const auto& name : FileManager::subpaths(folder)) {
            const std::string path = FileManager::stringByAppendingPathComponent(folder, name);
            if (FileManager::directoryExists(path))
                continue;
            const auto bytes = FileManager::readFile(path);
            if (!bytes || !ImageCodec::isWithinBudget(*bytes))
                FileManager::removeItem(path);
        }
    });
}

std::shared_ptr<Image> ImageCache::remembered(const std::string& url, Box box)
{
    auto found = memory_.find(url);
    if (found == memory_.end())
        return nullptr;
    const Entry& entry = found->second;
    const auto needed = ImageCodec::sizeForBox(entry.original, box);
    if (entry.image->pixelWidth() < needed.width || entry.image->pixelHeight() < needed.height)
        return nullptr;
    recent_.splice(recent_.begin(), recent_, entry.recent);
    return entry.image;
}

void ImageCache::remember(const std::string& url, const Decoded& decoded)
{
    forget(url);
    const uint64_t cost = costOf(*decoded.image);
    const uint64_t limit = memoryLimit();
    if (cost > limit)
        return;
    recent_.push_front(url);
    memory_[url] = {decoded.image, decoded.original, cost, recent_.begin()};
    memoryCost_ += cost;
    while (memoryCost_ > limit && !recent_.empty())
        forget(recent_.back());
}

void ImageCache::forget(const std::string& url)
{
    auto found = memory_.find(url);
    if (found == memory_.end())
        return;
    memoryCost_ -= found->second.cost;
    recent_.erase(found->second.recent);
    memory_.erase(found);
}

std::shared_ptr<Image> ImageCache::imageFromMemoryCacheForKey(const std::string& url) const
{
    auto found = memory_.find(url);
    return found == memory_.end() ? nullptr : found->second.image;
}

std::shared_ptr<Image> ImageCache::imageFromDiskCacheForKey(const std::string& url)
{
    if (url.empty())
        return nullptr;
    const std::string path = cachePathForKey(url);
    auto bytes = FileManager::readFile(path);
    if (!bytes)
        return nullptr;
    auto image = ImageCodec::isWithinBudget(*bytes) ? Image::imageWithData(*bytes) : nullptr;
    if (!image) {
        FileManager::removeItem(path);
        return nullptr;
    }
    remember(url, {image, {image->pixelWidth(), image->pixelHeight()}});
    return image;
}

void ImageCache::storeImage(std::shared_ptr<Image> image, const std::string& bytes, const std::string& url)
{
    if (!image || url.empty())
        return;
    remember(url, {image, {image->pixelWidth(), image->pixelHeight()}});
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
    recent_.clear();
    memoryCost_ = 0;
}

std::string ImageCache::diskCachePath() const
{
    return FileManager::stringByAppendingPathComponent(Paths::caches(), "ImageCache");
}

std::string ImageCache::cachePathForKey(const std::string& url) const
{
    return FileManager::stringByAppendingPathComponent(diskCachePath(), md5Hex(url));
}

std::string ImageCache::downloadsPath() const
{
    return FileManager::stringByAppendingPathComponent(Paths::caches(), "ImageCacheDownloads");
}

bool ImageCache::prepareDownloadsFolder()
{
    const std::string folder = downloadsPath();
    if (preparedDownloads_ != folder) {
        // No download of this start writes there yet: whatever is in it was left by an earlier one.
        FileManager::removeItem(folder);
        preparedDownloads_ = folder;
    }
    return FileManager::createDirectory(folder);
}

void ImageCache::resetForTesting()
{
    auto& cache = sharedImageCache();
    for (auto& [url, job] : cache.jobs_) {
        if (job.connection)
            job.connection->cancel();
    }
    ++cache.generation_;
    cache.decoding_.waitUntilIdle();
    cache.jobs_.clear();
    cache.pending_.clear();
    cache.assigned_.clear();
    cache.assignedAfterSweep_ = 0;
    cache.clearMemory();
    cache.sweptFolder_.clear();
    cache.preparedDownloads_.clear();
}

} // namespace platform
