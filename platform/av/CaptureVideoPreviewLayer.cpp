/*
 * Draws the session's camera into the layer's frame, making a fresh small picture on each draw.
 * The picture comes from the main loop's clock and the camera's hue, is converted from YUV to
 * RGBA, and is then placed by the layer's gravity. Nothing is drawn when the session is gone or
 * stopped, has no camera, or the frame is empty.
 */
#include "platform/av/CaptureVideoPreviewLayer.h"

#include "platform/av/CaptureSession.h"
#include "platform/av/MovieWriter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The preview is drawn from a small picture: it only has to look like the camera.
constexpr int kPreviewWidth = 160;

// Clamps before narrowing, since a plain cast would wrap: 260 would become 4.
uint8_t clampByte(double value) { return uint8_t(std::clamp(std::lround(value), 0L, 255L)); }

std::shared_ptr<Image> cameraPicture(const CaptureDevice& camera, double now)
{
    const int width = kPreviewWidth;
    // Keeps the camera's proportions with an even height of at least 2, as the colour planes have
    // half the rows: 1920 x 1080 gives 160 x 90. The inner max avoids dividing by a zero width.
    const int height = std::max(2, int(kPreviewWidth * double(camera.formatHeight()) / std::max(1, camera.formatWidth())) & ~1);
    av::Picture picture = av::Picture::blank(width, height);
    // The frame number repeats every second: at 2.5 s it is 75 % 30 = 15.
    av::drawTestPicture(picture, int64_t(std::floor(now * 30)) % 30, camera.hue());
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Video-range luma runs from 16 to 235, stretched here to 0 to 255; chroma is centred
            // on 128, and each sample serves a 2 x 2 block of pixels.
            const double luma = 1.164 * (picture.y[size_t(y) * width + x] - 16);
            const double cb = picture.u[size_t(y / 2) * (width / 2) + x / 2] - 128.0;
            const double cr = picture.v[size_t(y / 2) * (width / 2) + x / 2] - 128.0;
            uint8_t* pixel = &pixels[(size_t(y) * width + x) * 4];
            pixel[0] = clampByte(luma + 1.596 * cr);
            pixel[1] = clampByte(luma - 0.392 * cb - 0.813 * cr);
            pixel[2] = clampByte(luma + 2.017 * cb);
            pixel[3] = 255;
        }
    }
    ImageOrientation orientation = ImageOrientation::Up;
    switch (camera.rotationDegrees()) {
    case 90: orientation = ImageOrientation::Right; break;
    case 180: orientation = ImageOrientation::Down; break;
    case 270: orientation = ImageOrientation::Left; break;
    default: break;
    }
    return Image::create(width, height, 1, orientation, std::move(pixels));
}

} // namespace

std::shared_ptr<CaptureVideoPreviewLayer> CaptureVideoPreviewLayer::layerWithSession(
    const std::shared_ptr<CaptureSession>& session)
{
    auto layer = std::make_shared<CaptureVideoPreviewLayer>();
    layer->session_ = session;
    return layer;
}

void CaptureVideoPreviewLayer::drawInContext(GraphicsContext& context) const
{
    const auto owner = session_.lock();
    const auto camera = owner && owner->isRunning() ? owner->videoDevice() : nullptr;
    if (!camera || frame_.isEmpty())
        return;
    const auto image = cameraPicture(*camera, RunLoop::main().uptime());
    if (!image)
        return;
    const Size size = image->size();
    Rect target = frame_;
    if (gravity_ != LayerVideoGravity::Resize) {
        const double sx = frame_.width() / size.width, sy = frame_.height() / size.height;
        // Filling takes the larger scale, fitting the smaller. For a 160 x 90 image in a 320 x 320
        // frame, fitting gives 320 x 180 and filling about 569 x 320, whose overhang the clip
        // below cuts off.
        const double scale = gravity_ == LayerVideoGravity::ResizeAspectFill ? std::max(sx, sy) : std::min(sx, sy);
        const double w = size.width * scale, h = size.height * scale;
        target = Rect(frame_.midX() - w / 2, frame_.midY() - h / 2, w, h);
    }
    context.saveGState();
    context.clipToRect(frame_);
    context.drawImage(*image, target);
    context.restoreGState();
}

} // namespace platform
