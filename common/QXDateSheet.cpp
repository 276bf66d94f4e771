/*
 * Builds the bottom sheet with its button bar and wheel, and converts between the wheel's date and
 * text. The mode kept by buildSheet picks one format for both directions, so a picked text can
 * serve as another sheet's minimum. Call buildSheet before setMinimum, which does nothing without
 * a wheel, and pickedText before dropPicker, after which it gives an empty text.
 */
#include "common/QXDateSheet.h"

#include "common/QXSheetParts.h"
#include "platform/foundation/DateFormatter.h"

namespace {

constexpr double kBarHeight = 40;

} // namespace

QXDateSheet::QXDateSheet(platform::Rect frame) : platform::View(frame) {}

void QXDateSheet::buildSheet(platform::DatePickerMode mode)
{
    // Stored before wheelDate runs below, since pattern reads it: a time sheet still in the
    // default date mode would try "00:30" against "yyyy-MM-dd".
    mode_ = mode;
    sheet_ = QXSheetParts::panel(*this, kHeight);
    const double W = sheet_->frame().width();
    QXSheetParts::hairline(*sheet_, 0);
    QXSheetParts::hairline(*sheet_, kBarHeight);

    datePicker_ = std::make_shared<platform::DatePicker>(platform::Rect(0, 0, W, 200));
    datePicker_->setCenter({W / 2, 145});
    datePicker_->setDatePickerMode(mode);
    if (auto preset = wheelDate(mode == platform::DatePickerMode::Time ? "00:30" : "1990-01-01"))
        datePicker_->setDate(*preset, true);
    sheet_->addSubview(datePicker_);

    sheet_->addSubview(QXSheetParts::cancelButton({0, 0}, QXSheetParts::action<QXDateSheet>(*this, &QXDateSheet::but1)));
    sheet_->addSubview(QXSheetParts::confirmButton({W - 60, 0}, QXSheetParts::action<QXDateSheet>(*this, &QXDateSheet::but2)));
}

std::string QXDateSheet::pattern() const { return mode_ == platform::DatePickerMode::Time ? "HH:mm" : "yyyy-MM-dd"; }

std::string QXDateSheet::pickedText() const
{
    return datePicker_ ? platform::DateFormatter(pattern()).format(datePicker_->date()) : std::string();
}

std::optional<double> QXDateSheet::wheelDate(const std::string& text) const
{
    return platform::DateFormatter(pattern()).parse(text);
}

void QXDateSheet::setMinimum(const std::string& text)
{
    if (auto minimum = wheelDate(text); minimum && datePicker_)
        datePicker_->setMinimumDate(*minimum);
}
