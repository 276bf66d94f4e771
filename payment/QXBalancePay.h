#pragma once

#include "payment/QXPayPasswordViewDelegate.h"

#include <functional>
#include <memory>
#include <string>

class QXScreen;

// Joining a paid item by paying from the coupon balance, for the detail screens (video course,
// offline course, activity): an order for the item, the pay-password check (setting one first
// when there is none), the password through the pop-up, the payment with the order id, then the
// user's dictionary refreshed and the screen's details reloaded. The joined state is never set
// here: it comes back with the reloaded details.
//
// One request of the flow at a time: a join while one is on its way does nothing. The overlay
// covers the screen while a request runs, and every reply takes it away first.
class QXBalancePay : public QXPayPasswordViewDelegate, public std::enable_shared_from_this<QXBalancePay> {
public:
    // What the screen shows now: read at each join, since a reload replaces the details.
    struct Item {
        int type = 0;             // "type" of the order: 0 a course, 2 an activity
        std::string itemId;       // "id" of the order
        std::string ownerId;      // compared with the user's own "userId"
        std::string ownItemMessage; // shown instead of an order for one's own item
    };

    // The screen is not owned: its view carries the overlay and the toasts, and its left flag
    // stops the flow. login pushes the login screen; reload runs the screen's downData.
    static std::shared_ptr<QXBalancePay> create(std::weak_ptr<QXScreen> screen, std::function<void()> login,
                                                std::function<void()> reload);

    // The join button.
    void join(const Item& item);
    // The pay-password step: the check, then the pop-up in input or set mode.
    void qvoQuan();
    void setSuccess(bool success) override;
    void getPassWord(const std::string& passWord) override;

    // The order made by the last join.
    const std::string& orderId() const { return orderId_; }
    // A request of the flow is on its way.
    bool isRunning() const { return running_; }

private:
    QXBalancePay(std::weak_ptr<QXScreen> screen, std::function<void()> login, std::function<void()> reload);

    using Reply = void (QXBalancePay::*)(const std::string& body);
    void send(const std::string& path, const std::string& query, Reply reply);
    void orderDidArrive(const std::string& body);
    void checkDidArrive(const std::string& body);
    void paymentDidArrive(const std::string& body);
    void showPopUp(bool hasPassWord);
    // The screen while it is still shown: replies for a screen the user has left stop here.
    std::shared_ptr<QXScreen> shownScreen() const;
    void toast(const std::string& text) const;

    std::weak_ptr<QXScreen> screen_;
    std::function<void()> login_;
    std::function<void()> reload_;
    std::string orderId_;
    bool running_ = false;
};
