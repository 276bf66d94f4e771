#include "platform/av/FrameDecoder.h"

#include "platform/av/OpenedMovie.h"
#include "platform/av/VideoFrame.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/Image.h"

namespace platform::av {

namespace {

// One queue for every movie's pictures: a phone plays one movie at a time.
DispatchQueue& pictureQueue()
{
    // The main loop is made first, so that it is still there for the queue's last results.
    RunLoop::main();
    static DispatchQueue queue("FrameDecoder");
    return queue;
}

} // namespace

std::shared_ptr<FrameDecoder> FrameDecoder::create() { return std::shared_ptr<FrameDecoder>(new FrameDecoder); }

void FrameDecoder::request(const std::string& path, double time, int maxPixelWidth, int maxPixelHeight,
                           std::shared_ptr<OpenedMovie> opened)
{
    const Request request{path, time, maxPixelWidth, maxPixelHeight};
    if (path.empty() || maxPixelWidth <= 0 || maxPixelHeight <= 0)
        return;
    if ((!waiting_ && asked_ == request) || waiting_ == request)
        return;
    waiting_ = request;
    if (opened && opened->source() == path)
        opened_ = std::move(opened);
    if (!running_)
        startNext();
}

void FrameDecoder::clear()
{
    ++generation_;
    running_ = false;
    asked_.reset();
    waiting_.reset();
    last_.reset();
    lastTime_ = -1;
    lastRequest_.reset();
    opened_.reset();
}

void FrameDecoder::startNext()
{
    if (!waiting_)
        return;
    const Request request = *waiting_;
    waiting_.reset();
    asked_ = request;
    std::shared_ptr<OpenedMovie> opened = std::move(opened_);
    if (opened && opened->source() != request.path)
        opened.reset();
    if (lastAnswers(request))
        return;
    running_ = true;
    // A screen shown after what the user did includes its picture: the decoding counts as
    // work that reply brought in.
    pictureQueue().async([weak = weak_from_this(), generation = generation_, request, opened = std::move(opened),
                          hold = URLConnection::holdIdle()]() mutable {
        std::string error;
        auto picture = opened ? frameAt(*opened, request.time, request.width, request.height, error)
                              : frameAt(request.path, request.time, request.width, request.height, error);
        // The file closes here, off the main loop.
        opened.reset();
        RunLoop::main().post([weak, generation, request, picture = std::move(picture)]() mutable {
            auto decoder = weak.lock();
            if (decoder && decoder->generation_ == generation)
                decoder->landed(request, std::move(picture));
        });
    });
}

bool FrameDecoder::lastAnswers(const Request& request) const
{
    if (!last_ || !lastRequest_ || lastRequest_->path != request.path || lastRequest_->time != request.time)
        return false;
    // A picture smaller than its box on both sides came at the movie's own size; any box at
    // least that large gets that same picture again.
    const int width = last_->pixelWidth();
    const int height = last_->pixelHeight();
    return width < lastRequest_->width && height < lastRequest_->height && width <= request.width && height <= request.height;
}

void FrameDecoder::landed(const Request& request, std::shared_ptr<Image> picture)
{
    running_ = false;
    // A picture that could not be decoded leaves the last one showing.
    if (picture) {
        last_ = std::move(picture);
        lastTime_ = request.time;
        lastRequest_ = request;
    }
    startNext();
}

} // namespace platform::av
