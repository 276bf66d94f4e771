#pragma once

#include "app/QXLogViewController.h"
#include "net/QXReply.h"
#include "payment/QXBayDelegate.h"
#include "platform/ui/TextField.h"

#include <memory>

// The money top-up ("充值"): an amount of 1 to 10000 yuan and the way to pay it, Alipay or
// WeChat Pay. The server makes a top-up order that the payment launcher then pays; the method
// counts as it is when the order comes back. The screen hears the launcher while it is the last
// screen loaded that does.
class QXMeTopUpViewController : public QXLogViewController, public QXBayDelegate {
public:
    static constexpr int kPayTag = 10;
    static constexpr int kAlipayCheckTag = 200;
    static constexpr int kWeChatCheckTag = 201;
    static constexpr int kAlipayRowTag = 300;
    static constexpr int kWeChatRowTag = 301;

    void viewDidLoad() override;
    // 1 back, 10 pay, 300 and 301 choose Alipay or WeChat Pay.
    void onClick(platform::Button& sender) override;
    void paySuccess() override;
    void payFailure() override;

    bool isZfb() const { return isZfb_; }
    const std::shared_ptr<platform::TextField>& numField() const { return numField_; }

private:
    void tieAmount();
    void tieMethods();
    void tiePayButton();
    void choose(int rowTag);
    void pay();
    void orderDidArrive(const QXReply& reply);
    void prepayDidArrive(const QXReply& reply);

    std::shared_ptr<platform::TextField> numField_;
    bool isZfb_ = true;
    bool paying_ = false;
};
