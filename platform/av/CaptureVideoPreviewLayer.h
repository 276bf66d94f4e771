#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"

#include <memory>

namespace platform {

class CaptureSession;

enum class LayerVideoGravity { Resize, ResizeAspect, ResizeAspectFill };

// Shows what a running session's camera films, in its frame (in the owning view's bounds) and
// as its gravity says: stretched, fitted, or filling the frame and cut at its edges.
class CaptureVideoPreviewLayer : public Layer {
public:
    static std::shared_ptr<CaptureVideoPreviewLayer> layerWithSession(const std::shared_ptr<CaptureSession>& session);

    std::shared_ptr<CaptureSession> session() const { return session_.lock(); }
    Rect frame() const { return frame_; }
    void setFrame(Rect frame) { frame_ = frame; }
    LayerVideoGravity videoGravity() const { return gravity_; }
    void setVideoGravity(LayerVideoGravity gravity) { gravity_ = gravity; }

    void drawInContext(GraphicsContext& context) const override;

private:
    std::weak_ptr<CaptureSession> session_;
    Rect frame_;
    LayerVideoGravity gravity_ = LayerVideoGravity::ResizeAspect;
};

} // namespace platform
