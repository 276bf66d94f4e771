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

    static std::shared_ptr<const Payment> paymentWithProduct(const StoreProduct& product)
    {
        return std::make_shared<const Payment>(Payment{product.productIdentifier, 1});
    }
};

} // namespace platform
