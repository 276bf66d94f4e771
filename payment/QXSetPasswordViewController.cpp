/*
 * Builds the page in code when it loads: a white panel of two captioned number fields, then a
 * button below it, with positions worked out from the screen width. Taps arrive in onClick(),
 * which tells buttons apart by tag.
 */
#include "payment/QXSetPasswordViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "payment/QXArrowRow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

void QXSetPasswordViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("找回支付密码");
    const double W = platform::Screen::main().bounds().width();

    auto panel = std::make_shared<platform::View>(platform::Rect(0, 70, W, 88));
    panel->setBackgroundColor(platform::Color::whiteColor());
    view()->addSubview(panel);
    const struct {
        const char* caption;
        const char* placeholder;
        int tag;
    } rows[] = {{"新密码：", "请输入6位支付密码", kNewFieldTag}, {"确认新密码：", "请再次输入6位支付密码", kConfirmFieldTag}};
    // Each row is 44 high, so the two fill the panel's 88. The field starts at 105, where the
    // caption ends (15 + 90), and its width of W - 120 leaves 15 at the right.
    for (int i = 0; i < 2; ++i) {
        const double y = 44.0 * i;
        auto caption = QXMakeView::label(platform::Rect(15, y + 12, 90, 20), 14, QXData::readStr("777777"));
        caption->setText(rows[i].caption);
        panel->addSubview(caption);
        auto field = std::make_shared<platform::TextField>(platform::Rect(105, y + 7, W - 120, 30));
        field->setTag(rows[i].tag);
        field->setPlaceholder(rows[i].placeholder);
        field->setFont(platform::Font::systemFont(14));
        field->setKeyboardType(platform::KeyboardType::NumberPad);
        panel->addSubview(field);
    }
    panel->addSubview(QXArrowRow::line(platform::Rect(0, 0, W, 0.5)));
    // Straddles the border of the rows at 44, from 43.75 to 44.25, and is inset to line up with
    // the captions.
    panel->addSubview(QXArrowRow::line(platform::Rect(15, 43.75, W - 15, 0.5)));
    panel->addSubview(QXArrowRow::line(platform::Rect(0, 87.5, W, 0.5)));

    // The panel ends at 158 (70 + 88), which leaves 30 above the button.
    auto done = std::make_shared<platform::Button>(platform::Rect(15, 188, W - 30, 45));
    done->setTag(kDoneTag);
    done->setTitle("完成");
    done->titleLabel()->setFont(platform::Font::systemFont(19));
    done->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    done->setBackgroundColor(QXData::readStr("BFA067"));
    done->layer().cornerRadius = 4;
    done->setClipsToBounds(true);
    done->addTarget(this, onClickAction(), platform::TouchUpInside);
    view()->addSubview(done);
}

void QXSetPasswordViewController::onClick(platform::Button& sender)
{
    if (sender.tag() != 1)
        return;
    // Does nothing when the page is not inside a navigation controller.
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
