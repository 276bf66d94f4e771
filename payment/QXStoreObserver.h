#pragma once

#include "platform/services/PaymentTransactionObserver.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

// The coupon purchases, seen through from the store to the app server by the one observer of
// the store's payment queue, which the application delegate starts at launch. A purchased
// transaction is verified with the store (the production address first, the sandbox one when
// production answers 21007), reported to the app server with its digest, and finished only once
// the server has credited it; until then it stays in the queue, and the next launch tries
// again, so a paid purchase is never lost. Failed transactions are finished with a message.
//
// Settings: "receipt_verify_url" and "receipt_verify_sandbox_url" (the store's verification
// addresses, "/verifyReceipt" below them) and "topup_digest_word1", "topup_digest_word2" (the
// two words the digest shares with the app server). Without them top-up is unavailable.
class QXStoreObserver : public platform::PaymentTransactionObserver, public std::enable_shared_from_this<QXStoreObserver> {
public:
    static constexpr int kSandboxReceipt = 21007;

    // How a watched purchase ended, as far as this run goes.
    enum class Outcome { Credited, Pending, Failed, Deferred };
    using Watcher = std::function<void(Outcome)>;

    static std::shared_ptr<QXStoreObserver> create();
    // Observes the default queue; transactions an earlier run left unfinished come back now.
    void start();
    // The top-up screen that added the payment hears how its transaction ends.
    void watch(std::shared_ptr<const platform::Payment> payment, Watcher watcher);

    void paymentQueueUpdatedTransactions(platform::PaymentQueue& queue,
                                         const std::vector<std::shared_ptr<platform::PaymentTransaction>>& transactions) override;
    // Verification, then the report; a transaction already on its way is left to that run.
    void completeTransaction(const std::shared_ptr<platform::PaymentTransaction>& transaction);
    // The report to the app server, whose "errcode" 0 finishes the transaction.
    void updateApp(const std::shared_ptr<platform::PaymentTransaction>& transaction);

    // Whether the digest words and both verification addresses are set.
    static bool isAvailable();
    // The pack of "com.qvo.goods%d": 6, 25, 50, 108, 158 or 208 yuan for 1 to 6, 6 for any other.
    static long long amountCents(const std::string& productIdentifier);
    // The current year in the device's calendar and time zone, "yyyy".
    static std::string runYear();
    // The name a payment gives the store for the user's account (its applicationUsername), from
    // which the app server learns whose purchase the store sold: the SHA-1 of the user id, in
    // lower-case hexadecimal, so the store never holds the id itself.
    static std::string accountToken(const std::string& userId);
    // The lower-case MD5 of the seven parts joined by "+".
    static std::string determine(const std::string& accessToken, long long amountCents, const std::string& randomNumber,
                                 const std::string& transactionId);

private:
    QXStoreObserver() = default;
    void verify(const std::shared_ptr<platform::PaymentTransaction>& transaction, const std::string& receipt, bool sandbox);
    void verificationDidArrive(const std::shared_ptr<platform::PaymentTransaction>& transaction, const std::string& receipt,
                               bool sandbox, const std::optional<std::string>& body);
    void reportDidArrive(const std::shared_ptr<platform::PaymentTransaction>& transaction, const std::string& body);
    // Left in the queue for the next launch.
    void keepPending(const std::shared_ptr<platform::PaymentTransaction>& transaction);
    void tell(const platform::PaymentTransaction& transaction, Outcome outcome);

    std::set<std::string> working_;
    std::shared_ptr<const platform::Payment> watchedPayment_;
    Watcher watcher_;
};
