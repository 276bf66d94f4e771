#pragma once

#include "platform/services/PaymentTransaction.h"
#include "platform/services/StoreError.h"
#include "platform/services/StoreProduct.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The store's side of the payment queue and of product requests, for tests and for the
// catalogue the stand-in sells. Main thread only.
class StoreControl {
public:
    static void setCanMakePayments(bool allowed);
    static bool canMakePayments();

    // What the store sells: by default the catalogue in the bundle's sample/store/products.json.
    static void setProducts(std::vector<StoreProduct> products);
    static std::vector<StoreProduct> products();
    // The next product request fails with the error instead of answering.
    static void failNextProductsRequest(StoreError error);
    static std::optional<StoreError> takeProductsRequestFailure();

    // How the next purchase the user confirms on the sheet ends: Purchased (also when nothing is
    // queued), Failed or Deferred (waiting for someone's approval).
    static void setNextPurchaseOutcome(PaymentTransactionState state);
    static PaymentTransactionState takePurchaseOutcome();
    // A deferred transaction is approved (recorded with the store, then purchased) or declined
    // (failed); false when there is no such deferred transaction.
    static bool settleDeferred(const std::string& transactionIdentifier, bool approved);
    // The store restores a purchase of the product, as after a restore on another device.
    static std::shared_ptr<PaymentTransaction> restore(const std::string& productIdentifier);

    // The environment the receipt names: "Sandbox" (the default: a test store) or "Production".
    static void setEnvironment(const std::string& environment);
    static std::string environment();
    // Where the store of the environment records purchases and checks receipts: the setting
    // "receipt_verify_url" for production, "receipt_verify_sandbox_url" for the sandbox (the
    // addresses an app server asks, which the sample server plays). Empty: a store of this device
    // alone, whose purchases no server knows.
    static std::string address();
    // The receipt file's JSON, or nothing when there is no receipt.
    static std::optional<std::string> receipt();

    // The app quits: the queue, its observers and its sheets are gone; the next defaultQueue()
    // opens the transactions kept in the file again.
    static void restart();
    // Everything back to the defaults, the queue restarted; the file stays with the home.
    static void resetForTesting();
};

} // namespace platform
