#include "common/QXDayChoose.h"

#include "common/QXSheetSlot.h"
#include "platform/ui/Screen.h"

namespace {

QXSheetSlot slot;

} // namespace

QXDayChoose::QXDayChoose(platform::Rect frame) : QXDateSheet(frame) {}

std::shared_ptr<QXDayChoose> QXDayChoose::share()
{
    auto sheet = std::make_shared<QXDayChoose>(platform::Screen::main().bounds());
    slot.open(sheet);
    return sheet;
}

std::shared_ptr<QXDayChoose> QXDayChoose::current() { return slot.current<QXDayChoose>(); }

void QXDayChoose::addVtoIndexTominDay(std::weak_ptr<QXDayChooseDelegate> delegate, std::int32_t index,
                                      const std::string& minDay)
{
    indexNum_ = index;
    delegate_ = std::move(delegate);
    buildSheet();
    // Set after the 1990 preset, so the wheel moves up to the minimum day.
    setMinimum(minDay);
}

void QXDayChoose::but1() { slot.close(); }

void QXDayChoose::but2()
{
    // A sheet confirmed before has no wheel left to read, and an empty date would wipe the field.
    if (datePicker()) {
        const std::string day = pickedText();
        if (auto delegate = delegate_.lock(); delegate && delegate->respondsToGetDayAnd())
            delegate->getDayAnd(day, indexNum_);
    }
    dropPicker();
    slot.close();
}
