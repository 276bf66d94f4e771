#pragma once

#include "app/QXLogViewController.h"
#include "payment/QXStoreObserver.h"
#include "platform/services/ProductsRequest.h"
#include "platform/services/ProductsRequestDelegate.h"

#include <memory>
#include <string>

// Buys coupons (Vellin券, 1 yuan a coupon) in the store: one of six packs, then "Apple ID 充值".
// The screen asks the store for the pack's product and adds the payment; what follows the
// purchase belongs to the launch-time store observer, which tells the screen how it ended: on
// success the screen closes, if it is still on top. One purchase at a time: a tap while one is
// on its way does nothing.
class QXAppTopUpViewController : public QXLogViewController, public platform::ProductsRequestDelegate {
public:
    static constexpr int kBuyTag = 10;
    static constexpr int kFirstPackTag = 100;
    static constexpr int kPackCount = 6;

    void viewDidLoad() override;
    // 1 back, 10 buy.
    void onClick(platform::Button& sender) override;
    // Makes the pack the only one chosen.
    void onBut(platform::Button& pack);
    void requestProductData(const std::string& productIdentifier);

    void productsRequestDidReceiveResponse(platform::ProductsRequest& request, const platform::ProductsResponse& response) override;
    void requestDidFailWithError(platform::ProductsRequest& request, const platform::StoreError& error) override;
    void requestDidFinish(platform::ProductsRequest& request) override;

    // The chosen pack, 1 to 6.
    int sendIndex() const { return sendIndex_; }
    bool isBuying() const { return buying_; }
    std::string productIdentifier() const;

private:
    void tiePacks();
    void tieBuyButton();
    void tieNote();
    void buy();
    // The overlay goes, whatever the store answered.
    void requestDidEnd();
    void purchaseDidEnd(QXStoreObserver::Outcome outcome);

    int sendIndex_ = 1;
    bool buying_ = false;
    std::shared_ptr<platform::ProductsRequest> request_;
};
