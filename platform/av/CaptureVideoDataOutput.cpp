/*
 * Turns a repeating main-loop timer into camera frames for a delegate. The timer exists only
 * between the session's start and stop; each tick checks the session, camera, permission and pixel
 * format, draws a picture, packs it into a two-plane buffer and hands it to the delegate's queue.
 * The shared busy_ flag links the two sides: the tick sets it, the queue clears it, and a tick
 * that finds it set may drop its frame.
 */
#include "platform/av/CaptureVideoDataOutput.h"

#include "platform/av/CaptureAuthorization.h"
#include "platform/av/MovieWriter.h"
#include "platform/av/PixelBuffer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <cstring>

namespace platform {

namespace {

// Cameras pad their rows to whole cache lines.
constexpr size_t kRowAlignment = 64;

// Rounds up to a multiple of 64 and adds 64 more, so a row is longer than its width even when that
// is already a multiple: 1920 gives 1984, 352 gives 384 + 64 = 448.
size_t paddedRow(int width) { return (size_t(width) + kRowAlignment - 1) / kRowAlignment * kRowAlignment + kRowAlignment; }

} // namespace

std::shared_ptr<CaptureVideoDataOutput> CaptureVideoDataOutput::create() { return std::make_shared<CaptureVideoDataOutput>(); }

CaptureVideoDataOutput::~CaptureVideoDataOutput()
{
    if (timer_)
        timer_->invalidate();
}

void CaptureVideoDataOutput::setSampleBufferDelegateQueue(std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate,
                                                           std::shared_ptr<DispatchQueue> queue)
{
    // Both are read at each tick, so a change counts from the next frame; frames already queued
    // keep the delegate they were queued with.
    delegate_ = std::move(delegate);
    queue_ = std::move(queue);
}

void CaptureVideoDataOutput::sessionDidStartRunning()
{
    if (timer_)
        return;
    // Weak, so the timer does not keep the output alive. The interval is read only here: a new
    // minimum frame duration waits for the next start.
    std::weak_ptr<CaptureVideoDataOutput> weak = shared_from_this();
    timer_ = RunLoop::main().scheduleTimer(minFrameDuration_ > 0 ? minFrameDuration_ : 1.0 / 30, true, [weak](Timer&) {
        if (auto alive = weak.lock())
            alive->captureFrame();
    });
}

void CaptureVideoDataOutput::sessionDidStopRunning()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

std::shared_ptr<PixelBuffer> CaptureVideoDataOutput::drawnFrame(int width, int height, uint8_t hue)
{
    auto picture = av::Picture::blank(width, height);
    av::drawTestPicture(picture, frameIndex_++, hue);
    auto frame = PixelBuffer::createBiPlanar(width, height, paddedRow(width), paddedRow(width));
    if (!frame || !frame->lockBaseAddress())
        return nullptr;
    uint8_t* luma = frame->baseAddressOfPlane(0);
    uint8_t* chroma = frame->baseAddressOfPlane(1);
    for (int row = 0; row < height; ++row)
        std::memcpy(luma + size_t(row) * frame->bytesPerRowOfPlane(0), picture.y.data() + size_t(row) * size_t(width), size_t(width));
    const int half = width / 2;
    // The picture keeps u and v as separate half-size planes; the buffer wants them as u, v byte
    // pairs. At 352 x 288 that is 144 rows of 176 pairs, 352 bytes each before the padding.
    for (int row = 0; row < height / 2; ++row) {
        uint8_t* pairs = chroma + size_t(row) * frame->bytesPerRowOfPlane(1);
        for (int column = 0; column < half; ++column) {
            pairs[2 * column] = picture.u[size_t(row) * size_t(half) + size_t(column)];
            pairs[2 * column + 1] = picture.v[size_t(row) * size_t(half) + size_t(column)];
        }
    }
    frame->unlockBaseAddress();
    return frame;
}

void CaptureVideoDataOutput::captureFrame()
{
    auto owner = session();
    auto camera = owner ? owner->videoDevice() : nullptr;
    if (!owner || !owner->isRunning() || !camera || !queue_ || delegate_.expired())
        return;
    if (av::CaptureAuthorization::authorizationStatusForMediaType(av::CaptureAuthorization::MediaType::Video) !=
        AuthorizationStatus::Authorized)
        return;
    if (pixelFormat_ != "420f" && pixelFormat_ != "420v")
        return;
    if (discardsLate_ && busy_->load()) {
        ++dropped_;
        return;
    }
    int width = camera->formatWidth() & ~1;
    int height = camera->formatHeight() & ~1;
    if (owner->sessionPreset() == CaptureSessionPreset352x288) {
        width = 352;
        height = 288;
    }
    auto frame = drawnFrame(width, height, camera->hue());
    if (!frame)
        return;
    // Set before queueing: set afterwards, it could overwrite the clearing by a block that had
    // already run, and later frames would be dropped as late for good.
    busy_->store(true);
    ++delivered_;
    queue_->async([delegate = delegate_, frame, busy = busy_, self = shared_from_this()] {
        if (auto alive = delegate.lock())
            alive->captureOutputDidOutputSampleBuffer(*self, *frame);
        busy->store(false);
    });
}

} // namespace platform
