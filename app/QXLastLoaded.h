#pragma once

#include <memory>

// The screen of a kind whose view loaded last, for the class operation share of screens that
// others return to. The slot only observes: a screen that has been left behind and dropped is gone.
template <class Screen>
class QXLastLoaded {
public:
    static std::shared_ptr<Screen> get() { return slot().lock(); }
    static void set(const std::shared_ptr<Screen>& screen) { slot() = screen; }

private:
    static std::weak_ptr<Screen>& slot()
    {
        static std::weak_ptr<Screen> last;
        return last;
    }
};
