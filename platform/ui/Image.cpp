#include "platform/ui/Image.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <tuple>

#include <sys/stat.h>

namespace platform {

namespace {

// "@2x" / "@3x" at the end of a file's stem says how many pixels make a point.
double scaleFromFileName(const std::string& path)
{
    const std::string stem = FileManager::stringByDeletingPathExtension(FileManager::lastPathComponent(path));
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0)
        return 2;
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0)
        return 3;
    return 1;
}

// A screen of three pixels a point takes a picture's "@3x" file first, as the device does; any
// other takes the files as they come.
std::vector<std::string> candidateFiles(const std::string& name)
{
    const bool sharp = Screen::main().scale() > 2.5;
    const std::string extension = FileManager::pathExtension(name);
    if (extension == "png" || extension == "jpg" || extension == "jpeg") {
        const std::string stem = FileManager::stringByDeletingPathExtension(name);
        if (sharp)
            return {stem + "@3x." + extension, name, stem + "@2x." + extension};
        return {name, stem + "@2x." + extension};
    }
    if (sharp)
        return {name + "@3x.png", name, name + ".png", name + "@2x.png", name + ".jpg"};
    return {name, name + ".png", name + "@2x.png", name + ".jpg"};
}

// Values by key for as long as something still holds them, so equal requests share one bitmap;
// the last few kept are also held here, for views that drop one just before the next asks.
// Entries of values that are gone are dropped each time the map has doubled.
template <class Key, class Value>
class SharedWhileInUse {
public:
    explicit SharedWhileInUse(size_t held) : held_(held) {}

    std::shared_ptr<Value> find(const Key& key)
    {
        std::lock_guard lock(mutex_);
        auto found = values_.find(key);
        return found == values_.end() ? nullptr : found->second.lock();
    }
    void keep(const Key& key, const std::shared_ptr<Value>& value)
    {
        std::lock_guard lock(mutex_);
        values_[key] = value;
        if (held_ > 0) {
            recent_.push_back(value);
            if (recent_.size() > held_)
                recent_.pop_front();
        }
        if (values_.size() < 2 * sizeAfterSweep_)
            return;
        std::erase_if(values_, [](const auto& entry) { return entry.second.expired(); });
        sizeAfterSweep_ = std::max<size_t>(values_.size(), 32);
    }

private:
    std::mutex mutex_;
    std::map<Key, std::weak_ptr<Value>> values_;
    std::deque<std::shared_ptr<Value>> recent_;
    size_t held_;
    size_t sizeAfterSweep_ = 32;
};

using Pixels = const std::vector<uint8_t>;

// A bundle file is the same picture while its length and modification time stay the same;
// nothing for a path that is no file (missing, or a folder).
std::optional<std::string> fileVersionKey(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return std::nullopt;
    return path + "\n" + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + "\n"
        + std::to_string(info.st_size);
}

} // namespace

// A bundle picture's bytes until something needs its pixels: a launch measures many pictures
// before its first screen is printed, and draws few of them.
class Image::Deferred {
public:
    Deferred(std::string bytes, int width, int height) : bytes_(std::move(bytes)), width_(width), height_(height) {}

    const std::shared_ptr<Pixels>& pixels()
    {
        std::call_once(once_, [this] {
            auto bitmap = ImageCodec::decode(bytes_);
            if (bitmap && bitmap->width == width_ && bitmap->height == height_)
                pixels_ = std::make_shared<Pixels>(std::move(bitmap->rgba));
            else // damaged past what the checks at load can see: the picture shows clear
                pixels_ = std::make_shared<Pixels>(size_t(width_) * size_t(height_) * 4, uint8_t(0));
            bytes_ = std::string();
        });
        return pixels_;
    }

private:
    std::once_flag once_;
    std::string bytes_;
    int width_;
    int height_;
    std::shared_ptr<Pixels> pixels_;
};

std::shared_ptr<Image> Image::named(const std::string& name)
{
    if (name.empty())
        return nullptr;
    // Decoded once while in use, as the platform's named images are: a screen of many cards shows
    // the same icons on every card. The last ones decoded stay a while longer, so a screen built
    // again (back, then in again) does not decode its pictures again.
    static SharedWhileInUse<std::string, const Image> decoded(64);
    // The bundle's own pictures first, then those the build draws.
    std::vector<std::string> paths;
    for (const auto& folder : {FileManager::stringByAppendingPathComponent(Paths::bundle(), "images"), Paths::art()}) {
        for (const auto& file : candidateFiles(name))
            paths.push_back(FileManager::stringByAppendingPathComponent(folder, file));
    }
    for (const auto& path : paths) {
        const auto key = fileVersionKey(path);
        if (!key)
            continue;
        std::shared_ptr<const Image> original = decoded.find(*key);
        if (!original) {
            original = deferredWithContentsOfFile(path);
            if (!original)
                continue;
            decoded.keep(*key, original);
        }
        std::shared_ptr<Image> image(new Image(*original));
        image->name_ = name;
        // The pixels keep the original alive, so it is found again while any copy lives.
        image->deferred_ = std::shared_ptr<Deferred>(original, original->deferred_.get());
        return image;
    }
    return nullptr;
}

std::shared_ptr<Image> Image::deferredWithContentsOfFile(const std::string& path)
{
    auto bytes = FileManager::readFile(path);
    if (!bytes || !ImageCodec::isIntact(*bytes))
        return nullptr;
    const auto size = ImageCodec::readDimensions(*bytes);
    std::shared_ptr<Image> image(new Image);
    image->width_ = size->width;
    image->height_ = size->height;
    image->scale_ = scaleFromFileName(path);
    image->deferred_ = std::make_shared<Deferred>(std::move(*bytes), size->width, size->height);
    return image;
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::string& path, double scale)
{
    const auto bytes = FileManager::readFile(path);
    if (!bytes)
        return nullptr;
    return imageWithData(*bytes, scale > 0 ? scale : scaleFromFileName(path));
}

std::shared_ptr<Image> Image::imageWithData(std::string_view bytes, double scale, int boxPixelWidth, int boxPixelHeight)
{
    auto bitmap = ImageCodec::decode(bytes, {boxPixelWidth, boxPixelHeight});
    if (!bitmap)
        return nullptr;
    if (scale <= 0)
        scale = 1;
    // Fewer pixels for the same points.
    if (bitmap->width < bitmap->originalWidth)
        scale *= double(bitmap->width) / bitmap->originalWidth;
    return create(bitmap->width, bitmap->height, scale, ImageOrientation::Up, std::move(bitmap->rgba));
}

std::shared_ptr<Image> Image::solidColor(Color color, Size points, double scale)
{
    const int width = int(std::ceil(points.width * scale));
    const int height = int(std::ceil(points.height * scale));
    if (width <= 0 || height <= 0)
        return nullptr;
    auto channel = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    const uint8_t px[4] = {channel(color.red), channel(color.green), channel(color.blue), channel(color.alpha)};

    // Every card of a long list asks for the same few plain fills; they share one bitmap.
    static SharedWhileInUse<std::tuple<uint32_t, int, int>, Pixels> fills(8);
    const std::tuple<uint32_t, int, int> key{uint32_t(px[0]) << 24 | uint32_t(px[1]) << 16 | uint32_t(px[2]) << 8 | px[3],
                                             width, height};
    std::shared_ptr<Pixels> pixels = fills.find(key);
    if (!pixels) {
        std::vector<uint8_t> filled(size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < filled.size(); i += 4)
            std::copy(px, px + 4, filled.begin() + long(i));
        pixels = std::make_shared<Pixels>(std::move(filled));
        fills.keep(key, pixels);
    }
    std::shared_ptr<Image> image(new Image);
    image->width_ = width;
    image->height_ = height;
    image->scale_ = scale > 0 ? scale : 1;
    image->pixels_ = std::move(pixels);
    return image;
}

std::shared_ptr<Image> Image::create(int pixelWidth, int pixelHeight, double scale, ImageOrientation orientation,
                                     std::vector<uint8_t> pixels)
{
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixels.size() != size_t(pixelWidth) * size_t(pixelHeight) * 4)
        return nullptr;
    return createSharing(pixelWidth, pixelHeight, scale, orientation,
                         std::make_shared<const std::vector<uint8_t>>(std::move(pixels)));
}

std::shared_ptr<Image> Image::createSharing(int pixelWidth, int pixelHeight, double scale, ImageOrientation orientation,
                                            std::shared_ptr<const std::vector<uint8_t>> pixels)
{
    if (pixelWidth <= 0 || pixelHeight <= 0 || !pixels || pixels->size() != size_t(pixelWidth) * size_t(pixelHeight) * 4)
        return nullptr;
    std::shared_ptr<Image> image(new Image);
    image->width_ = pixelWidth;
    image->height_ = pixelHeight;
    image->scale_ = scale > 0 ? scale : 1;
    image->orientation_ = orientation;
    image->pixels_ = std::move(pixels);
    return image;
}

const std::shared_ptr<const std::vector<uint8_t>>& Image::pixelStore() const
{
    return deferred_ ? deferred_->pixels() : pixels_;
}

Size Image::size() const
{
    const Size stored{width_ / scale_, height_ / scale_};
    switch (orientation_) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
        return {stored.height, stored.width};
    default:
        return stored;
    }
}

Color Image::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return Color::clear();
    const uint8_t* p = pixels().data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
}

std::string Image::describeName() const
{
    if (!name_.empty())
        return name_;
    const Size s = size();
    auto whole = [](double v) { return std::to_string(static_cast<long long>(std::lround(v))); };
    return whole(s.width) + "x" + whole(s.height);
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(EdgeInsets insets) const
{
    std::shared_ptr<Image> copy(new Image(*this));
    copy->capInsets_ = insets;
    copy->resizable_ = true;
    return copy;
}

std::shared_ptr<Image> Image::stretchableImageWithLeftCapWidthTopCapHeight(double leftCapWidth, double topCapHeight) const
{
    // The stretching column and row are one point wide, right after the caps; a zero cap
    // gives no insets in that direction.
    const Size s = size();
    EdgeInsets insets;
    if (leftCapWidth > 0) {
        insets.left = leftCapWidth;
        insets.right = std::max(0.0, s.width - leftCapWidth - 1);
    }
    if (topCapHeight > 0) {
        insets.top = topCapHeight;
        insets.bottom = std::max(0.0, s.height - topCapHeight - 1);
    }
    return resizableImageWithCapInsets(insets);
}

std::string Image::pngData() const { return ImageCodec::encodePng(width_, height_, pixels()); }

std::string Image::jpegData(double quality) const { return ImageCodec::encodeJpeg(width_, height_, pixels(), quality); }

} // namespace platform
