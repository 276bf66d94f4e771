/*
 * Chooses the image on show and works out the current animation frame from the main loop's clock.
 * Starting an animation stores just a flag and a start time; isAnimating and currentAnimationFrame
 * derive the rest on each call, with no timer. A change of images, duration or repeat count during
 * an animation therefore takes effect at once, measured from the same start.
 */
#include "platform/ui/ImageView.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Clock readings are seconds since 1970, exact to about a microsecond: a clock moved by exactly
// one frame must land on the next frame, not a hair before it.
constexpr double kClockSlack = 1e-6;
} // namespace

ImageView::ImageView(Rect frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

std::shared_ptr<ImageView> ImageView::initWithImage(std::shared_ptr<Image> image)
{
    const Size size = image ? image->size() : Size{};
    auto view = std::make_shared<ImageView>(Rect(0, 0, size.width, size.height));
    view->setImage(std::move(image));
    return view;
}

std::shared_ptr<Image> ImageView::currentImage() const
{
    if (highlighted_ && highlightedImage_)
        return highlightedImage_;
    return image_;
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<Image>> images)
{
    animationImages_ = std::move(images);
    // Keeps an animating view from having zero frames, which count - 1 in currentAnimationFrame
    // relies on.
    if (animationImages_.empty())
        animating_ = false;
}

double ImageView::passDuration() const
{
    if (animationDuration_ > 0)
        return animationDuration_;
    // 15 images without a set duration take 15 / 30 = 0.5 seconds.
    return double(animationImages_.size()) / 30.0;
}

void ImageView::startAnimating()
{
    if (animationImages_.empty())
        return;
    animating_ = true;
    // Calling this during an animation restarts it from frame 0.
    animationStart_ = RunLoop::main().uptime();
}

void ImageView::stopAnimating() { animating_ = false; }

bool ImageView::isAnimating() const
{
    if (!animating_)
        return false;
    // Negative counts repeat until stopped too.
    if (animationRepeatCount_ <= 0)
        return true;
    return RunLoop::main().uptime() - animationStart_ + kClockSlack < passDuration() * animationRepeatCount_;
}

int ImageView::currentAnimationFrame() const
{
    if (!isAnimating())
        return -1;
    const double pass = passDuration();
    const size_t count = animationImages_.size();
    if (pass <= 0)
        return 0;
    // With 4 frames over 2 seconds, 3.5 seconds in leaves 1.5 of the second pass, and 1.5 / 2 * 4
    // gives frame 3. The min below catches rounding up to count.
    const double elapsed = std::fmod(RunLoop::main().uptime() - animationStart_ + kClockSlack, pass);
    const auto index = static_cast<size_t>(std::floor(elapsed / pass * double(count)));
    return int(std::min(index, count - 1));
}

Size ImageView::sizeThatFits(Size) const
{
    const auto shown = currentImage();
    return shown ? shown->size() : Size{};
}

void ImageView::describe(std::vector<std::string>& properties) const
{
    if (auto shown = currentImage())
        properties.push_back("image=" + shown->describeName());
    if (highlighted_)
        properties.push_back("highlighted");
    if (isAnimating())
        properties.push_back("animating frame=" + std::to_string(currentAnimationFrame()));
    switch (contentMode()) {
    case ContentMode::ScaleAspectFit: properties.push_back("aspectFit"); break;
    case ContentMode::ScaleAspectFill: properties.push_back("aspectFill"); break;
    case ContentMode::Center: properties.push_back("center"); break;
    default: break;
    }
}

} // namespace platform
