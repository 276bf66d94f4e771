#pragma once

#include "media/TCPlayerBaseControlView.h"

namespace platform {
class SwipeGestureRecognizer;
}

// The control view the app plugs into the player: the base's gestures plus a swipe to the left
// that starts at the player's right edge and opens the quality chooser.
class TCCloudPlayerControlView : public TCPlayerBaseControlView {
public:
    explicit TCCloudPlayerControlView(platform::Rect frame);

    bool enableSwipeLeft() const { return enableSwipeLeft_; }
    void setEnableSwipeLeft(bool enable);
    const std::shared_ptr<platform::SwipeGestureRecognizer>& swipeRecognizer() const { return swipe_; }

    void addSwiftLeftGesture() override;
    void onSwipeLeft(platform::GestureRecognizer& recognizer);
    void onSwipeLeft();
    // The pan leaves touches in the right tenth to the swipe.
    bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer& recognizer, platform::View& touchedView) override;

    std::string typeName() const override { return "TCCloudPlayerControlView"; }

protected:
    void setUp() override;

private:
    bool enableSwipeLeft_ = false;
    std::shared_ptr<platform::SwipeGestureRecognizer> swipe_;
};
