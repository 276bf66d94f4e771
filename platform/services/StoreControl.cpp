/*
 * Holds the simulated store's settings in one process-wide state and acts for the store on the
 * default PaymentQueue. Setters leave values there for product requests and purchases to pick up:
 * a product failure is taken once, and purchase outcomes are taken in the order queued. Settling a
 * deferred purchase and restoring one work on the queue at once instead. The catalogue is read
 * from the bundle only when products are first asked for and none were set.
 */
#include "platform/services/StoreControl.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/services/PaymentQueue.h"

#include <deque>
#include <utility>

namespace platform {

namespace {

struct StoreState {
    bool canMakePayments = true;
    // Unset means the bundle's catalogue has not been read yet; an empty list is a store that
    // sells nothing.
    std::optional<std::vector<StoreProduct>> products;
    // Holds a single failure, so setting another before a request takes it replaces the first.
    std::optional<StoreError> productsFailure;
    std::deque<PaymentTransactionState> outcomes;
    std::string environment = "Sandbox";
};

StoreState& state()
{
    static StoreState store;
    return store;
}

std::vector<StoreProduct> catalogue()
{
    const std::string path = Paths::bundle() + "/sample/store/products.json";
    const auto text = FileManager::readFile(path);
    const auto list = text ? parseJson(*text) : std::nullopt;
    std::vector<StoreProduct> products;
    // A file that is absent, doesn't parse or isn't a JSON array gives an empty catalogue and a
    // log line, not an error to the caller.
    if (!list || !list->is_array()) {
        log("store: no product catalogue at " + path);
        return products;
    }
    for (const Json& entry : *list) {
        products.push_back(StoreProduct{stringValue(valueForKey(entry, "productIdentifier")),
                                        stringValue(valueForKey(entry, "localizedTitle")),
                                        stringValue(valueForKey(entry, "localizedDescription")),
                                        stringValue(valueForKey(entry, "price"))});
    }
    return products;
}

} // namespace

void StoreControl::setCanMakePayments(bool allowed) { state().canMakePayments = allowed; }

bool StoreControl::canMakePayments() { return state().canMakePayments; }

void StoreControl::setProducts(std::vector<StoreProduct> products) { state().products = std::move(products); }

std::vector<StoreProduct> StoreControl::products()
{
    // The result is kept even when it is empty, so a missing file is looked for and logged once,
    // not on each call. A list given to setProducts() keeps the file from being read at all.
    if (!state().products)
        state().products = catalogue();
    return *state().products;
}

void StoreControl::failNextProductsRequest(StoreError error) { state().productsFailure = std::move(error); }

// Taking the failure also clears it, so it fails one request and the next is answered normally.
std::optional<StoreError> StoreControl::takeProductsRequestFailure() { return std::exchange(state().productsFailure, std::nullopt); }

void StoreControl::setNextPurchaseOutcome(PaymentTransactionState outcome) { state().outcomes.push_back(outcome); }

PaymentTransactionState StoreControl::takePurchaseOutcome()
{
    if (state().outcomes.empty())
        return PaymentTransactionState::Purchased;
    const PaymentTransactionState outcome = state().outcomes.front();
    state().outcomes.pop_front();
    return outcome;
}

bool StoreControl::settleDeferred(const std::string& transactionIdentifier, bool approved)
{
    PaymentQueue& queue = PaymentQueue::defaultQueue();
    auto transaction = queue.find(transactionIdentifier);
    // Both checks come before any change: an unknown identifier, or a transaction in another
    // state, is left as it is.
    if (!transaction || transaction->transactionState() != PaymentTransactionState::Deferred)
        return false;
    if (approved)
        queue.sell(transaction);
    else
        queue.change(transaction, PaymentTransactionState::Failed, StoreError{StoreError::PaymentNotAllowed, "购买未获批准"});
    return true;
}

std::shared_ptr<PaymentTransaction> StoreControl::restore(const std::string& productIdentifier)
{
    PaymentQueue& queue = PaymentQueue::defaultQueue();
    // A restored purchase is a new transaction with its own identifier and the loop's current
    // time, for quantity 1 and with no account name.
    auto transaction = std::make_shared<PaymentTransaction>(queue.nextTransactionIdentifier(),
                                                            std::make_shared<const Payment>(Payment{productIdentifier, 1, {}}),
                                                            RunLoop::main().now());
    // Listed in the queue before change() runs, so the queue already holds the transaction when
    // its state becomes Restored.
    queue.transactions_.push_back(transaction);
    queue.change(transaction, PaymentTransactionState::Restored);
    return transaction;
}

void StoreControl::setEnvironment(const std::string& environment) { state().environment = environment; }

std::string StoreControl::environment() { return state().environment; }

std::string StoreControl::address()
{
    // Only the exact text "Production" selects the production setting; any other environment, a
    // misspelt one included, gets the sandbox address.
    return Settings::get(environment() == "Production" ? "receipt_verify_url" : "receipt_verify_sandbox_url");
}

std::optional<std::string> StoreControl::receipt() { return FileManager::readFile(Bundle::appStoreReceiptURL()); }

void StoreControl::restart() { PaymentQueue::restartDefaultQueue(); }

void StoreControl::resetForTesting()
{
    restart();
    // The fresh state leaves the products unset, so the next products() call reads the bundle's
    // file again.
    state() = StoreState{};
}

} // namespace platform
