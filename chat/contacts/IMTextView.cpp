/*
 * Swaps the view's text and colour between the placeholder and real content as editing starts and
 * ends. Inside the class, the base's text() is the raw text on screen and the class's own text()
 * is the filtered one, so the two must not be exchanged.
 */
#include "chat/contacts/IMTextView.h"

IMTextView::IMTextView(platform::Rect frame) : platform::TextView(frame) {}

bool IMTextView::isShowingPlaceholder() const
{
    // The colour is compared too, so that a user who types the very words of the placeholder in
    // the content colour still has real text.
    return !placeholder_.empty() && platform::TextView::text() == placeholder_ && textColor() == placeholderColor_;
}

std::string IMTextView::text() const { return isShowingPlaceholder() ? std::string() : platform::TextView::text(); }

void IMTextView::setText(const std::string& text)
{
    if (text.empty())
        return;
    platform::TextView::setTextColor(contentColor_);
    platform::TextView::setText(text);
}

void IMTextView::setTextColor(platform::Color color)
{
    platform::TextView::setTextColor(color);
    contentColor_ = color;
}

void IMTextView::setPlaceholder(const std::string& placeholder)
{
    placeholder_ = placeholder;
    // Shows the new placeholder at once if the view is empty.
    finishEditing();
}

void IMTextView::startEditing()
{
    isEditing_ = true;
    if (isShowingPlaceholder()) {
        platform::TextView::setTextColor(contentColor_);
        platform::TextView::setText("");
    }
}

void IMTextView::finishEditing()
{
    isEditing_ = false;
    // Real content stays and only gets its colour back; an empty view falls through to the
    // placeholder.
    if (!platform::TextView::text().empty() && !isShowingPlaceholder()) {
        platform::TextView::setTextColor(contentColor_);
        return;
    }
    platform::TextView::setTextColor(placeholderColor_);
    platform::TextView::setText(placeholder_);
}

void IMTextView::firstResponderChanged(bool isFirst)
{
    // The view answers its own begin and end of editing before its delegate hears them.
    if (isFirst)
        startEditing();
    else
        finishEditing();
    platform::TextView::firstResponderChanged(isFirst);
}
