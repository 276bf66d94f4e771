#pragma once

// Told by the bank-card form that a card was saved.
class QXAddBankCardViewControllerDelegate {
public:
    virtual ~QXAddBankCardViewControllerDelegate() = default;

    virtual void backCard() = 0;
};
