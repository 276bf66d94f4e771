#pragma once

#include "platform/services/ProductsRequestDelegate.h"

#include <memory>
#include <set>
#include <string>

namespace platform {

class Timer;

// Asks the store which of the given products it sells. The answer comes a moment later on the
// main loop (the store is across the network), and a started request keeps itself alive until
// it has answered. The delegate is held weakly.
class ProductsRequest : public std::enable_shared_from_this<ProductsRequest> {
public:
    // How long the store takes to answer, on the main loop's clock.
    static constexpr double kResponseDelay = 0.3;

    static std::shared_ptr<ProductsRequest> initWithProductIdentifiers(std::set<std::string> productIdentifiers);

    std::shared_ptr<ProductsRequestDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ProductsRequestDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::set<std::string>& productIdentifiers() const { return productIdentifiers_; }

    void start();
    // No answer reaches the delegate any more.
    void cancel();

private:
    explicit ProductsRequest(std::set<std::string> productIdentifiers) : productIdentifiers_(std::move(productIdentifiers)) {}
    void answer();

    std::set<std::string> productIdentifiers_;
    std::weak_ptr<ProductsRequestDelegate> delegate_;
    std::shared_ptr<Timer> pending_;
};

} // namespace platform
