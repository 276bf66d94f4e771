/*
 * Shows the cover picture and starts the questionnaire. The start button's tag is handled in
 * onClick(), other tags go on to the base; the first step receives this screen's answers, which
 * are still the defaults.
 */
#include "course/plan/QXPrivateCustomViewController.h"

#include "common/QXMakeView.h"
#include "course/plan/QXChooseSexViewController.h"
#include "platform/ui/Screen.h"

void QXPrivateCustomViewController::viewDidLoad()
{
    QXPlanScreen::viewDidLoad();
    setTitle("私人定制");
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    const double H = screen.height();
    view()->addSubview(QXMakeView::image(platform::Rect(0, 64, W, H - 64), "personalize_cover"));

    auto start = platform::Button::buttonWithType(platform::ButtonType::Custom);
    // Leaves 136.25 - 96.25 = 40 points to the right of the button and 67.45 - 37.45 = 30 below
    // it.
    start->setFrame(platform::Rect(W - 136.25, H - 67.45, 96.25, 37.45));
    start->setBackgroundImage(platform::Image::named("46_start"));
    start->setTag(2);
    start->addTarget(this, onClickAction(), platform::TouchUpInside);
    view()->addSubview(start);
}

void QXPrivateCustomViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 2)
        pushNext(std::make_shared<QXChooseSexViewController>());
    else
        QXPlanScreen::onClick(sender);
}
