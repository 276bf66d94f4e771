#pragma once

#include "app/QXLogViewController.h"
#include "payment/QXPayPasswordViewDelegate.h"

#include <memory>

// The pay-password menu ("支付密码"), for a user who has one: change it in the pop-up, or
// retrieve it with a texted code.
class QXMeRealNameViewController : public QXLogViewController, public QXPayPasswordViewDelegate {
public:
    static constexpr int kUpdateTag = 20;
    static constexpr int kRetrieveTag = 21;

    // The menu whose view loaded last, while it lives.
    static std::shared_ptr<QXMeRealNameViewController> share();

    void viewDidLoad() override;
    // 1 back, 20 change in the pop-up, 21 retrieval.
    void onClick(platform::Button& sender) override;
    // The change has ended; the pop-up has shown a refusal itself.
    void setSuccess(bool success) override;
};
