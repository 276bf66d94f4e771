/*
 * Builds the free-text box of a form and switches its placeholder on and off. make returns the
 * three views already wired together; textWillChange keeps no state and works on the views it is
 * handed.
 */
#include "common/QXNoteBox.h"

#include "common/QXData.h"
#include "platform/foundation/Text.h"

QXNoteBox QXNoteBox::make(platform::Rect frame, const std::string& placeholder, std::weak_ptr<platform::TextViewDelegate> delegate)
{
    QXNoteBox note;
    note.box = std::make_shared<platform::View>(frame);
    note.box->setBackgroundColor(platform::Color::whiteColor());

    note.placeholder = std::make_shared<platform::Label>(platform::Rect(5, 6, frame.width() - 10, 20));
    note.placeholder->setTextColor(QXData::readStr("999999"));
    note.placeholder->setFont(platform::Font::systemFont(15));
    note.placeholder->setText(placeholder);
    note.box->addSubview(note.placeholder);

    // Added after the placeholder, so it lies on top of it; the clear background lets the
    // placeholder show through.
    note.textView = std::make_shared<platform::TextView>(platform::Rect(0, 0, frame.width(), frame.height()));
    note.textView->setBackgroundColor(platform::Color::clear());
    note.textView->setFont(platform::Font::boldSystemFont(15));
    note.textView->setTextColor(QXData::readStr("555555"));
    note.textView->setDelegate(std::move(delegate));
    note.box->addSubview(note.textView);
    return note;
}

void QXNoteBox::textWillChange(platform::Label& placeholder, const platform::TextView& textView, const std::string& replacement)
{
    // Judged by the text the view holds at the call: a deletion at "a" (length 1) shows the
    // placeholder, at "ab" (length 2) keeps it hidden.
    if (replacement.empty())
        placeholder.setHidden(platform::utf16Length(textView.text()) > 1);
    else
        placeholder.setHidden(true);
}
