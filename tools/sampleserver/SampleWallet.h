#pragma once

#include "platform/foundation/Json.h"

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
// to change one; a set is refused while a password exists) and /wapi/apple/app_BalancePay
// (orderId, payPwd: the password, the balance, then the item is bought and a bill recorded).
void installSampleWallet(SampleServer& server);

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
