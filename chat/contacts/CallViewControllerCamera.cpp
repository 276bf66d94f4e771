// The call screen's camera: the front camera at 352 x 288, its preview, the statistics view,
// and every frame that comes while the call runs turned into planar 4:2:0, a quarter turn
// clockwise, for the chat client.
#include "chat/contacts/CallViewController.h"

#include "platform/av/CaptureDevice.h"
#include "platform/av/PixelBuffer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/services/ChatCallManager.h"
#include "platform/ui/AlertView.h"

#include <cstring>

// Builds the video part of the screen from back to front: the other side's picture, the small
// preview, then the statistics. statusLabel_ and actionView_ must already exist, because the
// preview hangs from the bottom edge of the first and the statistics sit on top of the second. The
// session is configured here but not started.
void CallViewController::_initializeCamera()
{
    const double VW = view()->frame().width();
    const double VH = view()->frame().height();
    openGLView_ = std::make_shared<platform::ChatCallVideoView>(platform::Rect(0, 0, VW, VH));
    openGLView_->setBackgroundColor(platform::Color::clear());
    openGLView_->setSessionPreset(platform::CaptureSessionPreset352x288);
    view()->addSubview(openGLView_);

    // The preview is 80 wide and keeps the proportions of the large view: a 320 x 480 screen gives
    // 80 * 1.5 = 120 high.
    const double smallHeight = 80 * (openGLView_->frame().height() / openGLView_->frame().width());
    smallView_ = std::make_shared<platform::View>(platform::Rect(VW - 90, statusLabel_->frame().maxY(), 80, smallHeight));
    smallView_->setBackgroundColor(platform::Color::clear());
    view()->addSubview(smallView_);

    session_ = platform::CaptureSession::create();
    // The preset comes from the video view, so the camera and the view that shows the call work
    // with the same 352 x 288 setting.
    session_->setSessionPreset(openGLView_->sessionPreset());
    std::shared_ptr<platform::CaptureDevice> front;
    for (const auto& device : platform::CaptureDevice::devicesWithMediaType(platform::MediaType::Video)) {
        if (device->position() == platform::CaptureDevicePosition::Front) {
            front = device;
            break;
        }
    }
    platform::MediaError error;
    captureInput_ = platform::CaptureDeviceInput::deviceInputWithDevice(front, &error);
    session_->beginConfiguration();
    // A missing input only raises the alert. The output, the preview and the statistics labels are
    // still built, so the members set below are filled in either case.
    if (!captureInput_) {
        platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
            platform::Bundle::localizedStringForKey("error"), error.description, {}, platform::Bundle::localizedStringForKey("ok"), {})
            ->show();
    } else {
        session_->addInput(captureInput_);
    }
    captureOutput_ = platform::CaptureVideoDataOutput::create();
    // The frame method reads plane 0 as luma and plane 1 as interleaved chroma pairs, so the
    // view's format has to be a two-plane one of that layout.
    captureOutput_->setPixelFormat(openGLView_->outputPixelFormat());
    // At least 1/15 second between frames, about 67 ms, caps the camera at 15 frames a second.
    // Late frames are dropped so that they don't pile up behind a slow conversion.
    captureOutput_->setMinFrameDuration(1.0 / 15);
    captureOutput_->setAlwaysDiscardsLateVideoFrames(true);
    captureQueue_ = std::make_shared<platform::DispatchQueue>("cn.call.capture");
    captureOutput_->setSampleBufferDelegateQueue(
        std::static_pointer_cast<platform::CaptureVideoDataOutputSampleBufferDelegate>(self()), captureQueue_);
    session_->addOutput(captureOutput_);
    session_->commitConfiguration();

    smallCaptureLayer_ = platform::CaptureVideoPreviewLayer::layerWithSession(session_);
    smallCaptureLayer_->setFrame(platform::Rect(0, 0, 80, smallView_->frame().height()));
    smallCaptureLayer_->setVideoGravity(platform::LayerVideoGravity::ResizeAspectFill);
    smallView_->layer().addSublayer(smallCaptureLayer_);

    // The view is built even when the statistics are off and is merely hidden, so its labels exist
    // in both cases. Its height of 90 gives three rows of 30, matching the y offsets 0, 30 and 60
    // below; on a 320 wide screen each column is (300 - 20) / 2 = 140.
    propertyView_ = std::make_shared<platform::View>(platform::Rect(10, actionView_->frame().y() - 90, VW - 20, 90));
    propertyView_->setBackgroundColor(platform::Color::clear());
    propertyView_->setHidden(!isShowCallInfo());
    view()->addSubview(propertyView_);
    const double L = (propertyView_->frame().width() - 20) / 2;
    const double rowHeight = propertyView_->frame().height() / 3;
    auto statistic = [&](double x, double y) {
        auto label = std::make_shared<platform::Label>(platform::Rect(x, y, L, rowHeight));
        label->setBackgroundColor(platform::Color::clear());
        label->setTextColor(platform::Color::redColor());
        propertyView_->addSubview(label);
        return label;
    };
    sizeLabel_ = statistic(0, 0);
    timedelayLabel_ = statistic(L, 0);
    framerateLabel_ = statistic(0, 30);
    lostcntLabel_ = statistic(L, 30);
    localBitrateLabel_ = statistic(0, 60);
    remoteBitrateLabel_ = statistic(L, 60);
}

void CallViewController::captureOutputDidOutputSampleBuffer(platform::CaptureOutput&, platform::PixelBuffer& frame)
{
    // Not the session: the main thread may drop it while this runs.
    if (!inCall_)
        return;
    // The plane addresses are valid only while the frame is locked, so each way out after this
    // point unlocks it.
    if (!frame.lockBaseAddress())
        return;
    const int W = frame.width();
    const int H = frame.height();
    // Rows may be padded beyond the picture width, so the strides are kept apart from W and used
    // only to step through the source.
    const size_t Sy = frame.bytesPerRowOfPlane(0);
    const size_t Sc = frame.bytesPerRowOfPlane(1);
    const uint8_t* luma = frame.baseAddressOfPlane(0);
    const uint8_t* chroma = frame.baseAddressOfPlane(1);
    // Chroma has half the width and height, so both must be even. A chroma row holds W / 2 pairs,
    // which is W bytes again, hence the same lower bound for both strides.
    if (W <= 0 || H <= 0 || W % 2 || H % 2 || Sy < size_t(W) || Sc < size_t(W) || !luma || !chroma) {
        frame.unlockBaseAddress();
        return;
    }
    // One byte of luma per pixel plus two quarter-size chroma planes: 352 x 288 gives 101376 * 3 /
    // 2 = 152064 bytes.
    const size_t total = size_t(W) * size_t(H) * 3 / 2;
    // Sized by the frame, so a camera that changes size never writes past the buffer.
    if (imageDataBuffer_.size() != total) {
        imageDataBuffer_.assign(total, 0);
        rotatedBuffer_.assign(total, 0);
    }
    uint8_t* source = imageDataBuffer_.data();
    for (int r = 0; r < H; ++r)
        std::memcpy(source + size_t(r) * size_t(W), luma + size_t(r) * Sy, size_t(W));
    const size_t lumaSize = size_t(W) * size_t(H);
    const size_t quarter = lumaSize / 4;
    // For 352 x 288 the first chroma plane starts at 101376 and the second 25344 bytes later, at
    // 126720.
    uint8_t* u = source + lumaSize;
    uint8_t* v = u + quarter;
    const int halfW = W / 2;
    const int halfH = H / 2;
    for (int i = 0; i < halfH; ++i) {
        const uint8_t* pairs = chroma + size_t(i) * Sc;
        for (int c = 0; c < halfW; ++c) {
            u[size_t(i) * size_t(halfW) + size_t(c)] = pairs[2 * c];
            v[size_t(i) * size_t(halfW) + size_t(c)] = pairs[2 * c + 1];
        }
    }
    // A quarter turn clockwise: destination row x is source column x read from the bottom up.
    uint8_t* destination = rotatedBuffer_.data();
    // The turned picture has W rows of H bytes. With H = 288 the top left source pixel lands at x
    // = 0, j = 287, the end of the first row, which is the top right corner.
    for (int x = 0; x < W; ++x) {
        for (int j = 0; j < H; ++j)
            destination[size_t(x) * size_t(H) + size_t(j)] = source[size_t(H - 1 - j) * size_t(W) + size_t(x)];
    }
    // Both chroma planes turn the same way at half size, and each keeps its offset because a turn
    // doesn't change its byte count.
    for (const size_t plane : {lumaSize, lumaSize + quarter}) {
        for (int x = 0; x < halfW; ++x) {
            for (int j = 0; j < halfH; ++j)
                destination[plane + size_t(x) * size_t(halfH) + size_t(j)] = source[plane + size_t(halfH - 1 - j) * size_t(halfW) + size_t(x)];
        }
    }
    platform::ChatCallManager::shared().processPreviewData(destination, total, W, H);
    frame.unlockBaseAddress();
}
