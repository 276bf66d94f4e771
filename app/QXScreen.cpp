/*
 * Gives a screen its common frame, a 64-point header with a title and a button, and keeps shared
 * state up to date as it appears and leaves. The title and right-button helpers work on views that
 * viewDidLoad creates, so a subclass runs the base version first. Header buttons share one action
 * that ends in the virtual onClick, where the tag tells them apart.
 */
#include "app/QXScreen.h"

#include "app/AppDelegate.h"
#include "app/QXTabBarController.h"
#include "common/QXData.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Application.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void QXScreen::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    isLiKai_ = false;
    // The header built below takes the place of the stack's own bar.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::LightContent);

    const double width = platform::Screen::main().bounds().width();
    auto root = view();
    root->setBackgroundColor(platform::Color::rgb255(239, 239, 239));

    navView_ = std::make_shared<platform::View>(platform::Rect(0, 0, width, 64));
    navView_->setBackgroundColor(QXData::readStr("24C3BE"));
    root->addSubview(navView_);

    // 61.5 plus 2.5 makes 64, so the line closes the header's bottom edge.
    auto line = std::make_shared<platform::View>(platform::Rect(0, 61.5, width, 2.5));
    line->setBackgroundColor(QXData::readStr("198985"));
    navView_->addSubview(line);

    textLabel_ = std::make_shared<platform::Label>(platform::Rect(0, 20, width, 44));
    textLabel_->setFont(platform::Font::systemFont(20));
    textLabel_->setTextColor(QXData::readStr("FFFFFF"));
    textLabel_->setTextAlignment(platform::TextAlignment::Center);
    textLabel_->setBackgroundColor(platform::Color::clear());
    navView_->addSubview(textLabel_);

    fhBut_ = std::make_shared<platform::Button>(platform::Rect(0, 20, 44, 44));
    // The onClick of the pushed screens pops on tag 1, so another button needs a different tag.
    fhBut_->setTag(1);
    fhBut_->setBackgroundImage(platform::Image::named(headerButtonImage_), platform::ControlStateNormal);
    fhBut_->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView_->addSubview(fhBut_);
}

void QXScreen::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    if (auto delegate = AppDelegate::sharedAppDelegate())
        delegate->setDqViewController(shared_from_this());
    // Cleared again here because a screen that is returned to appears without loading a second
    // time.
    isLiKai_ = false;
    if (auto tabBar = QXTabBarController::share())
        tabBar->setIsYd(isTabRoot_);
}

void QXScreen::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    isLiKai_ = true;
}

void QXScreen::setTitle(const std::string& title)
{
    // Before the view has loaded there is no label, and the title is dropped.
    if (textLabel_)
        textLabel_->setText(title);
}

platform::Control::Action QXScreen::onClickAction()
{
    // The button belongs to the screen's view, so a strong pointer here would keep the screen
    // alive through its own button.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    return [weakSelf](platform::Control& sender) {
        // The cast is unchecked, so this action may be attached to buttons only.
        if (auto self = std::dynamic_pointer_cast<QXScreen>(weakSelf.lock()))
            self->onClick(static_cast<platform::Button&>(sender));
    };
}

std::shared_ptr<platform::Button> QXScreen::addNavRightButton(const std::string& title, int tag, double width)
{
    const double W = platform::Screen::main().bounds().width();
    // Ends at the right edge: a width of 60 on a 320-point screen starts at 260.
    auto button = std::make_shared<platform::Button>(platform::Rect(W - width, 20, width, 44));
    button->setTag(tag);
    button->setTitle(title);
    button->titleLabel()->setFont(platform::Font::systemFont(15));
    button->setTitleColor(QXData::readStr("198985"), platform::ControlStateNormal);
    button->setTitleColor(QXData::readStr("198985").withAlpha(0.5), platform::ControlStateHighlighted);
    button->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView_->addSubview(button);
    return button;
}

void QXScreen::toastOnWindow(const std::string& message)
{
    // The window is taken only from a loaded view; otherwise null is passed.
    platform::Toast::show(message, isViewLoaded() ? view()->window() : nullptr);
}

void QXScreen::dotap()
{
    if (isViewLoaded())
        view()->endEditing(true);
}

void QXScreen::addTapGestureRecognizer()
{
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    tap->addTarget(this, [weakSelf](platform::GestureRecognizer&) {
        if (auto self = std::dynamic_pointer_cast<QXScreen>(weakSelf.lock()))
            self->dotap();
    });
    view()->addGestureRecognizer(tap);
}
