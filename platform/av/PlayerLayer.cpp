/*
 * Draws the current picture of a playing movie into a layer. The layer holds its engine weakly, so
 * it locks it before use and draws nothing once the engine is gone. A draw asks videoRect for the
 * place, turns the engine's position into a frame time, and decodes from the media file when no
 * picture is held or when the file or that time has changed.
 */
#include "platform/av/PlayerLayer.h"

#include "platform/av/MediaPlayer.h"
#include "platform/av/PlaybackEngine.h"
#include "platform/av/VideoFrame.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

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
    // A 1920x1080 movie in a 320x320 frame: the smaller scale, 1/6, gives 320x180 with 70 free
    // above and below; the larger, 8/27, gives about 569x320, whose sides drawInContext clips.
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
    // The frame the clip shows at the playing position, to the frame while it plays.
    const double fps = engine->info()->fps > 0 ? engine->info()->fps : 30;
    // Draws within one movie frame share a time: at 30 fps, 1.05 s gives floor(31.5) = 31, so
    // 31/30 s. The 1e-6 keeps a position on a frame boundary from falling to the frame before.
    const double time = std::floor(engine->playbackTime() * fps + 1e-6) / fps;
    if (!picture_ || picturePath_ != engine->mediaPath() || pictureTime_ != time) {
        std::string error;
        // Two pixels per point is what the renderer draws at.
        picture_ = av::frameAt(engine->mediaPath(), time, int(rect.width() * 2), int(rect.height() * 2), error);
        picturePath_ = engine->mediaPath();
        pictureTime_ = time;
    }
    if (!picture_)
        return;
    context.saveGState();
    context.clipToRect(frame);
    context.drawImage(*picture_, rect);
    context.restoreGState();
}

} // namespace platform
