/*
 * Shows two picture buttons, one above the other, and stores the tapped one as the sex. tieUI()
 * places both through tieFigure(), whose tag argument is what onClick() later decides on; the
 * choice is set on this step first, because pushNext() copies it to the age step.
 */
#include "course/plan/QXChooseSexViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "course/plan/QXChooseAgeViewController.h"
#include "platform/ui/Screen.h"

void QXChooseSexViewController::viewDidLoad()
{
    QXPlanScreen::viewDidLoad();
    setTitle("性别");
    tieUI();
}

void QXChooseSexViewController::tieUI()
{
    view()->setBackgroundColor(platform::Color::whiteColor());
    const double H = platform::Screen::main().bounds().height();
    // The upper picture and its word end at H / 2 - 15, the lower picture starts at H / 2 + 10.
    tieFigure(H / 2 - 140, 10, "47_female_380x380", "女");
    tieFigure(H / 2 + 10, 11, "48_male_380x380", "男");
}

void QXChooseSexViewController::tieFigure(double y, int tag, const std::string& image, const std::string& word)
{
    const double x = (platform::Screen::main().bounds().width() - 100) / 2;
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setFrame(platform::Rect(x, y, 100, 100));
    button->setBackgroundImage(platform::Image::named(image + "_off"));
    button->setBackgroundImage(platform::Image::named(image + "_on"), platform::ControlStateHighlighted);
    button->setTag(tag);
    button->addTarget(this, onClickAction(), platform::TouchUpInside);
    view()->addSubview(button);

    auto label = QXMakeView::label(platform::Rect(x, y + 105, 100, 20), 15, QXData::readStr("444444"),
                                   platform::TextAlignment::Center);
    label->setText(word);
    view()->addSubview(label);
}

void QXChooseSexViewController::onClick(platform::Button& sender)
{
    // Tag 11 must be caught here: passed on to QXPlanScreen::onClick() it would share the app
    // instead of choosing the man.
    if (sender.tag() == 10 || sender.tag() == 11) {
        setIsNan(sender.tag() == 11);
        pushNext(std::make_shared<QXChooseAgeViewController>());
        return;
    }
    QXPlanScreen::onClick(sender);
}
