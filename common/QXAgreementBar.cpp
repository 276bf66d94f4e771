/*
 * Builds the agreement strip for a form and opens the page with the terms. The strip keeps no
 * state of its own: add hands back the box, and whoever holds it reads and flips its selected
 * state. Taps go to the screen's own action, from where the screen can call openAgreement.
 */
#include "common/QXAgreementBar.h"

#include "app/QXScreen.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXWebViewController.h"
#include "net/QXServer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace QXAgreementBar {

std::shared_ptr<platform::Button> add(QXScreen& screen, int boxTag, int toggleTag, int titleTag)
{
    const platform::Rect bounds = platform::Screen::main().bounds();
    // The strip sits on the bottom edge: on a screen 568 points high it starts at 528.
    auto bar = std::make_shared<platform::View>(platform::Rect(0, bounds.height() - 40, bounds.width(), 40));
    bar->setBackgroundColor(platform::Color::clear());
    auto box = std::make_shared<platform::Button>(platform::Rect(10, 12.5, 15, 15));
    box->setBackgroundImage(platform::Image::named("tongyi_xie"));
    box->setBackgroundImage(platform::Image::named("tongyi_xie_en"), platform::ControlStateSelected);
    box->setTag(boxTag);
    bar->addSubview(box);
    auto agreed = QXMakeView::label(platform::Rect(33, 10, 200, 20), 10, QXData::readStr("666666"));
    agreed->setText("已同意");
    bar->addSubview(agreed);
    // Added after the box, so it lies on top of it and takes its taps: it covers x 0 to 50, the
    // box only 10 to 25.
    auto toggle = std::make_shared<platform::Button>(platform::Rect(0, 0, 50, 40));
    toggle->setBackgroundColor(platform::Color::clear());
    toggle->setTag(toggleTag);
    bar->addSubview(toggle);
    // Begins to the right of the toggle so that the two never compete for a tap; on a width of 320
    // it is 130 wide and ends at 190.
    auto title = std::make_shared<platform::Button>(platform::Rect(60, 0, bounds.width() - 190, 40));
    title->setTag(titleTag);
    title->titleLabel()->setFont(platform::Font::systemFont(10));
    title->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Left);
    title->setTitle("《Vellin者用户服务协议》");
    title->setTitleColor(QXData::readStr("24c3be"));
    title->setTitleColor(QXData::readBStr("24c3be"), platform::ControlStateHighlighted);
    bar->addSubview(title);
    // All three share one action, so their tags must differ from each other and from the screen's
    // other buttons for onClick to tell them apart.
    for (const auto& button : {box, toggle, title})
        button->addTarget(&screen, screen.onClickAction(), platform::TouchUpInside);
    screen.view()->addSubview(bar);
    return box;
}

void openAgreement(QXScreen& screen)
{
    auto page = std::make_shared<QXWebViewController>();
    page->setTitStr("Vellin者用户服务协议");
    page->setUrl(QXServer::url("/wapi/homepage/agreement"));
    // A screen outside a navigation stack has nowhere to push, and the page is simply dropped.
    if (auto navigation = screen.navigationController())
        navigation->pushViewController(page, true);
}

} // namespace QXAgreementBar
