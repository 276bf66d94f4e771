#pragma once

#include "app/QXLogViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

// Withdrawal, step 1: the withdrawable money and the amount to take out. The amount is a plain
// decimal of at most two places, above 0 and not above the money shown; it goes to step 2 as
// typed.
class QXMeDraWalViewController : public QXLogViewController {
public:
    static constexpr int kNextTag = 10;

    // The money balance in cents, set before the screen loads.
    long long mo() const { return mo_; }
    void setMo(long long cents) { mo_ = cents; }

    void viewDidLoad() override;
    // 1 back, 10 on to step 2.
    void onClick(platform::Button& sender) override;

    const std::shared_ptr<platform::Label>& moneyLabel() const { return moneyLabel_; }
    const std::shared_ptr<platform::TextField>& numField() const { return numField_; }

    // Cents of an amount typed as a plain decimal of at most two places ("10", "10.5", "10.00");
    // none for anything else ("5元", "1e3", " 5", "-1", "10.001").
    static std::optional<long long> plainCents(const std::string& text);

private:
    void tieMoney();
    void tieAmount();
    void next();

    long long mo_ = 0;
    std::shared_ptr<platform::Label> moneyLabel_;
    std::shared_ptr<platform::TextField> numField_;
};
