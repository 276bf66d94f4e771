/*
 * Plays an app store: it records purchases, answers receipt checks for the production and sandbox
 * environments, and lets each sale be credited once. A purchase is checked against the catalogue's
 * prices and the known accounts, then stored as a sale; a receipt check later looks those sales up
 * by transaction id. The sales start in an in-memory SQLite database, and keepIn moves them to a
 * file so they outlive a restart. The mutex guards that database, and the helpers that take it as
 * an argument do not lock, so their callers must hold the mutex when it is the shared one.
 */
#include "tools/sampleserver/SampleAppStore.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersistentStore.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleKeptFile.h"
#include "tools/sampleserver/SampleReply.h"
#include "tools/sampleserver/SampleRequest.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleWallet.h"

#include <algorithm>

namespace sampleserver {

namespace {

using platform::Json;

// Why the store will not record a purchase.
constexpr int kMalformedPurchase = 1;
// The product id has no usable price in the catalogue.
constexpr int kNotForSale = 2;
// The transaction id is already sold, whoever bought it and in whichever environment.
constexpr int kTransactionTaken = 3;
constexpr int kUnknownBuyer = 4;
// Also answered when the waiting sales cannot be counted.
constexpr int kTooManyWaiting = 5;
// The purchase passed the checks but could not be written.
constexpr int kNotKept = 6;
// Caps one purchase, which also keeps price times quantity small.
constexpr int kMostQuantity = 10;
constexpr size_t kMostNameBytes = 255;
// Up to 40 digits do not fit a 64-bit integer, so ids are kept and compared as text throughout.
constexpr size_t kMostTransactionDigits = 40;

// Used for the in-memory database and the file alike, so rows can move from one to the other; IF
// NOT EXISTS lets an existing file be opened again. The primary key allows one sale per
// transaction id, and the index serves the count of a buyer's waiting sales.
constexpr std::string_view kSalesSchema =
    "CREATE TABLE IF NOT EXISTS sales (transaction_id TEXT PRIMARY KEY, product_id TEXT NOT NULL, "
    "quantity INTEGER NOT NULL, cents INTEGER NOT NULL, environment TEXT NOT NULL, account_token TEXT NOT NULL, "
    "bundle_id TEXT NOT NULL, purchase_date_ms INTEGER NOT NULL, credited INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS sales_waiting ON sales (account_token, credited)";

bool isTransactionId(const std::string& text)
{
    return text.size() <= kMostTransactionDigits && sampleDigitsOnly(text);
}

Json storeStatus(int status) { return Json{{"status", status}}; }

// A purchase as the receipt check lists it: the store's record, the way receipts write numbers.
Json receiptEntry(const SampleStorePurchase& purchase)
{
    // Quantity and date go out as text, "3" and not 3. The price, the account token and whether
    // the sale was credited are not part of the answer.
    return Json{{"quantity", std::to_string(purchase.quantity)},
                {"product_id", purchase.productId},
                {"transaction_id", purchase.transactionId},
                {"original_transaction_id", purchase.transactionId},
                {"purchase_date_ms", std::to_string(purchase.purchaseDateMs)}};
}

SampleStorePurchase purchaseOfRow(const Json& row)
{
    using platform::valueForKey;
    // Columns are read by name, so this serves any query that selects whole sales rows. keepIn
    // copies sales through it too: a new column must be added here, in insertSale and in the
    // schema, or its value is lost in the move.
    SampleStorePurchase purchase;
    purchase.transactionId = platform::stringValue(valueForKey(row, "transaction_id"));
    purchase.productId = platform::stringValue(valueForKey(row, "product_id"));
    purchase.quantity = platform::intValue(valueForKey(row, "quantity"));
    purchase.cents = platform::longLongValue(valueForKey(row, "cents"));
    purchase.environment = platform::stringValue(valueForKey(row, "environment"));
    purchase.accountToken = platform::stringValue(valueForKey(row, "account_token"));
    purchase.bundleId = platform::stringValue(valueForKey(row, "bundle_id"));
    purchase.purchaseDateMs = platform::longLongValue(valueForKey(row, "purchase_date_ms"));
    purchase.credited = platform::intValue(valueForKey(row, "credited")) != 0;
    return purchase;
}

// A sale as an older server kept it in its JSON file.
std::optional<SampleStorePurchase> purchaseOfKeptJson(const Json& kept)
{
    using platform::valueForKey;
    SampleStorePurchase purchase;
    purchase.transactionId = platform::stringValue(valueForKey(kept, "transactionId"));
    purchase.productId = platform::stringValue(valueForKey(kept, "productId"));
    purchase.quantity = platform::intValue(valueForKey(kept, "quantity"));
    purchase.cents = platform::longLongValue(valueForKey(kept, "cents"));
    purchase.environment = platform::stringValue(valueForKey(kept, "environment"));
    purchase.accountToken = platform::stringValue(valueForKey(kept, "accountToken"));
    purchase.bundleId = platform::stringValue(valueForKey(kept, "bundleId"));
    purchase.purchaseDateMs = platform::longLongValue(valueForKey(kept, "purchaseDateMs"));
    // Carried over so that a sale credited before the move is not credited again after it.
    purchase.credited = platform::boolValue(valueForKey(kept, "credited"));
    // keepIn skips an entry refused here and still takes the others.
    if (!isTransactionId(purchase.transactionId) || purchase.cents <= 0)
        return std::nullopt;
    return purchase;
}

// Adds the sale unless its transaction id is sold already; false then, or when the write failed.
bool insertSale(platform::PersistentStore& sales, const SampleStorePurchase& purchase, bool orKeep = false)
{
    // With orKeep, an id already present keeps its old row and is no error, so a copy can be
    // repeated. A plain INSERT fails on the primary key instead.
    const std::string verb = orKeep ? "INSERT OR IGNORE" : "INSERT";
    return sales.execute(
        verb + " INTO sales (transaction_id, product_id, quantity, cents, environment, account_token, "
               "bundle_id, purchase_date_ms, credited) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        Json::array({purchase.transactionId, purchase.productId, purchase.quantity, purchase.cents, purchase.environment,
                     purchase.accountToken, purchase.bundleId, purchase.purchaseDateMs, purchase.credited ? 1 : 0}));
}

std::optional<SampleStorePurchase> saleOf(platform::PersistentStore& sales, const std::string& transactionId)
{
    // A failed query and an unknown id look the same to the caller. When recording a purchase that
    // does no harm, as the primary key still refuses a duplicate.
    const auto rows = sales.query("SELECT * FROM sales WHERE transaction_id = ?", Json::array({transactionId}));
    if (!rows || rows->empty())
        return std::nullopt;
    return purchaseOfRow(rows->front());
}

// Whether the token names a user the server knows: the store sells to signed-in accounts only.
bool isKnownBuyer(const std::string& accountToken)
{
    // A purchase sent without an account is refused before any token is worked out.
    if (accountToken.empty())
        return false;
    const auto users = sampleUserIds();
    // The token is derived from the user id, so it is worked out for one user after another until
    // one matches.
    return std::any_of(users.begin(), users.end(),
                       [&](const std::string& userId) { return sampleAccountToken(userId) == accountToken; });
}

} // namespace

std::shared_ptr<SampleAppStore> SampleAppStore::of(SampleServer& server)
{
    // The cast is unchecked: the name "app store" must hold nothing but a SampleAppStore in the
    // server's shared state.
    return std::static_pointer_cast<SampleAppStore>(server.sharedState("app store", [&server] {
        return std::make_shared<SampleAppStore>(server.dataFile("store/products.json"));
    }));
}

void SampleAppStore::install(SampleServer& server)
{
    auto store = of(server);
    // Both environments share one store and one sales table. The path prefix alone decides which
    // environment a purchase is recorded under and which one a receipt is checked against.
    for (const auto& [prefix, environment] : {std::pair{"", "Production"}, std::pair{"/sandbox", "Sandbox"}}) {
        const std::string kept = environment;
        server.setRoute("POST", std::string(prefix) + "/storekit/purchase",
                        [store, kept](const SampleRequest& request) { return store->recordPurchase(request, kept); });
        server.setRoute("POST", std::string(prefix) + "/verifyReceipt",
                        [store, kept](const SampleRequest& request) { return store->verifyReceipt(request, kept); });
    }
}

SampleAppStore::SampleAppStore(const Json& catalogue) : sales_(platform::PersistentStore::openInMemory(kSalesSchema))
{
    // Without a list of products there are no prices, so nothing can be bought.
    if (!catalogue.is_array())
        return;
    for (const Json& product : catalogue) {
        const auto cents = sampleCents(platform::valueForKey(product, "price"));
        const std::string id = platform::stringValue(platform::valueForKey(product, "productIdentifier"));
        // A product without an id or a readable price is left out and so is not for sale. If an id
        // appears twice, the later price counts.
        if (cents && !id.empty())
            prices_[id] = *cents;
    }
}

SampleAppStore::~SampleAppStore() = default;

void SampleAppStore::keepIn(const std::string& folder)
{
    // Held for the whole move, so no sale can be recorded in the old database after its rows were
    // copied.
    std::lock_guard lock(mutex_);
    if (folder.empty())
        return;
    const std::string path = folder + "/store.sqlite";
    platform::PersistentStoreError error;
    std::shared_ptr<platform::PersistentStore> file;
    if (platform::FileManager::createDirectory(folder))
        file = platform::PersistentStore::openSQLite(path, error, kSalesSchema, platform::PersistentStore::WhenDamaged::SetAside);
    // If the folder or the file cannot be opened, the store goes on selling from memory and those
    // sales last only as long as the process.
    if (!file) {
        platform::log("sampleserver: cannot keep the store's sales in " + path + " (" + error.localizedDescription() + ")");
        return;
    }
    // What was sold before the file was opened, and what an older server kept as JSON, once.
    const std::string older = folder + "/store.json";
    const auto kept = readKeptJson(older);
    // One transaction, so the file takes all the earlier sales or none. For an id found in several
    // places the file's own row wins, then the one in memory, then the JSON entry.
    const bool taken = file->transaction([&] {
        if (const auto rows = sales_->query("SELECT * FROM sales")) {
            for (const Json& row : *rows) {
                if (!insertSale(*file, purchaseOfRow(row), true))
                    return false;
            }
        }
        if (kept) {
            for (const Json& entry : platform::valueForKey(*kept, "sold")) {
                const auto purchase = purchaseOfKeptJson(entry);
                if (purchase && !insertSale(*file, *purchase, true))
                    return false;
            }
        }
        return true;
    });
    // The database in memory stays in use and the JSON file stays in place, so a later start can
    // try again.
    if (!taken) {
        platform::log("sampleserver: cannot take the store's earlier sales into " + path);
        return;
    }
    // Removed only after its sales are in the database. Should the process stop between the two,
    // the next start reads the file again and the ids already taken are skipped.
    if (platform::FileManager::fileExists(older))
        platform::FileManager::removeItem(older);
    // The switch comes last; until here each failure leaves the store working as before.
    sales_ = std::move(file);
}

std::optional<SampleStorePurchase> SampleAppStore::purchase(const std::string& transactionId) const
{
    std::lock_guard lock(mutex_);
    // The caller gets a copy, so a credit made later does not show in it.
    return saleOf(*sales_, transactionId);
}

bool SampleAppStore::credit(const std::string& transactionId)
{
    std::lock_guard lock(mutex_);
    // The look-up and the update share one lock, so two calls for the same sale cannot both find
    // it waiting. Only the call that marks the sale returns true; an unknown id, a sale already
    // credited and a failed write all give false.
    const auto sold = saleOf(*sales_, transactionId);
    if (!sold || sold->credited)
        return false;
    return sales_->execute("UPDATE sales SET credited = 1 WHERE transaction_id = ?", Json::array({transactionId}));
}

SampleReply SampleAppStore::recordPurchase(const SampleRequest& request, const std::string& environment)
{
    SampleStorePurchase purchase;
    purchase.transactionId = request.formValue("transaction_id");
    purchase.productId = request.formValue("product_id");
    purchase.accountToken = request.formValue("application_username");
    purchase.bundleId = request.formValue("bundle_id");
    purchase.environment = environment;
    // Text that is no number becomes 0, which the range check below refuses.
    purchase.quantity = sampleWholeNumber(request.formValue("quantity"), 2).value_or(0);
    if (!isTransactionId(purchase.transactionId) || purchase.quantity < 1 || purchase.quantity > kMostQuantity ||
        purchase.accountToken.size() > kMostNameBytes || purchase.bundleId.size() > kMostNameBytes)
        return SampleReply::json(storeStatus(kMalformedPurchase));
    const auto price = prices_.find(purchase.productId);
    if (price == prices_.end())
        return SampleReply::json(storeStatus(kNotForSale));
    if (!isKnownBuyer(purchase.accountToken))
        return SampleReply::json(storeStatus(kUnknownBuyer));
    // The price comes from the catalogue and not from the request: at 600 cents each, a quantity
    // of 3 is recorded as 1800.
    purchase.cents = price->second * purchase.quantity;
    purchase.purchaseDateMs = sampleNowSeconds() * 1000;
    // Held from here to the insert. Otherwise two purchases arriving together could both pass the
    // duplicate check and the limit before either was written.
    std::lock_guard lock(mutex_);
    if (saleOf(*sales_, purchase.transactionId))
        return SampleReply::json(storeStatus(kTransactionTaken));
    // Only uncredited sales younger than kWaitingSaleSeconds count, with the seconds turned into
    // milliseconds to match the column. Older ones stop blocking the buyer but stay in the table
    // and can still be credited.
    const auto waiting =
        sales_->query("SELECT count(*) AS waiting FROM sales WHERE account_token = ? AND credited = 0 AND purchase_date_ms > ?",
                      Json::array({purchase.accountToken, purchase.purchaseDateMs - kWaitingSaleSeconds * 1000}));
    // The limit counts sales already stored, so the purchase that would exceed kMostWaitingSales
    // is the one refused.
    if (!waiting || waiting->empty() ||
        platform::intValue(platform::valueForKey(waiting->front(), "waiting")) >= kMostWaitingSales)
        return SampleReply::json(storeStatus(kTooManyWaiting));
    if (!insertSale(*sales_, purchase))
        return SampleReply::json(storeStatus(kNotKept));
    return SampleReply::json(storeStatus(0));
}

SampleReply SampleAppStore::verifyReceipt(const SampleRequest& request, const std::string& environment) const
{
    const auto body = platform::parseJson(request.body);
    // The body is JSON holding base64 text, which in turn holds the receipt as JSON. A failure at
    // any layer ends in the same status 21002.
    const auto bytes = body ? platform::base64Decode(platform::stringValue(platform::valueForKey(*body, "receipt-data"))) : std::nullopt;
    const auto receipt = bytes ? platform::parseJson(*bytes) : std::nullopt;
    if (!receipt || !receipt->is_object() || !platform::valueForKey(*receipt, "in_app").is_array())
        return SampleReply::json(storeStatus(21002));
    const std::string sentFrom = platform::stringValue(platform::valueForKey(*receipt, "environment"));
    // A "Sandbox" receipt sent to the production route gets 21007. Any other mismatch gets 21008,
    // including a receipt that names no environment.
    if (sentFrom != environment)
        return SampleReply::json(storeStatus(sentFrom == "Sandbox" ? 21007 : 21008));
    // What the device wrote is only a list of ids: each entry is the store's own record, found in
    // one look-up for the whole receipt, in the receipt's order.
    Json ids = Json::array();
    for (const Json& entry : platform::valueForKey(*receipt, "in_app"))
        ids.push_back(platform::stringValue(platform::valueForKey(entry, "transaction_id")));
    Json inApp = Json::array();
    {
        std::lock_guard lock(mutex_);
        // json_each turns the id list into rows keyed by position. The join drops ids the store
        // never sold in this environment, and a repeated id gives a repeated entry: for 7, 9, 7
        // with only 7 sold, the answer lists 7 twice.
        const auto rows =
            sales_->query("SELECT sales.* FROM json_each(?) AS listed JOIN sales ON sales.transaction_id = listed.value "
                          "WHERE sales.environment = ? ORDER BY listed.key",
                          Json::array({platform::toJsonString(ids), environment}));
        if (rows) {
            for (const Json& row : *rows)
                inApp.push_back(receiptEntry(purchaseOfRow(row)));
        }
    }
    return SampleReply::json(Json{{"status", 0},
                                  {"environment", environment},
                                  {"receipt", Json{{"bundle_id", platform::valueForKey(*receipt, "bundle_id")}, {"in_app", inApp}}}});
}

} // namespace sampleserver
