#pragma once

#include "app/QXLogViewController.h"
#include "net/QXReply.h"
#include "payment/QXAddBankCardViewControllerDelegate.h"
#include "platform/ui/TextField.h"

#include <array>
#include <memory>
#include <string>

// The bank-card form that binds or replaces the withdrawal card: the account name, the bank,
// the branch and the card number. The caller titles it and fills the first three; the card
// number is never filled in. A saved card tells the delegate, and the form closes.
class QXAddBankCardViewController : public QXLogViewController {
public:
    static constexpr int kAddTag = 10;
    // The fields, 100 to 103: account name, bank, branch, card number.
    static constexpr int kFirstFieldTag = 100;

    void setTitStr(std::string title) { titStr_ = std::move(title); }
    void setUserName(std::string name) { userName_ = std::move(name); }
    void setBankName(std::string name) { bankName_ = std::move(name); }
    void setBankBranchName(std::string name) { bankBranchName_ = std::move(name); }
    void setDelegate(std::weak_ptr<QXAddBankCardViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& titStr() const { return titStr_; }
    std::shared_ptr<QXAddBankCardViewControllerDelegate> delegate() const { return delegate_.lock(); }

    void viewDidLoad() override;
    // 1 back, 10 save the card.
    void onClick(platform::Button& sender) override;

    const std::shared_ptr<platform::TextField>& field(int index) const { return fields_.at(static_cast<size_t>(index)); }

private:
    void tieCard();
    void add();
    void addDidAnswer(const QXReply& reply);

    std::string titStr_;
    std::string userName_;
    std::string bankName_;
    std::string bankBranchName_;
    std::weak_ptr<QXAddBankCardViewControllerDelegate> delegate_;
    std::array<std::shared_ptr<platform::TextField>, 4> fields_;
    bool saving_ = false;
};
