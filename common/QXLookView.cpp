/*
 * Builds a hidden full-screen view around one image view and attaches rotation, pinch and pan
 * recognizers to that image view. Each recognizer's action changes the image view's transform or
 * centre by the latest step and then resets the recognizer, so the view itself holds the whole
 * accumulated position.
 */
#include "common/QXLookView.h"

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/Screen.h"

namespace {

using platform::GestureRecognizer;

// The ended and cancelled states are left out, so lifting the fingers changes nothing more.
bool isMoving(const GestureRecognizer& recognizer)
{
    return recognizer.state() == GestureRecognizer::State::Began || recognizer.state() == GestureRecognizer::State::Changed;
}

} // namespace

QXLookView::QXLookView(platform::Rect frame) : platform::View(frame) {}

std::shared_ptr<QXLookView> QXLookView::create(std::shared_ptr<platform::Image> image, int imageTag)
{
    const platform::Rect bounds = platform::Screen::main().bounds();
    auto look = std::make_shared<QXLookView>(platform::Rect(0, 0, bounds.width(), bounds.height()));
    look->setBackgroundColor(platform::Color::blackColor());
    look->setHidden(true);
    look->imageView_ = std::make_shared<platform::ImageView>(platform::Rect(0, 0, bounds.width(), bounds.height()));
    look->imageView_->setTag(imageTag);
    look->imageView_->setImage(std::move(image));
    look->imageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    look->imageView_->setClipsToBounds(true);
    // Image views ignore touches by default; without this the recognizers would never fire.
    look->imageView_->setUserInteractionEnabled(true);
    look->imageView_->setMultipleTouchEnabled(true);
    // addGesture calls shared_from_this and uses imageView_, so it can run only after make_shared
    // has returned and the image view is set, not in the constructor.
    look->addGesture<platform::RotationGestureRecognizer>(&QXLookView::rotateView);
    look->addGesture<platform::PinchGestureRecognizer>(&QXLookView::pinchView);
    look->addGesture<platform::PanGestureRecognizer>(&QXLookView::panView);
    look->addSubview(look->imageView_);
    return look;
}

template <class Recognizer>
void QXLookView::addGesture(void (*action)(Recognizer&))
{
    auto recognizer = std::make_shared<Recognizer>();
    // The look view as delegate is what lets the three gestures run together.
    recognizer->setDelegate(std::static_pointer_cast<QXLookView>(shared_from_this()));
    recognizer->addTarget(this, [action](GestureRecognizer& sender) { action(static_cast<Recognizer&>(sender)); });
    imageView_->addGestureRecognizer(recognizer);
}

void QXLookView::rotateView(platform::RotationGestureRecognizer& recognizer)
{
    auto target = recognizer.view();
    if (!target || !isMoving(recognizer))
        return;
    target->setTransform(target->transform().concat(platform::AffineTransform::makeRotation(recognizer.rotation())));
    // The recognizer reports the angle since the gesture began. Without the reset, reports of 0.1
    // and then 0.25 would turn the photo by 0.35 instead of 0.25.
    recognizer.setRotation(0);
}

void QXLookView::pinchView(platform::PinchGestureRecognizer& recognizer)
{
    auto target = recognizer.view();
    if (!target || !isMoving(recognizer))
        return;
    target->setTransform(target->transform().concat(platform::AffineTransform::makeScale(recognizer.scale(), recognizer.scale())));
    // Scales multiply, so the neutral value here is 1, not 0.
    recognizer.setScale(1);
}

void QXLookView::panView(platform::PanGestureRecognizer& recognizer)
{
    auto target = recognizer.view();
    if (!target || !isMoving(recognizer))
        return;
    // Measured in the superview, whose axes stay put while the photo is turned and scaled; the
    // centre is in the same coordinates. A move of (10, -5) takes centre (160, 240) to (170, 235).
    const platform::Point moved = recognizer.translationInView(target->superview().get());
    const platform::Point center = target->center();
    target->setCenter({center.x + moved.x, center.y + moved.y});
    recognizer.setTranslation({0, 0}, target->superview().get());
}
