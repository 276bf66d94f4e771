/*
 * Builds a sheet of tappable weekday rows and hands the ticked days back as one text. A caller
 * takes a sheet from share(), which puts it in the file's slot, then fills it with
 * addVtoTominWeek(). Taps flip entries of ticked_, the state that the tick images mirror and that
 * but2() joins for the delegate. Both buttons close through the slot, not through the sheet
 * itself.
 */
#include "course/offline/QXWeekChoose.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXSheetParts.h"
#include "common/QXSheetSlot.h"
#include "course/offline/QXDayWeekTime.h"
#include "platform/ui/Screen.h"

namespace {

QXSheetSlot weekSlot;

constexpr double kWeekTitleHeight = 30;
// Seven rows of 40 starting at 35 end at 315, ten points above the buttons at 370 - 45 = 325. A
// change to the start or the row height has to keep the rows clear of them.
constexpr double kFirstRow = 35;
constexpr double kWeekRowHeight = 40;
constexpr double kButtonsFromBottom = 45;

} // namespace

QXWeekChoose::QXWeekChoose(platform::Rect frame) : platform::View(frame) {}

std::shared_ptr<QXWeekChoose> QXWeekChoose::share()
{
    auto sheet = std::make_shared<QXWeekChoose>(platform::Screen::main().bounds());
    weekSlot.open(sheet);
    return sheet;
}

std::shared_ptr<QXWeekChoose> QXWeekChoose::current() { return weekSlot.current<QXWeekChoose>(); }

void QXWeekChoose::addVtoTominWeek(std::weak_ptr<QXWeekChooseDelegate> delegate, const std::string& minWeek)
{
    delegate_ = std::move(delegate);
    // Split before the rows are built, because addRow() reads ticked_ to decide which tick images
    // start hidden.
    ticked_ = QXDayWeekTime::splitWeek(minWeek);

    sheet_ = QXSheetParts::panel(*this, kHeight);
    QXSheetParts::hairline(*sheet_, 0);
    QXSheetParts::hairline(*sheet_, kWeekTitleHeight);
    QXSheetParts::title(*sheet_, "选择周期");
    for (size_t day = 0; day < ticked_.size(); ++day)
        addRow(day);

    const double W = sheet_->frame().width();
    sheet_->addSubview(QXSheetParts::cancelButton({0, kHeight - kButtonsFromBottom},
                                                  QXSheetParts::action<QXWeekChoose>(*this, &QXWeekChoose::but1)));
    sheet_->addSubview(QXSheetParts::confirmButton({W - 60, kHeight - kButtonsFromBottom},
                                                   QXSheetParts::action<QXWeekChoose>(*this, &QXWeekChoose::but2)));
}

void QXWeekChoose::addRow(size_t day)
{
    const double W = sheet_->frame().width();
    auto row = std::make_shared<platform::Button>(platform::Rect(0, kFirstRow + kWeekRowHeight * day, W, kWeekRowHeight));
    row->setTag(kFirstRowTag + static_cast<int>(day));
    row->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)), platform::ControlStateHighlighted);
    // The sheet holds the row and the row holds its handler, so a strong pointer here would form a
    // cycle. The weak one is filled only if a shared_ptr already owns the sheet, as with one from
    // share().
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    row->addTarget(this, [weakSelf](platform::Control& sender) {
        if (auto self = std::static_pointer_cast<QXWeekChoose>(weakSelf.lock()))
            self->onBut(static_cast<platform::Button&>(sender));
    }, platform::TouchUpInside);
    sheet_->addSubview(row);

    auto name = QXMakeView::label(platform::Rect(12, 0, 100, kWeekRowHeight), 15, QXData::readStr("555555"));
    name->setText(QXDayWeekTime::weekdayNames()[day]);
    row->addSubview(name);
    ticks_[day] = QXMakeView::image(platform::Rect(W - 12 - 26, (kWeekRowHeight - 20) / 2, 26, 20), "choose_img");
    ticks_[day]->setHidden(!ticked_[day]);
    row->addSubview(ticks_[day]);
    QXSheetParts::hairline(*row, kWeekRowHeight - 0.5);
}

void QXWeekChoose::onBut(platform::Button& sender)
{
    // Tags 10 to 16 give days 0 to 6; any other tag is dropped before it can index the arrays.
    const int day = sender.tag() - kFirstRowTag;
    if (day < 0 || day >= static_cast<int>(ticked_.size()))
        return;
    ticked_[day] = !ticked_[day];
    ticks_[day]->setHidden(!ticked_[day]);
}

void QXWeekChoose::but1() { weekSlot.close(); }

void QXWeekChoose::but2()
{
    // Only the sheet on show reports: a second confirm finds it gone.
    if (weekSlot.current<QXWeekChoose>().get() == this) {
        if (auto delegate = delegate_.lock())
            delegate->getWeek(QXDayWeekTime::joinWeek(ticked_));
    }
    weekSlot.close();
}
