#pragma once

#include "platform/services/StoreError.h"
#include "platform/services/StoreProduct.h"

namespace platform {

class ProductsRequest;

// What a product request reports, on the main loop: the response and then the finish, or the
// failure alone.
class ProductsRequestDelegate {
public:
    virtual ~ProductsRequestDelegate() = default;

    virtual void productsRequestDidReceiveResponse(ProductsRequest& request, const ProductsResponse& response) = 0;
    virtual void requestDidFailWithError(ProductsRequest& request, const StoreError& error) {}
    virtual void requestDidFinish(ProductsRequest& request) {}
};

} // namespace platform
