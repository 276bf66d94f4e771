/*
 * Lays out a two-row menu for the pay password and carries out whichever row is tapped. Both rows
 * send their tap to onClick, which tells them apart by tag: one opens a pop-up over the page, the
 * other pushes the retrieval page. The pop-up reports back through setSuccess, because the page
 * makes itself its delegate before showing it.
 */
#include "payment/QXMeRealNameViewController.h"

#include "app/QXLastLoaded.h"
#include "payment/QXArrowRow.h"
#include "payment/QXBackPasswordViewController.h"
#include "payment/QXPayPasswordView.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

std::shared_ptr<QXMeRealNameViewController> QXMeRealNameViewController::share() { return QXLastLoaded<QXMeRealNameViewController>::get(); }

void QXMeRealNameViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("支付密码");
    // Makes this page the one that share() returns from now on.
    QXLastLoaded<QXMeRealNameViewController>::set(std::static_pointer_cast<QXMeRealNameViewController>(shared_from_this()));

    const double W = platform::Screen::main().bounds().width();
    const double H = QXArrowRow::kHeight;
    auto panel = std::make_shared<platform::View>(platform::Rect(0, 75, W, 2 * H));
    panel->setBackgroundColor(platform::Color::whiteColor());
    view()->addSubview(panel);
    panel->addSubview(QXArrowRow::make(platform::Rect(0, 0, W, H), "修改支付密码", kUpdateTag, onClickAction()));
    panel->addSubview(QXArrowRow::make(platform::Rect(0, H, W, H), "找回支付密码", kRetrieveTag, onClickAction()));
    panel->addSubview(QXArrowRow::line(platform::Rect(0, 0, W, 0.5)));
    // Straddles the boundary between the rows, from H - 0.25 to H + 0.25, and starts 15 points in,
    // unlike the two outer lines. The lines are added after the rows so that the rows' backgrounds
    // do not cover them.
    panel->addSubview(QXArrowRow::line(platform::Rect(15, H - 0.25, W - 15, 0.5)));
    panel->addSubview(QXArrowRow::line(platform::Rect(0, 2 * H - 0.5, W, 0.5)));
}

void QXMeRealNameViewController::onClick(platform::Button& sender)
{
    auto navigation = navigationController();
    switch (sender.tag()) {
    case 1:
        if (navigation)
            navigation->popViewControllerAnimated(true);
        break;
    case kUpdateTag: {
        auto popUp = QXPayPasswordView::initWithUpdatePassword();
        // Set before show(), so that the pop-up has a receiver for its outcome from the moment it
        // is visible.
        popUp->setDelegate(std::dynamic_pointer_cast<QXPayPasswordViewDelegate>(shared_from_this()));
        popUp->show();
        break;
    }
    case kRetrieveTag:
        if (navigation)
            navigation->pushViewController(std::make_shared<QXBackPasswordViewController>(), true);
        break;
    default: break;
    }
}

void QXMeRealNameViewController::setSuccess(bool success)
{
    if (success)
        platform::Toast::show("修改成功！", view().get());
}
