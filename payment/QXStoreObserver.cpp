/*
 * Takes a purchased transaction through asynchronous stages: completeTransaction() reads the
 * receipt, verify() posts it, verificationDidArrive() judges the answer, updateApp() reports to
 * the app server and reportDidArrive() finishes the transaction. working_ holds the identifiers
 * under way, so each end of that path has to erase its own, in reportDidArrive() or keepPending().
 * The callbacks hold the observer weakly and the transaction strongly. The outcome goes through
 * tell() to the one watcher, if the payment is the one it waits for.
 */
#include "payment/QXStoreObserver.h"

#include "common/QXData.h"
#include "common/QXMoney.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/services/PaymentQueue.h"

namespace {

using platform::PaymentTransaction;
using platform::PaymentTransactionState;

constexpr double kVerificationTimeout = 15;

std::string setting(std::string_view key, std::string_view defaultValue = {})
{
    return platform::Settings::get(key, defaultValue);
}

std::string productionAddress() { return setting("receipt_verify_url", "https://buy.itunes.apple.com"); }
std::string sandboxAddress() { return setting("receipt_verify_sandbox_url", "https://sandbox.itunes.apple.com"); }

// The store's verification service takes a JSON body and answers JSON; the answer (or nothing,
// when the connection fails) reaches the completion on the main loop.
void postReceipt(const std::string& url, const std::string& body, platform::URLConnection::Loaded completion)
{
    platform::URLRequest request;
    request.url = url;
    request.method = "POST";
    request.body = body;
    request.headers = {{"Content-Type", "application/json"}};
    request.timeoutInterval = kVerificationTimeout;
    request.timeoutIntervalForResource = kVerificationTimeout;
    platform::URLConnection::load(std::move(request), std::move(completion));
}

std::string accessToken() { return platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"); }

// The transaction's entry in the verified receipt, whatever its place in the list.
bool receiptLists(const platform::Json& reply, const std::string& transactionId)
{
    const platform::Json& inApp = platform::valueForKey(platform::valueForKey(reply, "receipt"), "in_app");
    // A reply with no receipt or no list ends here and counts as not listing the transaction.
    if (!inApp.is_array())
        return false;
    for (const platform::Json& entry : inApp) {
        if (platform::stringValue(platform::valueForKey(entry, "transaction_id")) == transactionId)
            return true;
    }
    return false;
}

// A status that is there and reads as a number; anything else is no verdict at all.
std::optional<int> statusOf(const platform::Json& reply)
{
    const platform::Json& status = platform::valueForKey(reply, "status");
    // A missing status must not turn into 0, which verificationDidArrive() takes as valid.
    if (!platform::isNumeric(status))
        return std::nullopt;
    return platform::intValue(status);
}

} // namespace

// The constructor is private and so out of reach for std::make_shared. The shared_ptr is needed
// because start() and the callbacks use shared_from_this() and weak_from_this().
std::shared_ptr<QXStoreObserver> QXStoreObserver::create() { return std::shared_ptr<QXStoreObserver>(new QXStoreObserver); }

void QXStoreObserver::start() { platform::PaymentQueue::defaultQueue().addTransactionObserver(shared_from_this()); }

void QXStoreObserver::watch(std::shared_ptr<const platform::Payment> payment, Watcher watcher)
{
    // There is one slot: a second call replaces the earlier payment and watcher, which then hears
    // nothing.
    watchedPayment_ = std::move(payment);
    watcher_ = std::move(watcher);
}

bool QXStoreObserver::isAvailable()
{
    return !setting("topup_digest_word1").empty() && !setting("topup_digest_word2").empty() && !productionAddress().empty() &&
           !sandboxAddress().empty();
}

long long QXStoreObserver::amountCents(const std::string& productIdentifier)
{
    static constexpr std::string_view kPrefix = "com.qvo.goods";
    static constexpr long long kPacks[] = {6, 25, 50, 108, 158, 208};
    // "com.qvo.goods3" gives 3, so kPacks[2], 50 yuan, 5000 cents. Another prefix gives 0, and the
    // range check below sends 0 and numbers above 6 to the first pack, 600 cents, before the table
    // is indexed.
    const int pack = productIdentifier.starts_with(kPrefix) ? platform::intValue(std::string_view(productIdentifier).substr(kPrefix.size())) : 0;
    const long long yuan = pack >= 1 && pack <= 6 ? kPacks[pack - 1] : kPacks[0];
    return yuan * 100;
}

// An empty id stays empty and is not hashed, so a missing user never gets a token that looks real.
std::string QXStoreObserver::accountToken(const std::string& userId) { return userId.empty() ? std::string() : platform::sha1Hex(userId); }

std::string QXStoreObserver::runYear() { return platform::DateFormatter("yyyy").format(platform::RunLoop::main().now()); }

std::string QXStoreObserver::determine(const std::string& accessToken, long long amountCents, const std::string& randomNumber,
                                       const std::string& transactionId)
{
    // The order of the parts and the three decimals of the amount belong to the digest;
    // updateApp() sends the same cents with no decimals. The year is read at the time of the call,
    // so the same transaction reported in another year gets another digest.
    return QXData::md5Str(setting("topup_digest_word1") + "+" + runYear() + "+" + accessToken + "+" + setting("topup_digest_word2") +
                          "+" + QXMoney::fromCents(amountCents).format("%.3f") + "+" + randomNumber + "+" + transactionId);
}

void QXStoreObserver::paymentQueueUpdatedTransactions(platform::PaymentQueue& queue,
                                                      const std::vector<std::shared_ptr<PaymentTransaction>>& transactions)
{
    for (const auto& transaction : transactions) {
        switch (transaction->transactionState()) {
        // Not finished here: only reportDidArrive() does that, after the server's answer.
        case PaymentTransactionState::Purchased: completeTransaction(transaction); break;
        case PaymentTransactionState::Failed:
            queue.finishTransaction(transaction);
            platform::Toast::show("购买失败");
            tell(*transaction, Outcome::Failed);
            break;
        case PaymentTransactionState::Restored:
            // Coupons are used up, so the store has nothing to give back: a restore credits nothing.
            queue.finishTransaction(transaction);
            tell(*transaction, Outcome::Failed);
            break;
        // Left unfinished, as a later update can still bring it as purchased or failed. The
        // watcher is let go with this outcome and does not hear that later one.
        case PaymentTransactionState::Deferred: tell(*transaction, Outcome::Deferred); break;
        case PaymentTransactionState::Purchasing: break;
        }
    }
}

void QXStoreObserver::completeTransaction(const std::shared_ptr<PaymentTransaction>& transaction)
{
    // The queue may deliver a transaction again while its requests are running; the identifier in
    // working_ keeps it from being verified and reported twice in parallel.
    if (!transaction || working_.contains(transaction->transactionIdentifier()))
        return;
    // Whoever logs in later is credited at a later launch; nobody is credited now.
    if (accessToken().empty())
        return;
    const auto receipt = platform::FileManager::readFile(platform::Bundle::appStoreReceiptURL());
    if (!receipt || receipt->empty() || !isAvailable()) {
        keepPending(transaction);
        return;
    }
    // Entered before the request goes out, so that a repeated delivery finds it.
    working_.insert(transaction->transactionIdentifier());
    verify(transaction, platform::base64Encode(*receipt), false);
}

void QXStoreObserver::verify(const std::shared_ptr<PaymentTransaction>& transaction, const std::string& receipt, bool sandbox)
{
    const std::string body = platform::toJsonString(platform::Json{{"receipt-data", receipt}});
    std::weak_ptr<QXStoreObserver> weakSelf = weak_from_this();
    // The receipt travels with the callback so that a second round at the sandbox sends the very
    // same one.
    postReceipt((sandbox ? sandboxAddress() : productionAddress()) + "/verifyReceipt", body,
                [weakSelf, transaction, receipt, sandbox](std::optional<std::string> reply) {
                    if (auto self = weakSelf.lock())
                        self->verificationDidArrive(transaction, receipt, sandbox, reply);
                });
}

void QXStoreObserver::verificationDidArrive(const std::shared_ptr<PaymentTransaction>& transaction, const std::string& receipt,
                                            bool sandbox, const std::optional<std::string>& body)
{
    const auto reply = body ? platform::parseJson(*body) : std::nullopt;
    // No connection, text that is not JSON and JSON that is not an object all end the same way,
    // with the transaction kept for later.
    if (!reply || !reply->is_object()) {
        keepPending(transaction);
        return;
    }
    // Stored before the verdict, so refusals are kept as well; a sandbox answer overwrites the
    // production one that led to it.
    platform::UserDefaults::standardUserDefaults().setObject("qvo_C_Z", *reply);
    const std::optional<int> status = statusOf(*reply);
    // A test purchase, sent where real ones go: the sandbox answers for it.
    if (!sandbox && status == kSandboxReceipt) {
        verify(transaction, receipt, true);
        return;
    }
    // An empty optional also differs from 0, so a missing status is refused here. A valid receipt
    // is not enough either: it must list this transaction and not just other purchases.
    if (status != 0 || !receiptLists(*reply, transaction->transactionIdentifier())) {
        keepPending(transaction);
        return;
    }
    updateApp(transaction);
}

void QXStoreObserver::updateApp(const std::shared_ptr<PaymentTransaction>& transaction)
{
    // Changes nothing after completeTransaction(), but marks the transaction when this method is
    // called directly.
    working_.insert(transaction->transactionIdentifier());
    const long long cents = amountCents(transaction->payment()->productIdentifier);
    // Between 0 and 9999, padded to four digits, so 37 becomes "0037". It is drawn once because
    // the request and the digest must carry the same text.
    const std::string randomNumber = platform::format("%04u", platform::randomUInt32() % 10000);
    const std::string& transactionId = transaction->transactionIdentifier();
    const std::string body = QXQuery()
                                 .add("accessToken", accessToken())
                                 .add("amount", QXMoney::fromCents(cents).format("%.0f"))
                                 .add("random_number", randomNumber)
                                 .add("determine", determine(accessToken(), cents, randomNumber, transactionId))
                                 .add("transaction_id", transactionId)
                                 .str();
    auto request = HttpRequestClass::initWithPOSTURlStringAndParam(QXServer::url("/wapi/apple/app_TopUp"), body);
    std::weak_ptr<QXStoreObserver> weakSelf = weak_from_this();
    request->setBlock([weakSelf, transaction](const std::string& data, float) {
        if (auto self = weakSelf.lock())
            self->reportDidArrive(transaction, data);
    });
}

void QXStoreObserver::reportDidArrive(const std::shared_ptr<PaymentTransaction>& transaction, const std::string& body)
{
    // A failed answer does not prove that nothing was credited, as the reply may have been lost on
    // its way; a later try reports the same transaction_id again.
    if (!QXReply::decode(body).ok()) {
        keepPending(transaction);
        return;
    }
    working_.erase(transaction->transactionIdentifier());
    // Comes only after the server's yes, since a finished transaction leaves the queue and is not
    // delivered again.
    platform::PaymentQueue::defaultQueue().finishTransaction(transaction);
    QXData::getUserInfo();
    platform::Toast::show("充值成功！");
    tell(*transaction, Outcome::Credited);
}

void QXStoreObserver::keepPending(const std::shared_ptr<PaymentTransaction>& transaction)
{
    // Frees the identifier, so that the next delivery is worked on and not skipped. Erasing one
    // that was never entered, as when the receipt is missing, does no harm.
    working_.erase(transaction->transactionIdentifier());
    platform::Toast::show("充值未完成，稍后将自动重试");
    tell(*transaction, Outcome::Pending);
}

void QXStoreObserver::tell(const PaymentTransaction& transaction, Outcome outcome)
{
    // Payments are compared by pointer, so another purchase of the same product, or one left from
    // an earlier run, does not reach the watcher.
    if (!watcher_ || transaction.payment() != watchedPayment_)
        return;
    // The slot is emptied before the call, so a watcher hears one outcome at most and may itself
    // call watch() for the next payment without having it wiped afterwards.
    auto watcher = std::exchange(watcher_, nullptr);
    watchedPayment_.reset();
    watcher(outcome);
}
