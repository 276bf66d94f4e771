#include "course/offline/QXTimeChoose.h"

#include "common/QXSheetSlot.h"
#include "platform/ui/Screen.h"

namespace {

QXSheetSlot timeSlot;

} // namespace

QXTimeChoose::QXTimeChoose(platform::Rect frame) : QXDateSheet(frame) {}

std::shared_ptr<QXTimeChoose> QXTimeChoose::share()
{
    auto sheet = std::make_shared<QXTimeChoose>(platform::Screen::main().bounds());
    timeSlot.open(sheet);
    return sheet;
}

std::shared_ptr<QXTimeChoose> QXTimeChoose::current() { return timeSlot.current<QXTimeChoose>(); }

void QXTimeChoose::addVtoIndexTominDay(std::weak_ptr<QXTimeChooseDelegate> delegate, std::int32_t index,
                                       const std::string& minDay)
{
    indexNum_ = index;
    delegate_ = std::move(delegate);
    buildSheet(platform::DatePickerMode::Time);
    // Set after the 00:30 preset, so a later minimum moves the wheel up to it.
    setMinimum(minDay);
}

void QXTimeChoose::but1() { timeSlot.close(); }

void QXTimeChoose::but2()
{
    // A sheet confirmed before has no wheel left to read.
    if (datePicker()) {
        const std::string time = pickedText();
        if (auto delegate = delegate_.lock())
            delegate->getTimeAnd(time, indexNum_);
    }
    dropPicker();
    timeSlot.close();
}
