#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"

#include <memory>
#include <string>

namespace platform {

class Image;
class MediaPlayer;
class PlaybackEngine;

enum class VideoGravity { ResizeAspect, ResizeAspectFill, Resize };

// The picture of a playing movie, as a sublayer of a view's layer: the last frame the engine has
// ready (decoded off the main loop at its current second, to the size the layer last drew it at,
// two pixels a point), placed in the layer's frame by its gravity. It shows nothing until the
// movie's first frame is ready.
class PlayerLayer : public Layer {
public:
    static std::shared_ptr<PlayerLayer> playerLayerWithPlayer(const std::shared_ptr<MediaPlayer>& player);
    static std::shared_ptr<PlayerLayer> layerWithEngine(std::weak_ptr<PlaybackEngine> engine);

    Rect frame;
    VideoGravity videoGravity = VideoGravity::ResizeAspect;

    // Where the picture lies within the frame (in the frame's coordinates, as the layer's own
    // frame lies in its view); empty while the movie's picture is not known.
    Rect videoRect() const;
    void drawInContext(GraphicsContext& context) const override;

private:
    std::weak_ptr<PlaybackEngine> engine_;
};

} // namespace platform
