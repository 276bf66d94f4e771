#pragma once

#include "platform/services/StoreError.h"
#include "platform/services/StoreProduct.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class PaymentTransactionState : int {
    Purchasing = 0,
    Purchased = 1,
    Failed = 2,
    Restored = 3,
    Deferred = 4,
};

// One payment on its way through the store's queue. Only the queue changes it; the app reads it
// in its observer and hands it back to finishTransaction.
class PaymentTransaction {
public:
    PaymentTransaction(std::string transactionIdentifier, std::shared_ptr<const Payment> payment, double transactionDate)
        : transactionIdentifier_(std::move(transactionIdentifier)), payment_(std::move(payment)), transactionDate_(transactionDate)
    {
    }

    const std::string& transactionIdentifier() const { return transactionIdentifier_; }
    PaymentTransactionState transactionState() const { return state_; }
    const std::shared_ptr<const Payment>& payment() const { return payment_; }
    // Seconds since 1970.
    double transactionDate() const { return transactionDate_; }
    // Why a failed transaction failed.
    const std::optional<StoreError>& error() const { return error_; }

private:
    friend class PaymentQueue;

    std::string transactionIdentifier_;
    std::shared_ptr<const Payment> payment_;
    double transactionDate_;
    PaymentTransactionState state_ = PaymentTransactionState::Purchasing;
    std::optional<StoreError> error_;
};

} // namespace platform
