#include "platform/av/PlayerLayer.h"

#include "platform/av/MediaPlayer.h"
#include "platform/av/PlaybackEngine.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<PlayerLayer> PlayerLayer::playerLayerWithPlayer(const std::shared_ptr<MediaPlayer>& player)
{
    return layerWithEngine(player ? player->engine() : nullptr);
}

std::shared_ptr<PlayerLayer> PlayerLayer::layerWithEngine(std::weak_ptr<PlaybackEngine> engine)
{
    auto layer = std::make_shared<PlayerLayer>();
    layer->engine_ = std::move(engine);
    // Until the layer is drawn at its own size, frames fit the screen.
    if (auto shown = layer->engine_.lock()) {
        const Rect screen = Screen::main().bounds();
        const double scale = Screen::main().scale();
        shown->wantFrames(int(std::ceil(screen.width() * scale)), int(std::ceil(screen.height() * scale)));
    }
    return layer;
}

Rect PlayerLayer::videoRect() const
{
    auto engine = engine_.lock();
    if (!engine || !engine->info() || !engine->info()->hasVideo)
        return {};
    const auto& info = *engine->info();
    const bool quarter = info.rotationDegrees == 90 || info.rotationDegrees == 270;
    const double width = quarter ? info.height : info.width;
    const double height = quarter ? info.width : info.height;
    if (width <= 0 || height <= 0)
        return {};
    if (videoGravity == VideoGravity::Resize)
        return frame;
    const double scaleX = frame.width() / width;
    const double scaleY = frame.height() / height;
    const double scale = videoGravity == VideoGravity::ResizeAspect ? std::min(scaleX, scaleY) : std::max(scaleX, scaleY);
    const double w = width * scale;
    const double h = height * scale;
    return Rect(frame.x() + (frame.width() - w) / 2, frame.y() + (frame.height() - h) / 2, w, h);
}

void PlayerLayer::drawInContext(GraphicsContext& context) const
{
    auto engine = engine_.lock();
    const Rect rect = videoRect();
    if (!engine || rect.width() <= 0 || rect.height() <= 0)
        return;
    // Two pixels per point is what the renderer draws at; the next frames come at this size.
    engine->wantFrames(int(std::ceil(rect.width() * 2)), int(std::ceil(rect.height() * 2)));
    const auto& picture = engine->frame();
    if (!picture)
        return;
    context.saveGState();
    context.clipToRect(frame);
    context.drawImage(*picture, rect);
    context.restoreGState();
}

} // namespace platform
