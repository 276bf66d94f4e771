#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class TextField;
class TextView;

// The user's finger and keyboard, for tests and qxapp's driver, plus the finders they use.
namespace finger {

// Taps the centre of the view as the user would: the point goes through hit-testing of the
// window (or of the tree's root when the view is in no window), so a covered, hidden or clipped
// view does not get it; whatever is hit does. The touch goes to the nearest control at or above
// the hit view (touchBegan + touchEnded, which a disabled control ignores); with no control, the
// first recogniser at or above the hit view that takes a tap gets it. Returns the view that took
// the touch (the control, the recogniser's view, or else the bare hit view), null when nothing
// was hit.
std::shared_ptr<View> tap(View& view);
// A tap at a point in the coordinates of the root given (a window: window coordinates).
std::shared_ptr<View> tapAt(View& root, Point point);

// Typing goes to the field once it is the first responder: it is focused first (a field whose
// delegate refuses to begin editing takes nothing, and false is returned), then the text is
// typed one composed character at a time, as a user types, so each character meets the
// delegate's should-change on its own; "\n" in a text field is the return key.
bool type(TextField& field, const std::string& text);
bool type(TextView& view, const std::string& text);
// The whole text offered at once, as a paste.
bool paste(TextField& field, const std::string& text);
bool paste(TextView& view, const std::string& text);
bool pressReturn(TextField& field);
bool deleteBackward(TextField& field, int count = 1);
bool deleteBackward(TextView& view, int count = 1);

// What a reader sees of a view as text: a label's text, a button's current title, a text
// field's text (or its placeholder while empty), a text view's text. Empty for other views.
std::string textOf(const View& view);

enum class Search { All, VisibleOnly };
// Depth first in subview order, the root included. VisibleOnly skips hidden or transparent
// subtrees.
std::shared_ptr<View> findViewWithText(View& root, const std::string& text, Search search = Search::All);
std::vector<std::shared_ptr<View>> findViewsWithText(View& root, const std::string& text, Search search = Search::All);
std::shared_ptr<View> findViewWithTag(View& root, int tag);

template <class T>
std::vector<std::shared_ptr<T>> findViewsOfType(View& root)
{
    std::vector<std::shared_ptr<T>> found;
    auto visit = [&](auto& self, const std::shared_ptr<View>& view) -> void {
        if (auto typed = std::dynamic_pointer_cast<T>(view))
            found.push_back(typed);
        for (auto& child : view->subviews())
            self(self, child);
    };
    visit(visit, root.shared_from_this());
    return found;
}

} // namespace finger
} // namespace platform
