#pragma once

#include "platform/ui/Geometry.h"

#include <cstddef>
#include <functional>
#include <memory>

typedef struct _cairo cairo_t;

namespace platform {

class Image;

// Pictures as they were last put on screen: premultiplied and scaled to their size in device
// pixels, so a picture shown again at the same size and place within a pixel (a frame later, a
// row scrolled by whole points) is copied instead of converted and resampled again. A drawing is
// found by everything it was made from: the picture's pixels (held weakly, so a freed picture's
// drawing goes with it), orientation, scale and caps, and the rect in device pixels. The least
// recently drawn go first once the drawings pass the budget.
class PictureCache {
public:
    static PictureCache& shared();

    // Draws through the cache when the context is only scaled and moved (no turn, no mirror);
    // `paint` draws the picture into a rect on another context when it is not kept yet. False
    // when the cache cannot take it: the caller draws directly.
    bool draw(cairo_t* cairo, const Image& image, Rect rect, const std::function<void(cairo_t*, Rect)>& paint);

    void setBudget(size_t bytes);
    size_t bytesHeld() const;
    void clear();

    ~PictureCache();

private:
    PictureCache();
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
