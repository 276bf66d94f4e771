#pragma once

#include "app/QXLogViewController.h"
#include "net/QXReply.h"
#include "payment/QXPayPasswordViewDelegate.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// The wallet page: the coupon balance with the way to buy more, the bills, and the pay
// password (set a first one in the pop-up, or open the menu to change or reset it). The money
// balance is loaded for the withdraw action, which no control offers. Every appearance loads
// all three values again; a reply for a page the user has left changes nothing.
class QXMyWalletViewController : public QXLogViewController, public QXPayPasswordViewDelegate {
public:
    static constexpr int kTopUpTag = 5;
    static constexpr int kBillsTag = 6;
    static constexpr int kWithdrawTag = 7;
    static constexpr int kPayPasswordTag = 9;
    static constexpr int kStateLabelTag = 555;

    // Whether the user has a pay password, as far as the page knows.
    enum PasswordState { Unknown = 0, Set = 1, NotSet = 2 };

    // The wallet page whose view loaded last, while it lives.
    static std::shared_ptr<QXMyWalletViewController> share();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // The money balance, the coupon balance and the pay-password state, each on its own.
    void downData();
    // 1 back, 5 top-up, 6 bills, 7 withdraw, 9 pay password.
    void onClick(platform::Button& sender) override;
    void setSuccess(bool success) override;

    // The money balance in cents.
    long long money() const { return money_; }
    int passwordSetate() const { return passwordSetate_; }
    const std::shared_ptr<platform::Label>& moneyLabel() const { return moneyLabel_; }

private:
    using Reply = void (QXMyWalletViewController::*)(const QXReply& reply);

    void tieCard();
    void tieRows();
    // A GET with the user's token; the reply reaches the method only while the page shows.
    void load(const std::string& path, Reply reply);
    void moneyDidArrive(const QXReply& reply);
    void balanceDidArrive(const QXReply& reply);
    void stateDidArrive(const QXReply& reply);
    // The state asked for by a tap on the row, which then acts on it.
    void rowStateDidArrive(const QXReply& reply);
    void payPasswordRow();
    void showSetPopUp();
    void pushMenu();
    void withdraw();

    long long money_ = 0;
    int passwordSetate_ = Unknown;
    // The row's own check is on its way; another tap waits for it.
    bool checkingRow_ = false;
    std::shared_ptr<platform::Label> moneyLabel_;
};
