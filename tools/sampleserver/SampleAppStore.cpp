#include "tools/sampleserver/SampleAppStore.h"

#include "platform/foundation/Digest.h"
#include "tools/sampleserver/SampleKeptFile.h"
#include "tools/sampleserver/SampleReply.h"
#include "tools/sampleserver/SampleRequest.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleWallet.h"

namespace sampleserver {

namespace {

using platform::Json;

// Why the store will not record a purchase.
constexpr int kMalformedPurchase = 1;
constexpr int kNotForSale = 2;
constexpr int kTransactionTaken = 3;
constexpr int kMostQuantity = 10;
constexpr size_t kMostNameBytes = 255;
constexpr size_t kMostTransactionDigits = 40;

bool isTransactionId(const std::string& text)
{
    return text.size() <= kMostTransactionDigits && sampleDigitsOnly(text);
}

Json storeStatus(int status) { return Json{{"status", status}}; }

// A purchase as the receipt check lists it: the store's record, the way receipts write numbers.
Json receiptEntry(const SampleStorePurchase& purchase)
{
    return Json{{"quantity", std::to_string(purchase.quantity)},
                {"product_id", purchase.productId},
                {"transaction_id", purchase.transactionId},
                {"original_transaction_id", purchase.transactionId},
                {"purchase_date_ms", std::to_string(purchase.purchaseDateMs)}};
}

Json keptPurchase(const SampleStorePurchase& purchase)
{
    return Json{{"transactionId", purchase.transactionId}, {"productId", purchase.productId},
                {"quantity", purchase.quantity},           {"cents", purchase.cents},
                {"environment", purchase.environment},     {"accountToken", purchase.accountToken},
                {"bundleId", purchase.bundleId},           {"purchaseDateMs", purchase.purchaseDateMs},
                {"credited", purchase.credited}};
}

std::optional<SampleStorePurchase> readPurchase(const Json& kept)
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
    purchase.credited = platform::boolValue(valueForKey(kept, "credited"));
    if (!isTransactionId(purchase.transactionId) || purchase.cents <= 0)
        return std::nullopt;
    return purchase;
}

} // namespace

std::shared_ptr<SampleAppStore> SampleAppStore::of(SampleServer& server)
{
    return std::static_pointer_cast<SampleAppStore>(server.sharedState("app store", [&server] {
        return std::make_shared<SampleAppStore>(server.dataFile("store/products.json"));
    }));
}

void SampleAppStore::install(SampleServer& server)
{
    auto store = of(server);
    for (const auto& [prefix, environment] : {std::pair{"", "Production"}, std::pair{"/sandbox", "Sandbox"}}) {
        const std::string kept = environment;
        server.setRoute("POST", std::string(prefix) + "/storekit/purchase",
                        [store, kept](const SampleRequest& request) { return store->recordPurchase(request, kept); });
        server.setRoute("POST", std::string(prefix) + "/verifyReceipt",
                        [store, kept](const SampleRequest& request) { return store->verifyReceipt(request, kept); });
    }
}

SampleAppStore::SampleAppStore(const Json& catalogue)
{
    if (!catalogue.is_array())
        return;
    for (const Json& product : catalogue) {
        const auto cents = sampleCents(platform::valueForKey(product, "price"));
        const std::string id = platform::stringValue(platform::valueForKey(product, "productIdentifier"));
        if (cents && !id.empty())
            prices_[id] = *cents;
    }
}

void SampleAppStore::keepIn(const std::string& path)
{
    std::lock_guard lock(mutex_);
    file_ = path;
    if (path.empty())
        return;
    const auto kept = readKeptJson(path);
    if (!kept)
        return;
    for (const Json& entry : platform::valueForKey(*kept, "sold")) {
        if (auto purchase = readPurchase(entry))
            sold_.emplace(purchase->transactionId, std::move(*purchase));
    }
}

void SampleAppStore::save() const
{
    if (file_.empty())
        return;
    Json sold = Json::array();
    for (const auto& [id, purchase] : sold_)
        sold.push_back(keptPurchase(purchase));
    writeKeptJson(file_, Json{{"sold", sold}}, "the store's sales");
}

std::optional<SampleStorePurchase> SampleAppStore::purchase(const std::string& transactionId) const
{
    std::lock_guard lock(mutex_);
    const auto found = sold_.find(transactionId);
    if (found == sold_.end())
        return std::nullopt;
    return found->second;
}

bool SampleAppStore::credit(const std::string& transactionId)
{
    std::lock_guard lock(mutex_);
    const auto found = sold_.find(transactionId);
    if (found == sold_.end() || found->second.credited)
        return false;
    found->second.credited = true;
    save();
    return true;
}

SampleReply SampleAppStore::recordPurchase(const SampleRequest& request, const std::string& environment)
{
    SampleStorePurchase purchase;
    purchase.transactionId = request.formValue("transaction_id");
    purchase.productId = request.formValue("product_id");
    purchase.accountToken = request.formValue("application_username");
    purchase.bundleId = request.formValue("bundle_id");
    purchase.environment = environment;
    purchase.quantity = sampleWholeNumber(request.formValue("quantity"), 2).value_or(0);
    if (!isTransactionId(purchase.transactionId) || purchase.quantity < 1 || purchase.quantity > kMostQuantity ||
        purchase.accountToken.size() > kMostNameBytes || purchase.bundleId.size() > kMostNameBytes)
        return SampleReply::json(storeStatus(kMalformedPurchase));
    const auto price = prices_.find(purchase.productId);
    if (price == prices_.end())
        return SampleReply::json(storeStatus(kNotForSale));
    purchase.cents = price->second * purchase.quantity;
    purchase.purchaseDateMs = sampleNowSeconds() * 1000;
    std::lock_guard lock(mutex_);
    if (!sold_.emplace(purchase.transactionId, purchase).second)
        return SampleReply::json(storeStatus(kTransactionTaken));
    save();
    return SampleReply::json(storeStatus(0));
}

SampleReply SampleAppStore::verifyReceipt(const SampleRequest& request, const std::string& environment) const
{
    const auto body = platform::parseJson(request.body);
    const auto bytes = body ? platform::base64Decode(platform::stringValue(platform::valueForKey(*body, "receipt-data"))) : std::nullopt;
    const auto receipt = bytes ? platform::parseJson(*bytes) : std::nullopt;
    if (!receipt || !receipt->is_object() || !platform::valueForKey(*receipt, "in_app").is_array())
        return SampleReply::json(storeStatus(21002));
    const std::string sentFrom = platform::stringValue(platform::valueForKey(*receipt, "environment"));
    if (sentFrom != environment)
        return SampleReply::json(storeStatus(sentFrom == "Sandbox" ? 21007 : 21008));
    // What the device wrote is only a list of ids: each entry is the store's own record.
    Json inApp = Json::array();
    {
        std::lock_guard lock(mutex_);
        for (const Json& entry : platform::valueForKey(*receipt, "in_app")) {
            const auto found = sold_.find(platform::stringValue(platform::valueForKey(entry, "transaction_id")));
            if (found != sold_.end() && found->second.environment == environment)
                inApp.push_back(receiptEntry(found->second));
        }
    }
    return SampleReply::json(Json{{"status", 0},
                                  {"environment", environment},
                                  {"receipt", Json{{"bundle_id", platform::valueForKey(*receipt, "bundle_id")}, {"in_app", inApp}}}});
}

} // namespace sampleserver
