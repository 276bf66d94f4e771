/*
 * Looks up product identifiers among the products of StoreControl and answers the delegate later,
 * from the main run loop. start() sets the timer, and answer() sends either one failure or the
 * response followed by the finish call.
 */
#include "platform/services/ProductsRequest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/StoreControl.h"

namespace platform {

std::shared_ptr<ProductsRequest> ProductsRequest::initWithProductIdentifiers(std::set<std::string> productIdentifiers)
{
    return std::shared_ptr<ProductsRequest>(new ProductsRequest(std::move(productIdentifiers)));
}

void ProductsRequest::start()
{
    if (pending_)
        return;
    // The block owns the request, so it lives until it answers even if the caller lets go.
    auto self = shared_from_this();
    pending_ = RunLoop::main().performAfterDelay(kResponseDelay, [self] { self->answer(); });
}

void ProductsRequest::cancel()
{
    if (pending_)
        pending_->invalidate();
    pending_.reset();
    delegate_.reset();
}

void ProductsRequest::answer()
{
    pending_.reset();
    auto delegate = delegate_.lock();
    // Taken before the delegate check, so it is taken even when the delegate is gone.
    const std::optional<StoreError> failure = StoreControl::takeProductsRequestFailure();
    if (!delegate)
        return;
    if (failure) {
        delegate->requestDidFailWithError(*this, *failure);
        return;
    }
    ProductsResponse response;
    std::set<std::string> unknown = productIdentifiers_;
    for (const StoreProduct& product : StoreControl::products()) {
        // Asking for a and b when only b is sold gives b as a product and leaves a as invalid.
        if (unknown.erase(product.productIdentifier))
            response.products.push_back(product);
    }
    response.invalidProductIdentifiers.assign(unknown.begin(), unknown.end());
    delegate->productsRequestDidReceiveResponse(*this, response);
    delegate->requestDidFinish(*this);
}

} // namespace platform
