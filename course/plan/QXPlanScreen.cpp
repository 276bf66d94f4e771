/*
 * Provides what the plan's steps share: carrying the answers forward, the common buttons and a
 * plain scroll view. The buttons report to onClick() by tag; a step overrides it for its own tags
 * and passes the others on to the version here.
 */
#include "course/plan/QXPlanScreen.h"

#include "common/QXData.h"
#include "common/QXShare.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

// Tag 10, the next button, has no effect here, so a step that adds one must handle it in its own
// override.
void QXPlanScreen::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
    else if (sender.tag() == 11)
        QXShare::shareApp();
}

// The values are set before the push because steps read them while building their views, as the
// summary does. An answer added to this class must be copied here too, or it is lost at the next
// step.
void QXPlanScreen::pushNext(const std::shared_ptr<QXPlanScreen>& next)
{
    next->setIsNan(isNan_);
    next->setAge(age_);
    next->setHeight(height_);
    next->setWeight(weight_);
    next->setInterests(interests_);
    next->setInteresId(interesId_);
    next->setIsWs(isWs_);
    next->setAnswers(answers_);
    if (auto navigation = navigationController())
        navigation->pushViewController(next, true);
}

std::shared_ptr<platform::Button> QXPlanScreen::addNextButton(const std::string& title)
{
    const platform::Rect screen = platform::Screen::main().bounds();
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setFrame(platform::Rect(0, screen.height() - 49, screen.width(), 49));
    button->setTitle(title);
    button->titleLabel()->setFont(platform::Font::systemFont(14));
    button->setTitleColor(platform::Color::whiteColor());
    button->setTitleColor(platform::Color::white(0, 0.5), platform::ControlStateHighlighted);
    button->setBackgroundImage(QXData::colorImage(QXData::readStr("24C3BE")));
    button->setTag(10);
    button->addTarget(this, onClickAction(), platform::TouchUpInside);
    view()->addSubview(button);
    return button;
}

// Callers run this after QXPlanScreen::viewDidLoad() and leave tag 11 to the base onClick().
void QXPlanScreen::addShareButton()
{
    const double W = platform::Screen::main().bounds().width();
    auto share = platform::Button::buttonWithType(platform::ButtonType::Custom);
    share->setFrame(platform::Rect(W - 44, 20, 44, 44));
    share->setImage(platform::Image::named("10_topnavi_share_170x170_off"));
    share->setTag(11);
    share->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView()->addSubview(share);
}

std::shared_ptr<platform::ScrollView> QXPlanScreen::addScrollView(platform::Rect frame)
{
    auto scrollView = std::make_shared<platform::ScrollView>(frame);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    view()->addSubview(scrollView);
    // Returned so that the caller can fill it; it is already on the view.
    return scrollView;
}
