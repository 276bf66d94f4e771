/*
 * Shows a sheet of options and reports the one tapped. share() makes the shade and puts it in the
 * slot, then addTitleAndToIndex fills it with rows and a cancel button. A tapped row runs through
 * onClick, which tells the delegate and then closes the sheet by way of cancel.
 */
#include "common/QXChoose.h"

#include "common/QXData.h"
#include "common/QXSheetParts.h"
#include "common/QXSheetSlot.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

QXSheetSlot slot;

constexpr double kRowHeight = 44;

} // namespace

QXChoose::QXChoose(platform::Rect frame) : platform::View(frame) {}

std::shared_ptr<QXChoose> QXChoose::share()
{
    auto choose = std::make_shared<QXChoose>(platform::Screen::main().bounds());
    slot.open(choose);
    return choose;
}

std::shared_ptr<QXChoose> QXChoose::current() { return slot.current<QXChoose>(); }

void QXChoose::addTitleAndToIndex(const std::vector<std::string>& titles, std::weak_ptr<QXChooseDelegate> delegate,
                                  std::int64_t index)
{
    delegate_ = std::move(delegate);
    // The index is narrowed to int here, so it has to fit one.
    setTag(static_cast<int>(index));

    // The panel must exist before any line, row or button is added, as they all go into sheet_.
    // Two options make it 2 * 44 + 80 = 168 high; the cancel button then starts at 105.5 and ends
    // at 150.5, with 17.5 points left below it.
    sheet_ = QXSheetParts::panel(*this, titles.size() * kRowHeight + 80);
    addLine(0);
    for (size_t i = 0; i < titles.size(); ++i)
        addOption(static_cast<int>(i), titles[i]);
    addCancel(titles.size() * kRowHeight + 17.5);
}

void QXChoose::addLine(double y) { QXSheetParts::hairline(*sheet_, y); }

void QXChoose::addOption(int index, const std::string& title)
{
    const double W = sheet_->frame().width();
    auto option = std::make_shared<platform::Button>(platform::Rect(0, index * kRowHeight, W, kRowHeight));
    option->setTag(index + 1);
    option->setTitle(title);
    option->setTitleColor(QXData::readStr("737373"), platform::ControlStateNormal);
    option->setTitleColor(QXData::readStr("737373").withAlpha(0.5), platform::ControlStateHighlighted);
    option->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)),
                               platform::ControlStateHighlighted);
    // The button belongs to the sheet, so a strong pointer here would form a cycle and keep the
    // sheet alive after closing.
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    option->addTarget(this, [weakSelf](platform::Control& sender) {
        if (auto self = std::static_pointer_cast<QXChoose>(weakSelf.lock()))
            self->onClick(static_cast<platform::Button&>(sender));
    }, platform::TouchUpInside);
    sheet_->addSubview(option);
    // Drawn after the row's button so that it stays visible on top, in the last half point of the
    // row: 43.5 for row 0, 87.5 for row 1.
    addLine(index * kRowHeight + 43.5);
}

void QXChoose::addCancel(double y)
{
    // Calls cancel directly, bypassing onClick, so the delegate hears nothing when the user backs
    // out.
    auto cancelButton = QXSheetParts::wideButton(platform::Rect(20, y, sheet_->frame().width() - 40, 45), "取消",
                                                 QXSheetParts::action<QXChoose>(*this, &QXChoose::cancel));
    cancelButton->setTag(kCancelTag);
    sheet_->addSubview(cancelButton);
}

void QXChoose::onClick(platform::Button& sender)
{
    // The screen underneath may have gone while the sheet was up; then no one is told.
    if (auto delegate = delegate_.lock(); delegate && delegate->respondsToOnClickTagOnChoose())
        delegate->onClickTagOnChoose(sender.tag(), *this);
    // Closing comes last, so the delegate can still read this sheet's tag during its call. The
    // sheet closes whether or not a delegate answered.
    cancel();
}

void QXChoose::cancel() { slot.close(); }
