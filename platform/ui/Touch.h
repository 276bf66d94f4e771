#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class Control;
class GestureRecognizer;
class PickerView;
class ScrollView;
class TableView;
class Timer;
class View;

// One finger on the screen over time, as the desktop window's pointer plays it: it goes down,
// moves and lifts (or the system takes it away), and what it touches hears each step as on the
// device. It reaches what a test's finger reaches (the front view that hit-testing finds) and
// routes as the finger does (TouchRouting):
// - down: a gliding scroll view under it stops (and the touch taps nothing); the control under
//   it starts tracking at once (highlighted) unless recognisers sit on the way to it; a long
//   press recogniser begins once the finger has rested its minimum duration;
// - moving past a small slop: the pan recognisers under it may begin, else the innermost picker
//   turns (up and down), a table row swiped to the left shows its delete button, or the
//   innermost scroll view that scrolls that way is dragged (past an end it pulls back); any of
//   these takes the touch from the control (touch cancel). Otherwise the control keeps tracking
//   it (drag inside and outside);
// - up: a pan ends, a dragged scroll view glides on with the finger's speed (ScrollView::
//   releaseDrag), a quick stroke is offered to the swipe recognisers of its direction, and a
//   finger that never left its spot taps as finger::tapAt does (a text input takes the
//   keyboard, the control gets touch up inside, else the tap recognisers and the table's row).
//   Two taps in quick succession on the same view reach the double-tap recognisers; single-tap
//   recognisers that wait for them fire once no second tap came.
// Times come from the main loop's clock, so tests move the touch with the manual clock.
class Touch : public std::enable_shared_from_this<Touch> {
public:
    // Points a finger may wander before a tap becomes a drag, and a long press fails.
    static constexpr double kSlop = 10;
    // A second tap this soon after the first makes a double tap.
    static constexpr double kDoubleTapSeconds = 0.3;
    // A stroke at least this long, lifted this soon, is a swipe.
    static constexpr double kSwipeDistance = 50;
    static constexpr double kSwipeSeconds = 0.5;
    // Leftward travel on a row that shows its delete button.
    static constexpr double kRowSwipeDistance = 30;

    // The finger goes down at a point of the root (a window: window coordinates). Null when
    // nothing there takes touches.
    static std::shared_ptr<Touch> begin(View& root, Point point);
    ~Touch();

    void move(Point point);
    void end(Point point);
    // The system takes the touch away: whatever took it is cancelled.
    void cancel();

private:
    enum class Role { Resting, Wandered, LongPress, Pan, Scroll, RowSwipe, Picker, Over };
    using Recognizers = std::vector<std::shared_ptr<GestureRecognizer>>;

    Touch() = default;
    Point inWindow(Point point) const;
    Point translation() const;
    void record(Point windowPoint);
    Point velocity() const;
    void pressIsDue();
    bool startDrag();
    bool startPicker(const std::shared_ptr<PickerView>& picker);
    bool startRowSwipe(const std::shared_ptr<TableView>& table);
    bool startScroll(const std::shared_ptr<ScrollView>& scrollView, bool horizontal);
    Point dragOffset() const;
    int pickerRow() const;
    void takeFromControl();
    void endControl(Point windowPoint, bool cancelled);
    void tap();
    void swipeIfQuick(Point windowPoint);
    void stopPressTimer();

    std::weak_ptr<View> root_;
    std::shared_ptr<View> hit_;
    Point start_;
    double startTime_ = 0;
    Point last_;
    // Recent positions with their times, for the speed at the lift.
    std::deque<std::pair<double, Point>> samples_;
    Role role_ = Role::Resting;
    bool stoppedGlide_ = false;

    std::shared_ptr<View> input_;
    std::shared_ptr<Control> control_;
    bool controlTracking_ = false;

    std::shared_ptr<Timer> pressTimer_;
    Recognizers started_;
    std::shared_ptr<ScrollView> scrollView_;
    Point scrollStart_;
    std::shared_ptr<TableView> table_;
    IndexPath row_;
    bool rowRevealed_ = false;
    std::shared_ptr<PickerView> picker_;
    int component_ = 0;
    int pickerStartRow_ = 0;
};

} // namespace platform
