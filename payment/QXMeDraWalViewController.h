#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// Withdrawal, step 1: the withdrawable money and the amount to take out, built with the
// withdrawal screens. mo is the money balance in cents.
class QXMeDraWalViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXMeDraWalViewController() : QXPlainScreen("提现") {}

    long long mo() const { return mo_; }
    void setMo(long long cents) { mo_ = cents; }

private:
    long long mo_ = 0;
};
