#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

#include <string>

// The paged order list of a coach or venue, built with the wallet's screens. titStr is the
// title its opener gives it.
class QXOrderViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXOrderViewController() : QXPlainScreen("我的订单") {}

    void viewDidLoad() override
    {
        QXPlainScreen::viewDidLoad();
        if (!titStr_.empty())
            setTitle(titStr_);
    }

    const std::string& titStr() const { return titStr_; }
    void setTitStr(const std::string& titStr) { titStr_ = titStr; }

private:
    std::string titStr_;
};
