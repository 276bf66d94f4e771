#pragma once

#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class PanGestureRecognizer;
class PinchGestureRecognizer;
class RotationGestureRecognizer;
} // namespace platform

// The forms' full-screen photo viewer: black, with the photo fitted to the whole screen. Two
// fingers turn the photo, a pinch scales it and one finger drags it, all three at once; each step
// adds to where the photo is, so it stays as the user left it. Built hidden; the screen shows
// and hides it.
class QXLookView : public platform::View, public platform::GestureRecognizerDelegate {
public:
    static std::shared_ptr<QXLookView> create(std::shared_ptr<platform::Image> image, int imageTag = 0);
    explicit QXLookView(platform::Rect frame);

    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }

    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(platform::GestureRecognizer&,
                                                                             platform::GestureRecognizer&) override
    {
        return true;
    }

    std::string typeName() const override { return "QXLookView"; }

private:
    template <class Recognizer>
    void addGesture(void (*action)(Recognizer&));
    static void rotateView(platform::RotationGestureRecognizer& recognizer);
    static void pinchView(platform::PinchGestureRecognizer& recognizer);
    static void panView(platform::PanGestureRecognizer& recognizer);

    std::shared_ptr<platform::ImageView> imageView_;
};
