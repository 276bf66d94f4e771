/*
 * Shows one centred number field and hands the number typed there to a delegate. viewDidLoad
 * builds the field; the confirm button comes back through onClick to confirm, which reads the
 * text, refuses anything below 1, tells the delegate and then pops the screen.
 */
#include "course/offline/QXEditNumberViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/foundation/Json.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void QXEditNumberViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("输入最大人数");
    addNavRightButton("确定", kConfirmTag);
    tieUI();
}

void QXEditNumberViewController::tieUI()
{
    const double width = platform::Screen::main().bounds().width() - 20;
    auto box = QXMakeView::box(platform::Rect(10, 80, width, 40));
    view()->addSubview(box);
    // Placed in the box's own coordinates: on a 320-point screen the box is 300 wide and the field
    // 280, 10 points in from either side.
    numField_ = std::make_shared<platform::TextField>(platform::Rect(10, 0, width - 20, 40));
    numField_->setFont(platform::Font::systemFont(15));
    numField_->setTextColor(QXData::readStr("444444"));
    numField_->setTextAlignment(platform::TextAlignment::Center);
    numField_->setPlaceholder("请输入最大人数限制");
    numField_->setKeyboardType(platform::KeyboardType::NumberPad);
    box->addSubview(numField_);
}

void QXEditNumberViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kConfirmTag: confirm(); break;
    default: break;
    }
}

void QXEditNumberViewController::confirm()
{
    numField_->resignFirstResponder();
    // The leading whole number, as a decimal prefix reads ("12ab" is 12, "3.9" is 3), held in
    // 32 bits: a longer one reads as the largest.
    const int number = platform::intValue(std::string_view(numField_->text()));
    // A refused number leaves the screen open with its text in place, ready to be corrected.
    if (number <= 0) {
        platform::Toast::show("请输入正确的人数限制！", view().get());
        return;
    }
    // Held weakly, so the delegate may be gone by now; the screen still pops. The number is
    // reported before the pop.
    if (auto delegate = delegate_.lock())
        delegate->getNumber(number);
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}
