#pragma once

#include "platform/foundation/Json.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sampleserver {

class SampleServer;

// The sample users' money and what they bought: the coupon balance in cents (the person starts
// with 100 coupons, the coach, the venue and the social user with 30, new users with none), the
// pay password (nobody has one at first), the orders waiting for payment, the bill records and
// the items bought. Thread-safe; installing starts it all over.
//
// Routes: GET /wapi/pay/IsSetPayPassWord, /wapi/pay/UpdateOrResetPayPassWord (newPwd, and oldPwd
// to change one; a set is refused while a password exists), /wapi/pay/generateOrders (type, id:
// the item is looked up in the catalogues of its type; one's own item is refused, one already had
// or free is joined at once with "orderStatus" true, any other gets an order of its price) and
// /wapi/apple/app_BalancePay (orderId, payPwd: the password, the balance, then the item is bought
// and a bill recorded). Installing also empties the catalogues: install them after the wallet.
void installSampleWallet(SampleServer& server);

// An item as an order sees it, for one user.
struct SampleGoods {
    std::string name;
    std::string ownerId;
    long long cents = 0;
    bool had = false; // the user has it already
    std::string ownMessage = "不能加入自己的课程！";
    std::string hadMessage = "您已加入该课程";
};
// Finds an item by its id for a user; none when the catalogue does not hold it.
using SampleCatalogue = std::function<std::optional<SampleGoods>(const std::string& itemId, const std::string& userId)>;
// The items orders of the type can buy (0 courses, video and offline alike; 2 activities).
void addSampleCatalogue(int type, SampleCatalogue catalogue);

// The balance as the user's dictionary carries it, in coupons: 100, or 70.5.
platform::Json sampleCoinValue(const std::string& userId);
long long sampleCoinCents(const std::string& userId);

// Items by the order type that buys them (0 a course, 2 an activity) and their id.
bool sampleHasBought(const std::string& userId, int type, const std::string& itemId);
void addSamplePurchase(const std::string& userId, int type, const std::string& itemId);
// A new unpaid order for the item at the price; its id.
std::string addSampleOrder(const std::string& userId, int type, const std::string& itemId, const std::string& itemName,
                           long long cents);

// The user's bill records, oldest first, as the running record lists them.
std::vector<platform::Json> sampleBills(const std::string& userId);

// Cents of a decimal amount ("30", "12.5", 12.5); none when it is no amount.
std::optional<long long> sampleCents(const platform::Json& amount);
// Coupons of cents as a JSON number: whole ones as an integer.
platform::Json sampleAmountValue(long long cents);

} // namespace sampleserver
