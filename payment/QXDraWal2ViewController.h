#pragma once

#include "app/QXLogViewController.h"
#include "net/QXReply.h"
#include "payment/QXAddBankCardViewControllerDelegate.h"

#include <memory>
#include <string>

// Withdrawal, step 2: the bound bank card, or the way to add one; "提交" applies for the
// withdrawal of the amount typed in step 1, and the result page leads back to the wallet. The
// card loads on every appearance and after a card was saved; each reply lays the page out from
// its own data. The card number shows only its last four digits.
class QXDraWal2ViewController : public QXLogViewController, public QXAddBankCardViewControllerDelegate {
public:
    static constexpr int kSubmitTag = 10;
    static constexpr int kAddCardTag = 11;
    static constexpr int kChangeCardTag = 12;
    static constexpr int kBackTag = 13;
    static constexpr int kLayoutTag = 333;
    static constexpr int kRetryTag = 777;

    const std::string& je() const { return je_; }
    void setJe(std::string amount) { je_ = std::move(amount); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // 1 back, 10 submit, 11 add a card, 12 change the card, 13 back to the wallet.
    void onClick(platform::Button& sender) override;
    void backCard() override;

    const std::string& userName() const { return userName_; }
    const std::string& bankCard() const { return bankCard_; }
    const std::string& bankNum() const { return bankNum_; }
    const std::string& bankBranchName() const { return bankBranchName_; }

    // "**** " and the last four digits of a card number.
    static std::string maskedCardNumber(const std::string& number);

private:
    void downCard();
    void cardDidArrive(const QXReply& reply);
    void showRetryButton();
    void submit();
    void submitDidAnswer(const QXReply& reply);
    void openCardForm(const std::string& title);
    void backToWallet();

    // The layout view below the header, replacing the one before.
    std::shared_ptr<platform::View> newLayout();
    void tieNoCard();
    void tieCard();
    void tieResult();
    void addSubmitButton(platform::View& layout, double y);

    std::string je_;
    std::string userName_;
    std::string bankCard_;
    std::string bankNum_;
    std::string bankBranchName_;
    bool submitting_ = false;
};
