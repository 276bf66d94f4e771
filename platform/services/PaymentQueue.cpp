/*
 * Takes a payment from request to finished transaction and keeps the outcome across restarts.
 * addPayment() queues a purchasing transaction and shows a sheet; the answer goes through
 * sheetAnswered(), and a confirmed purchase through sell(), to change(), which sets the state,
 * writes the row, rewrites the receipt and posts the news, in that order. transactions_ is the
 * working list, and the SQLite table is the copy that load() rebuilds it from. Posted blocks,
 * network replies and sheets can outlive the queue, so they test the shared alive_ flag before
 * touching it.
 */
#include "platform/services/PaymentQueue.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PersistentStore.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLQuery.h"
#include "platform/services/StoreControl.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

namespace platform {

namespace {

// Holds the one queue, empty until defaultQueue() fills it and again after restartDefaultQueue().
// Being a function-local static, it is built on first use.
std::unique_ptr<PaymentQueue>& defaultQueueSlot()
{
    static std::unique_ptr<PaymentQueue> queue;
    return queue;
}

std::string storeFolder() { return FileManager::stringByAppendingPathComponent(Paths::home(), "StoreKit"); }

// An unknown product has an empty price, so the sheet still appears, with nothing after the ￥.
std::string priceOf(const std::string& productIdentifier)
{
    for (const StoreProduct& product : StoreControl::products()) {
        if (product.productIdentifier == productIdentifier)
            return product.price;
    }
    return {};
}

// Falls back to the identifier, so the sheet names something even for a product the store does not
// list.
std::string titleOf(const std::string& productIdentifier)
{
    for (const StoreProduct& product : StoreControl::products()) {
        if (product.productIdentifier == productIdentifier)
            return product.localizedTitle;
    }
    return productIdentifier;
}

// Whole milliseconds as text, rounded to the nearest rather than cut: 12.3456 gives "12346".
std::string millis(double seconds) { return format("%lld", static_cast<long long>(std::llround(seconds * 1000))); }

constexpr const char* kUnreachable = "无法连接到 iTunes Store";
constexpr double kStoreTimeout = 15;

} // namespace

// The store's purchase sheet for one transaction; the alert holds it weakly, the queue keeps it.
class PaymentQueue::Sheet : public AlertViewDelegate {
public:
    // Takes a weak hold on the queue's flag beside the plain reference, since the reference alone
    // cannot tell whether the queue still exists.
    Sheet(PaymentQueue& queue, std::string transactionIdentifier)
        : queue_(queue), alive_(queue.alive_), transactionIdentifier_(std::move(transactionIdentifier))
    {
    }

    // Any button but cancel counts as buying. After the queue's destructor has begun, the flag is
    // false or gone and the click is dropped.
    void alertViewClickedButtonAtIndex(AlertView& alertView, int buttonIndex) override
    {
        if (auto alive = alive_.lock(); alive && *alive)
            queue_.sheetAnswered(transactionIdentifier_, buttonIndex != alertView.cancelButtonIndex());
    }

    // The sheet owns its alert and the alert points back weakly, so there is no ownership cycle.
    // Dropping the sheet from sheets_ can therefore release both.
    std::shared_ptr<AlertView> alert;

private:
    PaymentQueue& queue_;
    std::weak_ptr<bool> alive_;
    std::string transactionIdentifier_;
};

PaymentQueue& PaymentQueue::defaultQueue()
{
    // A reference to the slot, so that the reset below fills the static itself.
    auto& slot = defaultQueueSlot();
    // The constructor runs load() while the slot is still empty, so nothing load() reaches may
    // call defaultQueue(). The constructor is private, which rules out std::make_unique here.
    if (!slot)
        slot.reset(new PaymentQueue);
    return *slot;
}

// Destroys the queue at once; references got earlier from defaultQueue() dangle from here on.
void PaymentQueue::restartDefaultQueue() { defaultQueueSlot().reset(); }

bool PaymentQueue::canMakePayments() { return StoreControl::canMakePayments(); }

PaymentQueue::PaymentQueue() { load(); }

// Closes sheets still on screen. The flag is cleared first so that a cancel reported by a closing
// alert does not reach sheetAnswered(), which would erase from sheets_ during this loop and record
// a failure.
PaymentQueue::~PaymentQueue()
{
    *alive_ = false;
    for (auto& [id, sheet] : sheets_) {
        if (sheet->alert && sheet->alert->isVisible())
            sheet->alert->dismissWithClickedButtonIndex(sheet->alert->cancelButtonIndex(), false);
    }
}

// Rebuilds the unfinished transactions from the table. It posts nothing, as no observer is
// registered yet; addTransactionObserver() hands them over later. A transaction whose sheet was
// unanswered at the last exit has no row, so it does not come back.
void PaymentQueue::load()
{
    const std::string path = FileManager::stringByAppendingPathComponent(storeFolder(), "transactions.sqlite");
    PersistentStoreError error;
    constexpr std::string_view schema = "CREATE TABLE IF NOT EXISTS transactions (id TEXT PRIMARY KEY, product_id TEXT NOT NULL, "
                                        "quantity INTEGER NOT NULL, state INTEGER NOT NULL, date REAL NOT NULL, "
                                        "error_code INTEGER, error_text TEXT, ord INTEGER NOT NULL, application_username TEXT)";
    // Without the folder the open is not tried, and file_ stays null for the fallback below.
    if (FileManager::createDirectory(storeFolder()))
        file_ = PersistentStore::openSQLite(path, error, schema, PersistentStore::WhenDamaged::SetAside);
    if (!file_) {
        // A damaged file was set aside (its transactions kept there to examine) and made anew above.
        // Where no file can be made, purchases still reach the app in this run; only a restart
        // would forget them.
        log("store: transaction file unusable, keeping transactions in memory: " + path + " (" +
            error.localizedDescription() + ")");
        file_ = PersistentStore::openInMemory(schema);
    }
    // A file from before the account name was kept gains its column.
    const auto columns = file_->query("SELECT name FROM pragma_table_info('transactions') WHERE name = 'application_username'");
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so an older one needs the
    // column added before keep() can name it in its insert.
    if (columns && columns->empty())
        file_->execute("ALTER TABLE transactions ADD COLUMN application_username TEXT");
    const auto rows = file_->query("SELECT * FROM transactions ORDER BY ord");
    if (!rows)
        return;
    for (const Json& row : *rows) {
        auto payment = std::make_shared<const Payment>(Payment{stringValue(valueForKey(row, "product_id")),
                                                               intValue(valueForKey(row, "quantity")),
                                                               stringValue(valueForKey(row, "application_username"))});
        auto transaction = std::make_shared<PaymentTransaction>(stringValue(valueForKey(row, "id")), payment,
                                                                doubleValue(valueForKey(row, "date")));
        // The table stores the enum's numbers, so renumbering PaymentTransactionState would change
        // the meaning of rows already written.
        transaction->state_ = static_cast<PaymentTransactionState>(intValue(valueForKey(row, "state")));
        // A null code is how keep() writes "no error"; the transaction then keeps its empty
        // optional.
        if (!valueForKey(row, "error_code").is_null())
            transaction->error_ = StoreError{intValue(valueForKey(row, "error_code")), stringValue(valueForKey(row, "error_text"))};
        transactions_.push_back(transaction);
    }
}

// Unique across devices, as the store's are: the app server credits each id once, so two phones
// buying in the same second must not share one. Random, from the system's source; an id this
// device still holds is drawn again.
std::string PaymentQueue::nextTransactionIdentifier()
{
    std::random_device source;
    for (;;) {
        // Two draws fill the high and low 32 bits.
        const uint64_t bits = (static_cast<uint64_t>(source()) << 32) | source();
        char digits[24];
        // A leading 1 and 18 zero-padded digits make every id 19 characters long: a remainder of
        // 42 gives "1000000000000000042". With the closing null that is 20 bytes of the 24.
        std::snprintf(digits, sizeof digits, "1%018llu", static_cast<unsigned long long>(bits % 1000000000000000000ULL));
        const std::string identifier = digits;
        const auto kept = file_->query("SELECT id FROM transactions WHERE id = ?", Json::array({identifier}));
        // Both places are checked because a purchasing transaction is in memory but not yet in the
        // table. If the query itself fails, the list in memory decides alone.
        if (!find(identifier) && (!kept || kept->empty()))
            return identifier;
    }
}

// Observers are told of the purchasing state before any outcome, so this delivery is posted ahead
// of the one change() makes. A null payment is ignored.
void PaymentQueue::addPayment(std::shared_ptr<const Payment> payment)
{
    if (!payment)
        return;
    auto transaction = std::make_shared<PaymentTransaction>(nextTransactionIdentifier(), payment, RunLoop::main().now());
    transactions_.push_back(transaction);
    deliver({transaction}, observers_);
    // Refused only after the transaction exists, so the app hears of it as an ordinary failed
    // transaction that it must finish.
    if (!canMakePayments()) {
        change(transaction, PaymentTransactionState::Failed, StoreError{StoreError::PaymentNotAllowed, "不允许程序内付费"});
        return;
    }
    showSheet(transaction);
}

void PaymentQueue::showSheet(const std::shared_ptr<PaymentTransaction>& transaction)
{
    const std::string& product = transaction->payment()->productIdentifier;
    // Outside production the message ends with a line naming the sandbox.
    const std::string environment = StoreControl::environment() == "Production" ? "" : "\n\n[环境：沙盒]";
    auto sheet = std::make_shared<Sheet>(*this, transaction->transactionIdentifier());
    sheet->alert = AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        "确认您的App内购买项目", format("您想以￥%@的价格购买一个“%@”吗？%@", priceOf(product), titleOf(product), environment),
        sheet, "取消", {"购买"});
    // Stored before the alert is shown: this map holds the sheet once the function returns, and
    // without it the alert's weak delegate would expire and the answer be lost.
    sheets_[transaction->transactionIdentifier()] = sheet;
    sheet->alert->show();
}

void PaymentQueue::sheetAnswered(const std::string& transactionIdentifier, bool buy)
{
    // Held until the answer is handled: the sheet is the alert's delegate while it calls.
    const auto sheet = sheets_[transactionIdentifier];
    // The id passed in is a reference to the sheet's own string, so the local hold above also
    // keeps it valid for the lookup after this erase.
    sheets_.erase(transactionIdentifier);
    auto transaction = find(transactionIdentifier);
    // Only a transaction still waiting may take an answer; one already settled keeps its outcome.
    if (!transaction || transaction->state_ != PaymentTransactionState::Purchasing)
        return;
    if (!buy) {
        change(transaction, PaymentTransactionState::Failed, StoreError{StoreError::PaymentCancelled, "已取消购买"});
        return;
    }
    // Asked for only once the user has confirmed, so a cancelled sheet does not use the store's
    // outcome. Purchased goes on through sell(); a state such as Deferred is applied directly,
    // without an error.
    const PaymentTransactionState outcome = StoreControl::takePurchaseOutcome();
    if (outcome == PaymentTransactionState::Failed)
        change(transaction, outcome, StoreError{StoreError::Unknown, kUnreachable});
    else if (outcome == PaymentTransactionState::Purchased)
        sell(transaction);
    else
        change(transaction, outcome);
}

// The transaction stays purchasing while the request runs, so finishTransaction() ignores it until
// the reply settles it.
void PaymentQueue::sell(const std::shared_ptr<PaymentTransaction>& transaction)
{
    const std::string address = StoreControl::address();
    // With no store address there is nobody to record the purchase, so it is settled at once.
    if (address.empty()) {
        change(transaction, PaymentTransactionState::Purchased);
        return;
    }
    const Payment& payment = *transaction->payment();
    URLRequest request;
    request.url = address + "/storekit/purchase";
    request.method = "POST";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = buildQuery({{"transaction_id", transaction->transactionIdentifier()},
                               {"product_id", payment.productIdentifier},
                               {"quantity", std::to_string(payment.quantity)},
                               {"application_username", payment.applicationUsername},
                               {"bundle_id", Bundle::bundleIdentifier()}});
    // Both limits get the same value.
    request.timeoutInterval = kStoreTimeout;
    request.timeoutIntervalForResource = kStoreTimeout;
    std::weak_ptr<bool> alive = alive_;
    // Kept, or not (refused, unreachable).
    URLConnection::load(std::move(request), [this, alive, transaction](std::optional<std::string> body) {
        // The captured this is a bare pointer, so the flag is tested before any member is used. A
        // reply arriving after a restart changes nothing.
        if (auto queue = alive.lock(); !queue || !*queue)
            return;
        const auto reply = body ? parseJson(*body) : std::nullopt;
        // Only a numeric status of 0 means recorded. {"status":0} gives Purchased; {"status":1}, a
        // body that does not parse or no body at all gives Failed.
        const Json& status = reply ? valueForKey(*reply, "status") : Json();
        if (isNumeric(status) && intValue(status) == 0)
            change(transaction, PaymentTransactionState::Purchased);
        else
            change(transaction, PaymentTransactionState::Failed, StoreError{StoreError::Unknown, kUnreachable});
    });
}

// The state must be set first, since keep() and writeReceipt() both read it from the transaction.
// Leaving out the error clears any earlier one.
void PaymentQueue::change(const std::shared_ptr<PaymentTransaction>& transaction, PaymentTransactionState state,
                          std::optional<StoreError> error)
{
    transaction->state_ = state;
    transaction->error_ = std::move(error);
    keep(*transaction);
    writeReceipt();
    deliver({transaction}, observers_);
}

// Kept from its first state past purchasing on; later states replace the state and the error.
void PaymentQueue::keep(const PaymentTransaction& transaction)
{
    Json errorCode = nullptr;
    Json errorText = nullptr;
    if (transaction.error_) {
        errorCode = transaction.error_->code;
        errorText = transaction.error_->localizedDescription;
    }
    // ord is one past the largest in the table, or 1 when it is empty: after 7 comes 8. A later
    // change of the same id leaves ord, date and payment alone, so load() returns rows in the
    // order they were first kept.
    file_->execute("INSERT INTO transactions (id, product_id, quantity, state, date, error_code, error_text, application_username, ord) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, (SELECT COALESCE(MAX(ord), 0) + 1 FROM transactions)) "
                   "ON CONFLICT(id) DO UPDATE SET state = excluded.state, error_code = excluded.error_code, "
                   "error_text = excluded.error_text",
                   Json::array({transaction.transactionIdentifier_, transaction.payment_->productIdentifier,
                                transaction.payment_->quantity, static_cast<int>(transaction.state_), transaction.transactionDate_,
                                errorCode, errorText, transaction.payment_->applicationUsername}));
}

// The receipt lists the purchases the app has not finished yet, as the store's receipt lists
// consumable products until their transactions are finished.
void PaymentQueue::writeReceipt()
{
    // Made an array explicitly, so that a receipt without purchases lists [] rather than null.
    Json inApp = Json::array();
    for (const auto& transaction : transactions_) {
        if (transaction->state_ != PaymentTransactionState::Purchased && transaction->state_ != PaymentTransactionState::Restored)
            continue;
        inApp.push_back(Json{{"quantity", std::to_string(transaction->payment_->quantity)},
                             {"product_id", transaction->payment_->productIdentifier},
                             {"transaction_id", transaction->transactionIdentifier_},
                             {"original_transaction_id", transaction->transactionIdentifier_},
                             {"purchase_date_ms", millis(transaction->transactionDate_)}});
    }
    // The receipt is built anew from transactions_ each time, so callers must update the list and
    // the states before calling.
    const Json receipt{{"environment", StoreControl::environment()},
                       {"bundle_id", Bundle::bundleIdentifier()},
                       {"receipt_creation_date_ms", millis(RunLoop::main().now())},
                       {"in_app", inApp}};
    if (!FileManager::createDirectory(storeFolder()) || !FileManager::writeFile(Bundle::appStoreReceiptURL(), toJsonString(receipt)))
        log("store: cannot write the receipt " + Bundle::appStoreReceiptURL());
}

void PaymentQueue::addTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer)
{
    if (!observer)
        return;
    // Removing first keeps an observer from being listed twice and hearing each change twice.
    // Adding it again moves it to the end and delivers the unfinished transactions once more.
    removeTransactionObserver(observer.get());
    observers_.push_back(observer);
    std::vector<std::shared_ptr<PaymentTransaction>> unfinished;
    for (const auto& transaction : transactions_) {
        // Purchasing ones are left out; the new observer hears of them when they change, through
        // observers_.
        if (transaction->state_ != PaymentTransactionState::Purchasing)
            unfinished.push_back(transaction);
    }
    // Addressed to the new observer alone, so the others do not hear old transactions again.
    if (!unfinished.empty())
        deliver(std::move(unfinished), {observer});
}

void PaymentQueue::removeTransactionObserver(const PaymentTransactionObserver* observer)
{
    // Drops expired entries along with the one asked for; a null pointer just clears out the
    // expired ones.
    std::erase_if(observers_, [observer](const auto& kept) {
        auto alive = kept.lock();
        return !alive || alive.get() == observer;
    });
}

void PaymentQueue::finishTransaction(const std::shared_ptr<PaymentTransaction>& transaction)
{
    if (!transaction || transaction->state_ == PaymentTransactionState::Purchasing)
        return;
    // Matched by object, not by id, so the app must hand back the pointer the queue gave it.
    // Finishing the same one twice finds nothing and does nothing.
    const auto found = std::find(transactions_.begin(), transactions_.end(), transaction);
    if (found == transactions_.end())
        return;
    transactions_.erase(found);
    file_->execute("DELETE FROM transactions WHERE id = ?", Json::array({transaction->transactionIdentifier_}));
    writeReceipt();
    deliver({transaction}, observers_, true);
}

std::shared_ptr<PaymentTransaction> PaymentQueue::find(const std::string& transactionIdentifier) const
{
    for (const auto& transaction : transactions_) {
        if (transaction->transactionIdentifier_ == transactionIdentifier)
            return transaction;
    }
    return nullptr;
}

// Works on the observer list as it was at the call, so one added later is not told by this block.
// The transactions are shared pointers, not snapshots: an observer reads the state they have when
// the block runs.
void PaymentQueue::deliver(std::vector<std::shared_ptr<PaymentTransaction>> transactions,
                           std::vector<std::weak_ptr<PaymentTransactionObserver>> observers, bool removed)
{
    std::weak_ptr<bool> alive = alive_;
    RunLoop::main().post([this, alive, transactions = std::move(transactions), observers = std::move(observers), removed] {
        if (auto queue = alive.lock(); !queue || !*queue)
            return;
        for (const auto& weakObserver : observers) {
            auto observer = weakObserver.lock();
            // One removed meanwhile hears nothing more.
            const bool stillObserving = std::any_of(observers_.begin(), observers_.end(),
                                                    [&](const auto& kept) { return kept.lock() == observer; });
            // The null test is needed beside the search, because an expired entry in observers_
            // also locks to null and would match an observer that is gone.
            if (!observer || !stillObserving)
                continue;
            if (removed)
                observer->paymentQueueRemovedTransactions(*this, transactions);
            else
                observer->paymentQueueUpdatedTransactions(*this, transactions);
        }
    });
}

} // namespace platform
