#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform {

// Shows an image. Touches pass through unless the app turns user interaction on. Frame
// animations are recorded, not drawn: the frame on show follows the main loop's clock.
class ImageView : public View {
public:
    explicit ImageView(Rect frame = {});
    // Sized to the image, at the origin.
    static std::shared_ptr<ImageView> initWithImage(std::shared_ptr<Image> image);

    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
    std::shared_ptr<Image> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // What shows now: the highlighted image when highlighted and there is one, else the image.
    std::shared_ptr<Image> currentImage() const;

    const std::vector<std::shared_ptr<Image>>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<std::shared_ptr<Image>> images);
    // Seconds for one pass over the frames; 0 means 1/30 s per frame.
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    // 0 repeats until stopped.
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int count) { animationRepeatCount_ = count; }
    void startAnimating();
    void stopAnimating();
    // False again once a counted animation has run all its passes.
    bool isAnimating() const;
    // Index of the frame on show while animating, -1 when not animating.
    int currentAnimationFrame() const;

    Size sizeThatFits(Size size) const override;

    std::string typeName() const override { return "ImageView"; }
    void describe(std::vector<std::string>& properties) const override;

private:
    double passDuration() const;

    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    bool highlighted_ = false;
    std::vector<std::shared_ptr<Image>> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    bool animating_ = false;
    double animationStart_ = 0;
};

} // namespace platform
