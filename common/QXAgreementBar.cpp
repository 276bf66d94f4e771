#include "common/QXAgreementBar.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXWebViewController.h"
#include "net/QXServer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

std::shared_ptr<QXAgreementBar> QXAgreementBar::addTo(platform::ViewController& screen, bool toggles)
{
    const platform::Rect bounds = platform::Screen::main().bounds();
    auto bar = std::make_shared<QXAgreementBar>(platform::Rect(0, bounds.height() - 40, bounds.width(), 40), toggles);
    bar->setBackgroundColor(platform::Color::clear());
    bar->tieParts(screen);
    screen.view()->addSubview(bar);
    return bar;
}

void QXAgreementBar::tieParts(platform::ViewController& screen)
{
    checkBox_ = std::make_shared<platform::Button>(platform::Rect(10, 12.5, 15, 15));
    checkBox_->setBackgroundImage(platform::Image::named("tongyi_xie"));
    checkBox_->setBackgroundImage(platform::Image::named("tongyi_xie_en"), platform::ControlStateSelected);
    checkBox_->setTag(kCheckBoxTag);
    addSubview(checkBox_);
    auto agreed = QXMakeView::label(platform::Rect(33, 10, 200, 20), 10, QXData::readStr("666666"));
    agreed->setText("已同意");
    addSubview(agreed);

    auto toggle = std::make_shared<platform::Button>(platform::Rect(0, 0, 50, 40));
    toggle->setBackgroundColor(platform::Color::clear());
    toggle->setTag(kToggleTag);
    // The bar lives in the screen's view, so it is there whenever its buttons are tapped.
    toggle->addTarget(this, [this](platform::Control&) {
        if (toggles_)
            checkBox_->setSelected(!checkBox_->isSelected());
    }, platform::TouchUpInside);
    addSubview(toggle);

    auto link = std::make_shared<platform::Button>(platform::Rect(60, 0, frame().width() - 190, 40));
    link->setTag(kLinkTag);
    link->titleLabel()->setFont(platform::Font::systemFont(10));
    link->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Left);
    link->setTitle("《Vellin者用户服务协议》");
    link->setTitleColor(QXData::readStr("24c3be"));
    link->setTitleColor(QXData::readBStr("24c3be"), platform::ControlStateHighlighted);
    std::weak_ptr<platform::ViewController> weakScreen = screen.weak_from_this();
    link->addTarget(this, [weakScreen](platform::Control&) {
        auto screen = weakScreen.lock();
        if (!screen || !screen->navigationController())
            return;
        auto web = std::make_shared<QXWebViewController>();
        web->setTitStr("Vellin者用户服务协议");
        web->setUrl(QXServer::url("/wapi/homepage/agreement"));
        screen->navigationController()->pushViewController(web, true);
    }, platform::TouchUpInside);
    addSubview(link);
}
