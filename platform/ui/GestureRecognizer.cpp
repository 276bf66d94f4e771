/*
 * Runs a recogniser's side of a gesture: a touch is offered, the delegate may refuse it or the
 * start, and state changes send the actions. A single tap goes through offerTap(), receiveTouch()
 * and recognize() in turn, while stepwise gestures enter their states through enterState().
 * Location is kept in window coordinates throughout.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

#include <algorithm>

namespace platform {

void GestureRecognizer::addTarget(const void* target, Action action)
{
    // An empty action is dropped, since calling one in sendActions() would throw.
    if (action)
        targets_.push_back({target, std::move(action)});
}

void GestureRecognizer::removeTarget(const void* target)
{
    std::erase_if(targets_, [&](const Target& t) { return !target || t.target == target; });
}

Point GestureRecognizer::locationInView(const View* view) const
{
    if (!view)
        return location_;
    return view->convertPointFromView(location_, nullptr);
}

bool GestureRecognizer::shouldBegin()
{
    if (!enabled_)
        return false;
    auto d = delegate();
    return !d || d->gestureRecognizerShouldBegin(*this);
}

bool GestureRecognizer::shouldRecognizeSimultaneouslyWith(GestureRecognizer& other)
{
    auto d = delegate();
    return d && d->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*this, other);
}

bool GestureRecognizer::recognize()
{
    // A refusal leaves the state Failed and sends nothing.
    if (!shouldBegin()) {
        state_ = State::Failed;
        return false;
    }
    state_ = State::Ended;
    sendActions();
    return true;
}

bool GestureRecognizer::offerTap(Point locationInWindow, View& touchedView)
{
    // The kind is checked first, so a recogniser that takes no taps keeps its old location and
    // touch count.
    if (!recognizesTap() || !receiveTouch(locationInWindow, touchedView))
        return false;
    return recognize();
}

bool GestureRecognizer::receiveTouch(Point locationInWindow, View& touchedView, int touches)
{
    if (!enabled_)
        return false;
    location_ = locationInWindow;
    numberOfTouches_ = touches;
    auto d = delegate();
    return !d || d->gestureRecognizerShouldReceiveTouch(*this, touchedView);
}

void GestureRecognizer::enterState(State state)
{
    state_ = state;
    if (state != State::Possible && state != State::Failed)
        sendActions();
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other)
{
    if (other && other.get() != this)
        failureRequirements_.push_back(other);
}

std::vector<std::shared_ptr<GestureRecognizer>> GestureRecognizer::failureRequirements() const
{
    std::vector<std::shared_ptr<GestureRecognizer>> live;
    for (auto& weak : failureRequirements_) {
        // Recognisers that have since died are skipped, so they hold nothing back.
        if (auto other = weak.lock())
            live.push_back(other);
    }
    return live;
}

void GestureRecognizer::sendActions()
{
    // Keep this recogniser alive while an action removes it from its view.
    auto keep = weak_from_this().lock();
    // The loop runs over a copy, as an action may add or remove targets; one removed midway still
    // runs this time.
    auto targets = targets_;
    for (auto& t : targets)
        t.action(*this);
}

} // namespace platform
