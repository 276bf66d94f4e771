/*
 * Decides who gets a touch by walking up the superview chain from the hit view. Recognisers that
 * accept the touch are gathered first, then settled among themselves, and the losers are failed.
 * For a tap, the winners move to Ended before a control, text input or tap target hears of it.
 * Points arrive in window coordinates and are converted only where a view needs its own. Nothing
 * is kept between calls; the lasting state is in the recognisers and views.
 */
#include "platform/ui/TouchRouting.h"

#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TapTarget.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <map>
#include <set>

namespace platform::touchrouting {

std::shared_ptr<Control> controlAtOrAbove(const std::shared_ptr<View>& hit)
{
    for (auto v = hit; v; v = v->superview()) {
        if (auto control = std::dynamic_pointer_cast<Control>(v))
            return control;
    }
    return nullptr;
}

Recognizers contenders(const std::shared_ptr<View>& hit, Point inWindow, int touches,
                        const std::function<bool(GestureRecognizer&)>& accepts)
{
    Recognizers found;
    for (auto v = hit; v; v = v->superview()) {
        // Walks a copy, so a callback that adds or removes recognisers cannot upset the loop.
        auto recognizers = v->gestureRecognizers();
        for (auto& recognizer : recognizers) {
            // The tests run left to right, so receiveTouch reaches only enabled recognisers that
            // the filter has accepted.
            if (recognizer->isEnabled() && accepts(*recognizer) && recognizer->receiveTouch(inWindow, *hit, touches))
                found.push_back(recognizer);
        }
    }
    return found;
}

Recognizers resolve(const Recognizers& candidates, const Recognizers& rivals)
{
    std::map<GestureRecognizer*, bool> decided;
    std::set<GestureRecognizer*> deciding;
    auto inPlay = [&](GestureRecognizer* r) {
        auto same = [r](auto& c) { return c.get() == r; };
        return std::any_of(candidates.begin(), candidates.end(), same) || std::any_of(rivals.begin(), rivals.end(), same);
    };
    // Answers are kept in decided, so shouldBegin is asked at most once per recogniser, and not at
    // all of one that has to wait.
    auto mayBegin = [&](auto& self, GestureRecognizer& r) -> bool {
        if (auto known = decided.find(&r); known != decided.end())
            return known->second;
        // A recogniser met again while its own answer is pending counts as unable to begin, which
        // ends circular waits. If A waits for B and B for A, asking A first lets B begin (when its
        // shouldBegin agrees) and leaves A waiting.
        if (!deciding.insert(&r).second)
            return false;
        bool waiting = false;
        for (auto& other : r.failureRequirements()) {
            if (inPlay(other.get()) && self(self, *other)) {
                waiting = true;
                break;
            }
        }
        const bool begins = !waiting && r.shouldBegin();
        deciding.erase(&r);
        decided[&r] = begins;
        return begins;
    };
    Recognizers started;
    for (auto& r : candidates) {
        if (started.empty()) {
            if (mayBegin(mayBegin, *r))
                started.push_back(r);
            continue;
        }
        auto& winner = *started.front();
        // Consent from either side is enough, and it is checked against the first starter only,
        // not against others that joined it.
        if ((r->shouldRecognizeSimultaneouslyWith(winner) || winner.shouldRecognizeSimultaneouslyWith(*r)) &&
            mayBegin(mayBegin, *r))
            started.push_back(r);
    }
    // Only candidates are failed; rivals are consulted but not moved to a new state, and moving
    // the starters on is left to the caller.
    for (auto& r : candidates) {
        if (std::find(started.begin(), started.end(), r) == started.end())
            r->enterState(GestureRecognizer::State::Failed);
    }
    return started;
}

bool cancelsTouches(const Recognizers& started)
{
    return std::any_of(started.begin(), started.end(), [](auto& r) { return r->cancelsTouchesInView(); });
}

std::shared_ptr<View> offerToTapTarget(const std::shared_ptr<View>& hit, Point inWindow)
{
    for (auto v = hit; v; v = v->superview()) {
        // The nearest target ends the search even when it declines the tap; targets further up are
        // not asked.
        if (auto* target = dynamic_cast<TapTarget*>(v.get()))
            return target->takeTap(inWindow, *hit) ? v : nullptr;
    }
    return nullptr;
}

void touchControl(Control& control, Point inWindow)
{
    const Point local = control.convertPointFromView(inWindow, nullptr);
    control.touchBegan(local);
    control.touchEnded(local);
}

std::shared_ptr<View> textInputFor(const std::shared_ptr<View>& hit)
{
    for (auto v = hit; v; v = v->superview()) {
        if (std::dynamic_pointer_cast<TextField>(v))
            return v;
        // A read-only text view ends the search too, so its tap is routed like one on any other
        // view.
        if (auto textView = std::dynamic_pointer_cast<TextView>(v))
            return textView->isEditable() ? v : nullptr;
        if (dynamic_cast<Control*>(v.get()) || dynamic_cast<TapTarget*>(v.get()))
            return nullptr;
    }
    return nullptr;
}

std::shared_ptr<View> tapTextInput(const std::shared_ptr<View>& input, const std::shared_ptr<View>& hit, Point inWindow)
{
    // The finger landed on this spot of the input. The screen's tap that ends editing may scroll
    // the form back from the keyboard, moving the input from under the point; the tap is still
    // the input's, at the same spot.
    const Point onInput = input->convertPointFromView(inWindow, nullptr);
    auto started = resolve(contenders(hit, inWindow, 1, [](GestureRecognizer& r) { return r.recognizesTap(); }));
    for (auto& r : started)
        r->enterState(GestureRecognizer::State::Ended);
    if (auto field = std::dynamic_pointer_cast<TextField>(input)) {
        field->touchBegan(onInput);
        field->touchEnded(onInput);
    } else if (auto* target = dynamic_cast<TapTarget*>(input.get())) {
        // Converted back only now, after the recognisers ran: a finger at y 500 on an input at y
        // 480 is 20 into it, and if the input has since moved to y 300 the tap is passed on at
        // 320.
        target->takeTap(input->convertPointToView(onInput, nullptr), *hit);
    }
    return input;
}

bool recognizersBefore(const std::shared_ptr<View>& hit, const Control& control)
{
    for (auto v = hit; v; v = v->superview()) {
        // Looked at before the comparison with the control, so that the control's own recognisers
        // count as well.
        if (!v->gestureRecognizers().empty())
            return true;
        if (v.get() == &control)
            break;
    }
    return false;
}

std::shared_ptr<View> tapWithoutControl(const std::shared_ptr<View>& hit, Point inWindow, const Recognizers& rivals,
                                        const std::shared_ptr<Control>& control)
{
    auto started = resolve(contenders(hit, inWindow, 1, [](GestureRecognizer& r) { return r.recognizesTap(); }), rivals);
    for (auto& r : started)
        r->enterState(GestureRecognizer::State::Ended);
    std::shared_ptr<View> taker = started.empty() ? nullptr : started.front()->view();
    // With no starter nothing cancels, so the control or tap target gets the tap. When both a
    // recogniser and a target got it, the recogniser's view is the one returned.
    if (!cancelsTouches(started)) {
        std::shared_ptr<View> target;
        if (control) {
            touchControl(*control, inWindow);
            target = control;
        } else {
            target = offerToTapTarget(hit, inWindow);
        }
        if (!taker)
            taker = target;
    }
    return taker;
}

} // namespace platform::touchrouting
