#pragma once

#include "platform/foundation/Json.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {
class PersistentStore;
}

namespace sampleserver {

class SampleServer;
struct SampleRequest;
struct SampleReply;

// One purchase the store sold, as the store keeps it.
struct SampleStorePurchase {
    std::string transactionId;
    std::string productId;
    int quantity = 1;
    long long cents = 0;      // what the buyer paid: the product's price times the quantity
    std::string environment;  // "Production" or "Sandbox"
    std::string accountToken; // the app's opaque name for the buyer's account; empty when it set none
    std::string bundleId;
    long long purchaseDateMs = 0;
    bool credited = false; // an app server has credited it to the buyer's account
};

// The App Store as the sample server plays it: it sells the products of its catalogue
// (<dataDir>/store/products.json) and keeps every purchase a buyer confirmed on a device, since
// the device's store stand-in records each one here before the app hears of it. The receipt
// check and an app server's look-up of a transaction answer from these records alone, never from
// what a device claims. The store lives as long as the server: installing its routes again keeps
// what it sold, and which of its sales were credited. Each sale is one row of its own in SQLite,
// so recording one never rewrites the others. Thread-safe.
//
// A device's store sells only to the account it is signed in to: a sale names its buyer by the
// account token the app gives it (sampleAccountToken of a user the server knows), and a buyer
// has at most kMostWaitingSales sales waiting for their credit at a time, so nobody can pile up
// sales in anyone's name without the app server hearing of them. A sale waits so for
// kWaitingSaleSeconds (a day) by the server's clock, then gives its place back, so that sales
// nobody credits (made by someone who knows only the buyer's id) hold no place for good. It stays
// sold: its buyer paid for it, so its receipt still verifies and a top-up of it, which the app
// tries again at each start until the app server confirms it, is still credited, once.
//
// Routes, the sandbox store's under "/sandbox":
//   POST /storekit/purchase (form: transaction_id, digits; product_id; quantity, 1 to 10;
//        application_username, the buyer's account token; bundle_id, at most 255 bytes): records
//        a confirmed purchase, {"status": 0}; a malformed field (1), a product the store does not
//        sell (2), a transaction id already sold (3), a buyer the server does not know (4), one
//        with too many sales waiting (5) or a sale the store cannot write (6) answers that status
//        and keeps nothing
//   POST /verifyReceipt ({"receipt-data": Base64 of the device's receipt, JSON}): {"status": 0,
//        "environment", "receipt": {"bundle_id", "in_app"}}, in_app listing the receipt's purchases
//        the store sold in this environment, as the store recorded them; production answers 21007
//        for a sandbox receipt, the sandbox 21008 for a production one, either 21002 for anything
//        that is no receipt.
class SampleAppStore {
public:
    static constexpr int kMostWaitingSales = 10;
    static constexpr long long kWaitingSaleSeconds = 24 * 3600;

    // The server's store, made with the server's catalogue when first asked for.
    static std::shared_ptr<SampleAppStore> of(SampleServer& server);
    static void install(SampleServer& server);

    // catalogue: the products as the store's file lists them ({"productIdentifier", "price"}).
    explicit SampleAppStore(const platform::Json& catalogue);
    ~SampleAppStore();

    // The purchase the store sold under the transaction id, of either environment.
    std::optional<SampleStorePurchase> purchase(const std::string& transactionId) const;
    // Marks the sale credited and keeps that with it: false when there is no such sale or it was
    // credited already, so that one purchase is credited once, also across restarts.
    bool credit(const std::string& transactionId);

    // Keeps what the store sold in <folder>/store.sqlite (private to the user), with what it
    // sold before: a purchase the app has yet to report outlives a restart of the server, as it
    // does the app's. The sales an older server kept in <folder>/store.json are taken in once,
    // credited or not as they were, and that file goes. Empty: in memory only.
    void keepIn(const std::string& folder);

    SampleReply recordPurchase(const SampleRequest& request, const std::string& environment);
    SampleReply verifyReceipt(const SampleRequest& request, const std::string& environment) const;

private:
    std::map<std::string, long long> prices_; // product id -> cents
    mutable std::mutex mutex_;
    std::shared_ptr<platform::PersistentStore> sales_;
};

} // namespace sampleserver
