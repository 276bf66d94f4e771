#pragma once

#include <string>

namespace platform {

// Why the store refused a payment or a product request, with the store's own codes.
struct StoreError {
    enum Code : int {
        Unknown = 0,
        ClientInvalid = 1,
        PaymentCancelled = 2,
        PaymentInvalid = 3,
        PaymentNotAllowed = 4,
        ProductNotAvailable = 5,
    };

    int code = Unknown;
    std::string localizedDescription;
};

} // namespace platform
