#pragma once

#include "platform/services/PaymentTransaction.h"

#include <memory>
#include <vector>

namespace platform {

class PaymentQueue;

// Hears the payment queue's transactions change state, on the main loop.
class PaymentTransactionObserver {
public:
    virtual ~PaymentTransactionObserver() = default;

    virtual void paymentQueueUpdatedTransactions(PaymentQueue& queue,
                                                 const std::vector<std::shared_ptr<PaymentTransaction>>& transactions) = 0;
    // Finished transactions have left the queue.
    virtual void paymentQueueRemovedTransactions(PaymentQueue& queue,
                                                 const std::vector<std::shared_ptr<PaymentTransaction>>& transactions)
    {
    }
};

} // namespace platform
