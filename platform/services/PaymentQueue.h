#pragma once

#include "platform/services/PaymentTransaction.h"
#include "platform/services/PaymentTransactionObserver.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AlertView;
class PersistentStore;

// The store's payment queue, simulated in process. A payment added becomes a purchasing
// transaction and the store's purchase sheet asks the user ("购买" or "取消"); the answer makes
// it purchased (the app's receipt file then lists it) or failed. A purchase is the store's
// before it is the app's: the queue records it with the store (StoreControl::address(), with the
// payment's account name) and only then makes it purchased; a store that cannot be reached or
// refuses leaves it failed. Every change reaches the observers on the main loop, never inside
// the call that caused it.
//
// Transactions stay in the queue until the app finishes them: they are kept in SQLite under
// home/StoreKit/, so a purchase the app has not finished is delivered again to each observer
// added later, in this run or after a restart. Main thread only. Tests drive the store's side
// through StoreControl.
class PaymentQueue {
public:
    static PaymentQueue& defaultQueue();
    // Whether this device may buy in apps (StoreControl can forbid it).
    static bool canMakePayments();

    void addPayment(std::shared_ptr<const Payment> payment);
    // Held weakly. The unfinished transactions the queue holds are delivered to the new observer.
    void addTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer);
    void removeTransactionObserver(const PaymentTransactionObserver* observer);
    // Takes a transaction that is no longer purchasing out of the queue, the file and the receipt.
    void finishTransaction(const std::shared_ptr<PaymentTransaction>& transaction);
    // The unfinished transactions, oldest first.
    const std::vector<std::shared_ptr<PaymentTransaction>>& transactions() const { return transactions_; }

    ~PaymentQueue();

private:
    friend class StoreControl;
    class Sheet;

    PaymentQueue();
    // The app quits: the next defaultQueue() opens the file again.
    static void restartDefaultQueue();
    void load();
    std::string nextTransactionIdentifier();
    void showSheet(const std::shared_ptr<PaymentTransaction>& transaction);
    void sheetAnswered(const std::string& transactionIdentifier, bool buy);
    // The store records the confirmed purchase at its address before the app hears it was bought;
    // a store that cannot be reached, or that refuses it, leaves it failed.
    void sell(const std::shared_ptr<PaymentTransaction>& transaction);
    // The transaction takes the state; the file, the receipt and the observers follow.
    void change(const std::shared_ptr<PaymentTransaction>& transaction, PaymentTransactionState state,
                std::optional<StoreError> error = std::nullopt);
    void keep(const PaymentTransaction& transaction);
    void writeReceipt();
    std::shared_ptr<PaymentTransaction> find(const std::string& transactionIdentifier) const;
    void deliver(std::vector<std::shared_ptr<PaymentTransaction>> transactions,
                 std::vector<std::weak_ptr<PaymentTransactionObserver>> observers, bool removed = false);

    std::shared_ptr<PersistentStore> file_;
    std::vector<std::shared_ptr<PaymentTransaction>> transactions_;
    std::vector<std::weak_ptr<PaymentTransactionObserver>> observers_;
    std::map<std::string, std::shared_ptr<Sheet>> sheets_;
    // Deliveries posted by a queue that is gone (after a restart) go nowhere.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace platform
