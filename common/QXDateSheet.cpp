#include "common/QXDateSheet.h"

#include "common/QXData.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kBarHeight = 40;

} // namespace

QXDateSheet::QXDateSheet(platform::Rect frame) : platform::View(frame) {}

void QXDateSheet::buildSheet()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    sheet_ = std::make_shared<platform::View>(platform::Rect(0, screen.height() - kHeight, W, kHeight));
    sheet_->setBackgroundColor(platform::Color::whiteColor());
    addSubview(sheet_);
    addLine(0);
    addLine(kBarHeight);

    datePicker_ = std::make_shared<platform::DatePicker>(platform::Rect(0, 0, W, 200));
    datePicker_->setCenter({W / 2, 145});
    datePicker_->setDatePickerMode(platform::DatePickerMode::Date);
    if (auto birthday = platform::DateFormatter("yyyy-MM-dd").parse("1990-01-01"))
        datePicker_->setDate(*birthday, true);
    sheet_->addSubview(datePicker_);

    addBarButton(0, "取消", "555555", "", &QXDateSheet::but1);
    addBarButton(W - 60, "确定", "24C3BE", "198985", &QXDateSheet::but2);
}

void QXDateSheet::addLine(double y)
{
    auto line = std::make_shared<platform::View>(platform::Rect(0, y, sheet_->frame().width(), 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    sheet_->addSubview(line);
}

void QXDateSheet::addBarButton(double x, const std::string& title, const std::string& color,
                               const std::string& pressedColor, void (QXDateSheet::*action)())
{
    auto button = std::make_shared<platform::Button>(platform::Rect(x, 0, 60, kBarHeight));
    button->setTitle(title);
    button->setTitleColor(QXData::readStr(color), platform::ControlStateNormal);
    button->setTitleColor(pressedColor.empty() ? QXData::readStr(color).withAlpha(0.5) : QXData::readStr(pressedColor),
                          platform::ControlStateHighlighted);
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    button->addTarget(this, [weakSelf, action](platform::Control&) {
        if (auto self = std::static_pointer_cast<QXDateSheet>(weakSelf.lock()))
            ((*self).*action)();
    }, platform::TouchUpInside);
    sheet_->addSubview(button);
}

std::string QXDateSheet::pickedDate() const
{
    return datePicker_ ? platform::DateFormatter("yyyy-MM-dd").format(datePicker_->date()) : std::string();
}
