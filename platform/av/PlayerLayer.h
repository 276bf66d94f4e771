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

// The picture of a playing movie, as a sublayer of a view's layer: the frame at the engine's
// playing position (to the frame while it plays), decoded from the file when the layer is drawn, placed in the layer's frame by
// its gravity. It shows nothing until the movie is here.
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
    // The last decoded picture, kept while the same frame of the same file is drawn again.
    mutable std::shared_ptr<Image> picture_;
    mutable std::string picturePath_;
    mutable double pictureTime_ = -1;
};

} // namespace platform
