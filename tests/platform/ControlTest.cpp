/*
 * Drives a Control by calling its touch functions directly and checks the events it sends, its
 * highlight, its tracking hooks and its state reports. Most touch tests call recordEvents first,
 * so the log holds what was sent in sending order. Points passed to the touch functions are in the
 * control's own coordinates, while the last test goes through finger::track and starts from the
 * root view's coordinates. TrackingControl overrides the hooks and both sending functions, so the
 * tests can tell a touch's sends from the control's own.
 */
#include "platform/ui/Control.h"
#include "platform/ui/Finger.h"

#include <gtest/gtest.h>

#include <map>

using namespace platform;

namespace {

// recordEvents adds one action per entry, so an event left out of this map would never show up in
// a log and a test could not notice it.
const std::map<unsigned, std::string> kEventNames = {
    {TouchDown, "down"},           {TouchDragInside, "dragInside"}, {TouchDragOutside, "dragOutside"},
    {TouchDragEnter, "enter"},     {TouchDragExit, "exit"},         {TouchUpInside, "upInside"},
    {TouchUpOutside, "upOutside"}, {TouchCancel, "cancel"},         {ValueChanged, "valueChanged"},
};

// Records every event a control sends, by name, in order.
std::shared_ptr<std::vector<std::string>> recordEvents(Control& control)
{
    // Each action holds its own shared_ptr to the log, so the log lives as long as either the
    // control or the test needs it. Its address serves as the common target of all the entries.
    auto log = std::make_shared<std::vector<std::string>>();
    // The init-capture copies the string into the lambda, since a structured binding cannot be
    // captured by plain name before C++20.
    for (const auto& [event, name] : kEventNames)
        control.addTarget(log.get(), [log, name = name](Control&) { log->push_back(name); }, event);
    return log;
}

// One row of the touch table: a script run on a fresh control, and the complete log it must
// produce. The logs are compared whole, so an extra event fails the row just as a lost one does.
struct TouchCase {
    const char* name;
    std::function<void(Control&)> touches;
    std::vector<std::string> events;
};

TEST(ControlTest, TouchesSendEventsByWhereTheFingerIs)
{
    const Point in{10, 10};
    // Beyond the right edge of the 100-wide control but level with it, so only x decides that the
    // finger is outside.
    const Point out{150, 10};
    // Crossing the edge sends two events, the crossing first: moving out gives exit and then
    // dragOutside, a second move outside gives dragOutside alone, and coming back gives enter and
    // then dragInside.
    const TouchCase cases[] = {
        {"tap", [&](Control& c) { c.touchBegan(in); c.touchEnded(in); }, {"down", "upInside"}},
        {"drag off and lift",
         [&](Control& c) { c.touchBegan(in); c.touchMoved(out); c.touchEnded(out); },
         {"down", "exit", "dragOutside", "upOutside"}},
        {"drag off and back",
         [&](Control& c) { c.touchBegan(in); c.touchMoved(out); c.touchMoved(out); c.touchMoved(in); c.touchEnded(in); },
         {"down", "exit", "dragOutside", "dragOutside", "enter", "dragInside", "upInside"}},
        {"cancelled", [&](Control& c) { c.touchBegan(in); c.touchCancelled(); }, {"down", "cancel"}},
        {"moves without a touch", [&](Control& c) { c.touchMoved(in); c.touchEnded(in); }, {}},
    };
    for (const auto& c : cases) {
        auto control = std::make_shared<Control>(Rect(0, 0, 100, 40));
        auto log = recordEvents(*control);
        c.touches(*control);
        EXPECT_EQ(*log, c.events) << c.name;
        // However the touch finished, and even if none began, no tracking or highlight may be left
        // over.
        EXPECT_FALSE(control->isTracking()) << c.name;
        EXPECT_FALSE(control->isHighlighted()) << c.name;
    }
}

TEST(ControlTest, HighlightFollowsTheFingerInsideTheBounds)
{
    auto control = std::make_shared<Control>(Rect(50, 50, 100, 40));
    // The last whole point inside a 100 by 40 control. It counts as inside although the frame
    // starts at 50,50, because the point is measured from the control's own corner.
    control->touchBegan({99, 39});
    EXPECT_TRUE(control->isHighlighted());
    control->touchMoved({100, 20}); // the bounds end before x = 100
    EXPECT_FALSE(control->isHighlighted());
    // The left and top edges belong to the bounds, so 0,0 turns the highlight on again.
    control->touchMoved({0, 0});
    EXPECT_TRUE(control->isHighlighted());
    control->touchEnded({0, 0});
    EXPECT_FALSE(control->isHighlighted());
}

TEST(ControlTest, DisabledOrUntouchableControlsIgnoreTouches)
{
    const std::pair<const char*, std::function<void(Control&)>> cases[] = {
        {"disabled", [](Control& c) { c.setEnabled(false); }},
        {"no user interaction", [](Control& c) { c.setUserInteractionEnabled(false); }},
    };
    for (const auto& [name, disable] : cases) {
        auto control = std::make_shared<Control>(Rect(0, 0, 100, 40));
        auto log = recordEvents(*control);
        // Disabling comes before the touch here; the case of a control disabled while it is being
        // touched has its own test below.
        disable(*control);
        control->touchBegan({10, 10});
        EXPECT_FALSE(control->isHighlighted()) << name;
        control->touchEnded({10, 10});
        EXPECT_TRUE(log->empty()) << name;
    }
}

TEST(ControlTest, DisablingDuringATouchDropsTheTouch)
{
    auto control = std::make_shared<Control>(Rect(0, 0, 100, 40));
    auto log = recordEvents(*control);
    // The log's action was added earlier, so "down" is recorded before this one disables the
    // control within the same send. The lift that follows then sends no upInside.
    control->addTarget(nullptr, [](Control& c) { c.setEnabled(false); }, TouchDown);
    control->touchBegan({10, 10});
    control->touchEnded({10, 10});
    EXPECT_EQ(*log, (std::vector<std::string>{"down"}));
    EXPECT_FALSE(control->isHighlighted());
}

TEST(ControlTest, ActionsRunInTheOrderAddedAndRemoveByTargetAndEvent)
{
    auto control = std::make_shared<Control>();
    std::vector<std::string> calls;
    // Only the addresses matter: they identify the targets when actions are removed.
    int a = 0, b = 0, c = 0;
    control->addTarget(&a, [&](Control&) { calls.push_back("a"); }, TouchUpInside);
    // One registration may cover several events, which lets the test take one of them away and
    // keep the other.
    control->addTarget(&b, [&](Control&) { calls.push_back("b"); }, TouchUpInside | TouchDown);
    control->addTarget(&c, [&](Control&) { calls.push_back("c"); }, TouchUpInside);

    control->sendActionsForControlEvents(TouchUpInside);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));

    // Removing one event keeps the target's other events.
    calls.clear();
    // After this b answers TouchDown only, so the two sends below give a and c for the first and b
    // for the second.
    control->removeTarget(&b, TouchUpInside);
    control->sendActionsForControlEvents(TouchUpInside);
    control->sendActionsForControlEvents(TouchDown);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "b"}));

    // A null target removes everyone's actions for those events.
    calls.clear();
    control->removeTarget(nullptr, TouchUpInside);
    // Both events go out in one call, yet b runs once: its TouchDown registration is the only one
    // left that matches.
    control->sendActionsForControlEvents(TouchUpInside | TouchDown);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(control->hasActionsForEvents(TouchUpInside));
}

TEST(ControlTest, AnActionRemovedByAnEarlierOneDoesNotRun)
{
    auto control = std::make_shared<Control>();
    std::vector<std::string> calls;
    int first = 0, second = 0;
    control->addTarget(&first, [&](Control& sender) {
        calls.push_back("first");
        // The removal happens while the control is going through its actions, so sending must
        // notice that second is gone before reaching it.
        sender.removeTarget(&second, AllEvents);
    }, ValueChanged);
    control->addTarget(&second, [&](Control&) { calls.push_back("second"); }, ValueChanged);
    control->sendActionsForControlEvents(ValueChanged);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(ControlTest, AnActionMayRemoveTheControlFromItsParent)
{
    auto parent = std::make_shared<View>();
    auto control = std::make_shared<Control>(Rect(0, 0, 10, 10));
    parent->addSubview(control);
    std::weak_ptr<Control> weak = control;
    bool sawSender = false;
    control->addTarget(nullptr, [&](Control& sender) { sender.removeFromSuperview(); }, TouchUpInside);
    control->addTarget(nullptr, [&](Control& sender) { sawSender = sender.superview() == nullptr; }, TouchUpInside);
    control.reset(); // only the parent holds it now
    weak.lock()->touchBegan({1, 1});
    // The temporary shared_ptr from lock() lives until the call returns. It keeps the control
    // alive after the first action takes it out of its parent, so the second action still gets a
    // valid sender.
    weak.lock()->touchEnded({1, 1});
    EXPECT_TRUE(sawSender);
    EXPECT_TRUE(parent->subviews().empty());
    // Once that temporary is gone nothing may hold the control, so a reference kept by the touch
    // handling would fail here.
    EXPECT_TRUE(weak.expired());
}

// A control that keeps what the tracking hooks saw and can drop the TouchDown actions, or every
// action it does not send itself (as a slider that reports only its own events does).
class TrackingControl : public Control {
public:
    using Control::Control;
    // One line per hook call, such as "begin 1,2", in call order.
    std::vector<std::string> hooks;
    std::vector<unsigned> states;
    // What beginTracking and continueTracking return; false ends the tracking hooks for that
    // touch.
    bool beginAnswer = true;
    bool continueAnswer = true;
    bool dropTouchDown = false;
    bool onlyOwnSends = false;

    void sendActionsForControlEvents(unsigned events) override
    {
        // Marks the actions sent from inside this call, so that sendAction can tell them from
        // those a touch sends.
        sending_ = true;
        Control::sendActionsForControlEvents(events);
        sending_ = false;
    }
    void sendAction(const Action& action, unsigned events) override
    {
        // Returning without calling the base class is what drops an action; the touch itself goes
        // on.
        if ((dropTouchDown && (events & TouchDown)) || (onlyOwnSends && !sending_))
            return;
        Control::sendAction(action, events);
    }

protected:
    // The comma operator records the call first and then returns the chosen answer, so a declined
    // touch is still noted.
    bool beginTracking(Point p) override { return note("begin", p), beginAnswer; }
    bool continueTracking(Point p) override { return note("continue", p), continueAnswer; }
    void endTracking(Point p) override { note("end", p); }
    void cancelTracking() override { hooks.push_back("cancel"); }
    // Reads state() during the report, so the recorded value shows that the new state is already
    // in place when the hook runs.
    void stateChanged() override { states.push_back(state()); }

private:
    bool sending_ = false;

    void note(const char* hook, Point p)
    {
        // Coordinates are cut to whole numbers to keep the expected strings short.
        hooks.push_back(std::string(hook) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
};

TEST(ControlTest, TrackingHooksSeeTheTouchUntilContinueDeclines)
{
    auto control = std::make_shared<TrackingControl>(Rect(0, 0, 100, 40));
    auto log = recordEvents(*control);
    // The first move still reaches continueTracking, which is why "continue 3,4" is recorded; the
    // refusal then suppresses both the later continue and the end hook.
    control->continueAnswer = false;
    control->touchBegan({1, 2});
    control->touchMoved({3, 4});
    control->touchMoved({5, 6}); // continue said no: tracking is over for this touch
    control->touchEnded({7, 8});
    EXPECT_EQ(control->hooks, (std::vector<std::string>{"begin 1,2", "continue 3,4"}));
    EXPECT_EQ(log->back(), "upInside") << "the touch events still go out";

    control->hooks.clear();
    control->beginAnswer = false;
    control->touchBegan({1, 1});
    control->touchMoved({2, 2});
    control->touchEnded({2, 2});
    // Refusing at the start leaves neither continue nor end for this touch.
    EXPECT_EQ(control->hooks, (std::vector<std::string>{"begin 1,1"}));
    control->beginAnswer = true;

    control->hooks.clear();
    control->touchBegan({1, 1});
    control->touchCancelled();
    EXPECT_EQ(control->hooks, (std::vector<std::string>{"begin 1,1", "cancel"}));
}

TEST(ControlTest, StateChangesAreReportedOnlyWhenTheyChange)
{
    auto control = std::make_shared<TrackingControl>();
    control->setSelected(true);
    // Repeats the value already set, so five calls give four reports.
    control->setSelected(true);
    control->setEnabled(false);
    // A disabled control can still be highlighted by code; the state is a set of bits, and both
    // show in the third report.
    control->setHighlighted(true);
    control->setEnabled(true);
    EXPECT_EQ(control->states, (std::vector<unsigned>{
                                   ControlStateSelected,
                                   ControlStateSelected | ControlStateDisabled,
                                   ControlStateSelected | ControlStateDisabled | ControlStateHighlighted,
                                   ControlStateSelected | ControlStateHighlighted,
                               }));
}

TEST(ControlTest, AnOverriddenSendCanDropActionsTheTouchesSend)
{
    auto control = std::make_shared<TrackingControl>(Rect(0, 0, 100, 40));
    auto log = recordEvents(*control);
    control->dropTouchDown = true;
    control->touchBegan({1, 1});
    control->touchEnded({1, 1});
    EXPECT_EQ(*log, (std::vector<std::string>{"upInside"}));
}

TEST(ControlTest, TouchesDoNotGoThroughTheControlsOwnSending)
{
    auto control = std::make_shared<TrackingControl>(Rect(0, 0, 100, 40));
    auto log = recordEvents(*control);
    // The touches reach sendAction without passing through sendActionsForControlEvents, so
    // sending_ is false and their actions are dropped. The explicit ValueChanged below does pass
    // through it.
    control->onlyOwnSends = true;
    control->touchBegan({1, 1});
    control->touchEnded({1, 1});
    EXPECT_TRUE(log->empty());
    control->sendActionsForControlEvents(ValueChanged);
    EXPECT_EQ(*log, (std::vector<std::string>{"valueChanged"}));
}

TEST(ControlTest, DescribeShowsTheStatesThatAreOn)
{
    auto control = std::make_shared<Control>();
    control->setSelected(true);
    control->setEnabled(false);
    std::vector<std::string> properties;
    control->describe(properties);
    EXPECT_EQ(properties, (std::vector<std::string>{"selected", "disabled"}));
}

TEST(ControlTest, AFingerTracksAcrossAControlFromWhereItWentDown)
{
    auto root = std::make_shared<View>(Rect(0, 0, 300, 300));
    auto control = std::make_shared<TrackingControl>(Rect(50, 50, 100, 40));
    root->addSubview(control);
    auto log = recordEvents(*control);
    // The control's corner at 50,50 is subtracted from each root point: 60,60 becomes 10,10 and
    // 200,62 becomes 150,12. The control keeps receiving the finger after it leaves the bounds,
    // and the lift happens at the last point.
    EXPECT_EQ(finger::track(*root, {60, 60}, {{80, 62}, {200, 62}}), control);
    EXPECT_EQ(control->hooks, (std::vector<std::string>{"begin 10,10", "continue 30,12", "continue 150,12", "end 150,12"}));
    EXPECT_EQ(log->front(), "down");
    EXPECT_EQ(log->back(), "upOutside");
    // This finger lands on the root outside the control, so there is no control to return.
    EXPECT_FALSE(finger::track(*root, {10, 10}, {{20, 20}}));
}

} // namespace
