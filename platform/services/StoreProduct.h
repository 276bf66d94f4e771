#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

// A product the store sells for the app, as a product request answers it. The price is the
// decimal text the store shows ("6.00"), never a binary float.
struct StoreProduct {
    std::string productIdentifier;
    std::string localizedTitle;
    std::string localizedDescription;
    std::string price;
};

// What a product request answers: the products the store sells among those asked for, and the
// identifiers it does not know.
struct ProductsResponse {
    std::vector<StoreProduct> products;
    std::vector<std::string> invalidProductIdentifiers;
};

// What the app asks the payment queue to buy: a product, once.
struct Payment {
    std::string productIdentifier;
    int quantity = 1;
    // An opaque name the app gives its user's account (a one-way hash, never the name itself):
    // the store keeps it with the purchase, where the app's server reads whose purchase it is.
    std::string applicationUsername;

    static std::shared_ptr<const Payment> paymentWithProduct(const StoreProduct& product, std::string applicationUsername = {})
    {
        return std::make_shared<const Payment>(Payment{product.productIdentifier, 1, std::move(applicationUsername)});
    }
};

} // namespace platform
