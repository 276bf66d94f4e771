/*
 * Adds a left swipe to the base player controls, which puts a TCPlayerVideoTypeView mask on the
 * player. The swipe competes with the pan recognizer, so touches at the right edge are withheld
 * from the pan to leave that strip to the swipe.
 */
#include "media/TCCloudPlayerControlView.h"

#include "media/TCPlayerVideoTypeView.h"
#include "platform/services/PlayerCoreView.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"

TCCloudPlayerControlView::TCCloudPlayerControlView(platform::Rect frame) : TCPlayerBaseControlView(frame) {}

void TCCloudPlayerControlView::setUp()
{
    TCPlayerBaseControlView::setUp();
    setEnableSwipeLeft(true);
}

// Switching off drops the recognizer and switching on again builds a new one; repeating either
// call changes nothing.
void TCCloudPlayerControlView::setEnableSwipeLeft(bool enable)
{
    enableSwipeLeft_ = enable;
    if (enable) {
        addSwiftLeftGesture();
        return;
    }
    if (swipe_) {
        removeGestureRecognizer(*swipe_);
        swipe_.reset();
    }
}

void TCCloudPlayerControlView::addSwiftLeftGesture()
{
    if (swipe_)
        return;
    swipe_ = std::make_shared<platform::SwipeGestureRecognizer>();
    swipe_->setDirection(platform::SwipeDirectionLeft);
    swipe_->addTarget(this, [weak = weakSelf<TCCloudPlayerControlView>()](platform::GestureRecognizer& recognizer) {
        if (auto view = weak.lock())
            view->onSwipeLeft(recognizer);
    });
    addGestureRecognizer(swipe_);
    // The swipe has to wait for the pan to fail, so one drag cannot trigger both.
    swipe_->requireGestureRecognizerToFail(panRecognizer());
}

bool TCCloudPlayerControlView::gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer& recognizer, platform::View&)
{
    if (&recognizer != panRecognizer().get())
        return true;
    const platform::Rect b = bounds();
    // The right tenth: in a view 320 wide, x from 288. Recognizers other than the pan receive
    // touches everywhere.
    const platform::Rect rightEdge(b.width() * 0.9, 0, b.width() - b.width() * 0.9, b.height());
    return !rightEdge.contains(recognizer.locationInView(this));
}

void TCCloudPlayerControlView::onSwipeLeft(platform::GestureRecognizer& recognizer)
{
    if (recognizer.state() == platform::GestureRecognizer::State::Recognized)
        onSwipeLeft();
}

void TCCloudPlayerControlView::onSwipeLeft()
{
    auto player = this->player();
    // No mask is shown while the player is buffering.
    if (!player || player->isBuffering())
        return;
    player->showMask(TCPlayerVideoTypeView::initWithFrame());
}
