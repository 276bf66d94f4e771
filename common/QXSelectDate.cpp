#include "common/QXSelectDate.h"

#include "common/QXSheetSlot.h"
#include "platform/ui/Screen.h"

namespace {

QXSheetSlot dateSlot;

} // namespace

QXSelectDate::QXSelectDate(platform::Rect frame) : QXDateSheet(frame) {}

std::shared_ptr<QXSelectDate> QXSelectDate::share()
{
    auto sheet = std::make_shared<QXSelectDate>(platform::Screen::main().bounds());
    dateSlot.open(sheet);
    return sheet;
}

std::shared_ptr<QXSelectDate> QXSelectDate::current() { return dateSlot.current<QXSelectDate>(); }

void QXSelectDate::addVto(std::weak_ptr<QXSelectDateDelegate> delegate)
{
    delegate_ = std::move(delegate);
    buildSheet();
}

void QXSelectDate::but1() { dateSlot.close(); }

void QXSelectDate::but2()
{
    // A sheet confirmed before has no wheel left to read, and an empty date would wipe the field.
    if (datePicker()) {
        const std::string date = pickedText();
        if (auto delegate = delegate_.lock(); delegate && delegate->respondsToSelectDate())
            delegate->selectDate(date);
    }
    dropPicker();
    dateSlot.close();
}
