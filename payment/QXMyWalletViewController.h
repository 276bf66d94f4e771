#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The wallet with the money and coupon balances, built with the wallet's screens.
class QXMyWalletViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXMyWalletViewController() : QXPlainScreen("我的钱包") {}
};
