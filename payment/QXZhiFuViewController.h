#pragma once

#include "app/QXLogViewController.h"
#include "net/QXReply.h"
#include "payment/QXBayDelegate.h"
#include "payment/QXPayPasswordViewDelegate.h"
#include "payment/QXZhiFuViewControllerDelegate.h"

#include <memory>
#include <string>

// The payment page of an order its opener has made: the amount, and three ways to pay it:
// Alipay, WeChat Pay, or the money balance with the pay password (the default). The rows and the
// pay bar are built once the balance has loaded; a failed load leaves a button that loads again.
// A paid order tells the delegate and closes the page. The page hears the payment launcher while
// it is the last screen loaded that does.
class QXZhiFuViewController : public QXLogViewController, public QXPayPasswordViewDelegate, public QXBayDelegate {
public:
    static constexpr int kPayTag = 14;
    static constexpr int kFirstCheckTag = 30;
    static constexpr int kFirstRowTag = 100;
    static constexpr int kRetryTag = 888;
    // zfType
    enum Method { Alipay = 0, WeChatPay = 1, Balance = 2 };

    void setTitStr(std::string title) { titStr_ = std::move(title); }
    void setOrderId(std::string orderId) { orderId_ = std::move(orderId); }
    void setAmount(std::string amount) { amount_ = std::move(amount); }
    void setContent(std::string content) { content_ = std::move(content); }
    void setAlipay_notify_url(std::string url) { alipay_notify_url_ = std::move(url); }
    void setDelegate(std::weak_ptr<QXZhiFuViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    // The money balance, then the rows and the pay bar.
    void downData();
    // 1 back, 14 pay, 100 to 102 choose the method.
    void onClick(platform::Button& sender) override;
    void setSuccess(bool success) override;
    void getPassWord(const std::string& passWord) override;
    void paySuccess() override;
    void payFailure() override;

    int zfType() const { return zfType_; }
    const std::string& moneyText() const { return moneyText_; }

private:
    void moneyDidArrive(const QXReply& reply);
    void showRetryButton();
    void tieRows();
    void tiePayBar();
    void pay();
    void prepayDidArrive(const QXReply& reply);
    void checkDidArrive(const QXReply& reply);
    void showPopUp(bool hasPassWord);
    void paymentDidArrive(const QXReply& reply);

    std::string titStr_;
    std::string orderId_;
    std::string amount_;
    std::string content_;
    std::string alipay_notify_url_;
    std::weak_ptr<QXZhiFuViewControllerDelegate> delegate_;
    int zfType_ = Balance;
    std::string moneyText_;
    std::shared_ptr<platform::View> page_;
    bool loading_ = false;
    bool paying_ = false;
};
