#include "platform/ui/Finger.h"

#include "platform/ui/Button.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace platform::finger {

namespace {

View& rootOf(View& view)
{
    View* root = &view;
    while (auto parent = root->superview())
        root = parent.get();
    return *root;
}

template <class Input>
bool focus(Input& input)
{
    return input.isFirstResponder() || input.becomeFirstResponder();
}

bool isShown(const View& view)
{
    return !view.isHidden() && view.alpha() >= 0.01;
}

void collectWithText(const std::shared_ptr<View>& view, const std::string& text, Search search,
                     std::vector<std::shared_ptr<View>>& found, bool firstOnly)
{
    if (search == Search::VisibleOnly && !isShown(*view))
        return;
    if (firstOnly && !found.empty())
        return;
    if (textOf(*view) == text)
        found.push_back(view);
    for (auto& child : view->subviews())
        collectWithText(child, text, search, found, firstOnly);
}

} // namespace

std::shared_ptr<View> tap(View& view)
{
    const Rect b = view.bounds();
    View& root = rootOf(view);
    // Into the root's own bounds coordinates, where hit-testing starts.
    const Point inRoot = root.convertPointFromView(view.convertPointToView({b.midX(), b.midY()}, nullptr), nullptr);
    return tapAt(root, inRoot);
}

std::shared_ptr<View> tapAt(View& root, Point point)
{
    auto hit = root.hitTest(point);
    if (!hit)
        return nullptr;
    const Point inWindow = root.convertPointToView(point, nullptr);
    for (auto v = hit; v; v = v->superview()) {
        if (auto control = std::dynamic_pointer_cast<Control>(v)) {
            const Point local = control->convertPointFromView(inWindow, nullptr);
            control->touchBegan(local);
            control->touchEnded(local);
            return control;
        }
    }
    // No control: the gesture recognisers on the way up, innermost first.
    for (auto v = hit; v; v = v->superview()) {
        auto recognizers = v->gestureRecognizers();
        for (auto& recognizer : recognizers) {
            if (recognizer->offerTap(inWindow, *hit))
                return v;
        }
    }
    return hit;
}

bool type(TextField& field, const std::string& text)
{
    if (!focus(field))
        return false;
    for (auto character : composed::split(text))
        field.insertText(std::string(character));
    return true;
}

bool type(TextView& view, const std::string& text)
{
    if (!focus(view))
        return false;
    for (auto character : composed::split(text))
        view.insertText(std::string(character));
    return true;
}

bool paste(TextField& field, const std::string& text)
{
    if (!focus(field))
        return false;
    field.insertText(text);
    return true;
}

bool paste(TextView& view, const std::string& text)
{
    if (!focus(view))
        return false;
    view.insertText(text);
    return true;
}

bool pressReturn(TextField& field)
{
    if (!focus(field))
        return false;
    field.insertText("\n");
    return true;
}

bool deleteBackward(TextField& field, int count)
{
    if (!focus(field))
        return false;
    for (int i = 0; i < count; ++i)
        field.deleteBackward();
    return true;
}

bool deleteBackward(TextView& view, int count)
{
    if (!focus(view))
        return false;
    for (int i = 0; i < count; ++i)
        view.deleteBackward();
    return true;
}

std::string textOf(const View& view)
{
    if (auto* label = dynamic_cast<const Label*>(&view))
        return label->text();
    if (auto* button = dynamic_cast<const Button*>(&view))
        return button->currentTitle();
    if (auto* field = dynamic_cast<const TextField*>(&view))
        return field->text().empty() ? field->placeholder() : field->text();
    if (auto* textView = dynamic_cast<const TextView*>(&view))
        return textView->text();
    return {};
}

std::shared_ptr<View> findViewWithText(View& root, const std::string& text, Search search)
{
    std::vector<std::shared_ptr<View>> found;
    collectWithText(root.shared_from_this(), text, search, found, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<View>> findViewsWithText(View& root, const std::string& text, Search search)
{
    std::vector<std::shared_ptr<View>> found;
    collectWithText(root.shared_from_this(), text, search, found, false);
    return found;
}

std::shared_ptr<View> findViewWithTag(View& root, int tag)
{
    return root.viewWithTag(tag);
}

} // namespace platform::finger
