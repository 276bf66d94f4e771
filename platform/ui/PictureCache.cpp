#include "platform/ui/PictureCache.h"

#include "platform/ui/Image.h"

#include <cairo.h>

#include <cmath>
#include <list>
#include <map>
#include <mutex>
#include <tuple>

namespace platform {

namespace {

// A drawing larger than this is a one-off (a full-screen photo being zoomed), not worth keeping.
constexpr double kLargestKeptPixels = 2048.0 * 2048.0;
constexpr size_t kDefaultBudget = 24u << 20;

struct KeptSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// Device pixels are compared to a thousandth: a drawing at 0.25 pt is not the one at 0.2501 pt
// only by rounding noise.
long long thousandths(double v) { return std::llround(v * 1000); }

using Key = std::tuple<const void*, int, long long, bool, long long, long long, long long, long long, long long,
                       long long, long long, long long>;

struct Kept {
    std::weak_ptr<const std::vector<uint8_t>> pixels;
    std::unique_ptr<cairo_surface_t, KeptSurfaceDeleter> surface;
    size_t bytes = 0;
    std::list<Key>::iterator age;
};

// Whether both share one ownership: the same handing of pixels, not only the same address.
bool sameStore(const std::weak_ptr<const std::vector<uint8_t>>& kept, const std::shared_ptr<const std::vector<uint8_t>>& pixels)
{
    return !kept.expired() && !kept.owner_before(pixels) && !pixels.owner_before(kept);
}

} // namespace

struct PictureCache::State {
    std::mutex mutex;
    std::map<Key, Kept> kept;
    std::list<Key> ages; // most recently drawn first
    size_t bytes = 0;
    size_t budget = kDefaultBudget;

    void forget(std::map<Key, Kept>::iterator it)
    {
        bytes -= it->second.bytes;
        ages.erase(it->second.age);
        kept.erase(it);
    }

    void fitBudget()
    {
        while (bytes > budget && !ages.empty())
            forget(kept.find(ages.back()));
    }
};

PictureCache& PictureCache::shared()
{
    static PictureCache cache;
    return cache;
}

PictureCache::PictureCache() : state_(std::make_unique<State>()) {}
PictureCache::~PictureCache() = default;

void PictureCache::setBudget(size_t bytes)
{
    std::lock_guard lock(state_->mutex);
    state_->budget = bytes;
    state_->fitBudget();
}

size_t PictureCache::bytesHeld() const
{
    std::lock_guard lock(state_->mutex);
    return state_->bytes;
}

void PictureCache::clear()
{
    std::lock_guard lock(state_->mutex);
    state_->kept.clear();
    state_->ages.clear();
    state_->bytes = 0;
}

bool PictureCache::draw(cairo_t* cairo, const Image& image, Rect rect, const std::function<void(cairo_t*, Rect)>& paint)
{
    cairo_matrix_t m;
    cairo_get_matrix(cairo, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0)
        return false;
    // The rect in device pixels, and the whole pixels it touches.
    const double x = m.xx * rect.x() + m.x0, y = m.yy * rect.y() + m.y0;
    const double w = m.xx * rect.width(), h = m.yy * rect.height();
    const double left = std::floor(x + 1e-6), top = std::floor(y + 1e-6);
    const int width = int(std::ceil(x + w - 1e-6) - left), height = int(std::ceil(y + h - 1e-6) - top);
    if (width <= 0 || height <= 0 || double(width) * height > kLargestKeptPixels)
        return false;
    const auto& pixels = image.pixelStore();
    if (!pixels)
        return false;
    const EdgeInsets caps = image.isResizable() ? image.capInsets() : EdgeInsets{};
    const Key key{pixels.get(), int(image.orientation()), thousandths(image.scale()), image.isResizable(),
                  thousandths(caps.top), thousandths(caps.left), thousandths(caps.bottom), thousandths(caps.right),
                  thousandths(w), thousandths(h), thousandths(x - left), thousandths(y - top)};

    cairo_surface_t* surface = nullptr;
    {
        std::lock_guard lock(state_->mutex);
        auto it = state_->kept.find(key);
        // The same address is not the same pixels: a freed picture's may have come to live there,
        // or a window's frame buffer be handed again with another frame in it. Each handing is a
        // store of its own, so a drawing is only of the very store it was made from.
        if (it != state_->kept.end() && !sameStore(it->second.pixels, pixels)) {
            state_->forget(it);
            it = state_->kept.end();
        }
        if (it != state_->kept.end()) {
            state_->ages.splice(state_->ages.begin(), state_->ages, it->second.age);
            surface = cairo_surface_reference(it->second.surface.get());
        }
    }
    if (!surface) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return false;
        }
        cairo_t* drawing = cairo_create(surface);
        cairo_translate(drawing, x - left, y - top);
        cairo_scale(drawing, m.xx, m.yy);
        paint(drawing, Rect(0, 0, rect.width(), rect.height()));
        cairo_destroy(drawing);
        cairo_surface_flush(surface);

        std::lock_guard lock(state_->mutex);
        auto& s = *state_;
        if (auto it = s.kept.find(key); it != s.kept.end())
            s.forget(it);
        // Drawings of freed pictures go before the budget takes live ones.
        for (auto it = s.kept.begin(); it != s.kept.end();)
            it = it->second.pixels.expired() ? (s.forget(it++), it) : std::next(it);
        s.ages.push_front(key);
        Kept entry;
        entry.pixels = pixels;
        entry.surface.reset(cairo_surface_reference(surface));
        entry.bytes = size_t(cairo_image_surface_get_stride(surface)) * size_t(height);
        entry.age = s.ages.begin();
        s.bytes += entry.bytes;
        s.kept.emplace(key, std::move(entry));
        s.fitBudget();
    }

    // Pixel for pixel onto the device grid: no resampling.
    cairo_save(cairo);
    cairo_identity_matrix(cairo);
    cairo_set_source_surface(cairo, surface, left, top);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cairo, left, top, width, height);
    cairo_fill(cairo);
    cairo_restore(cairo);
    cairo_surface_destroy(surface);
    return true;
}

} // namespace platform
