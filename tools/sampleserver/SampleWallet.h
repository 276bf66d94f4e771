#pragma once

#include "platform/foundation/Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sampleserver {

class SampleCodes;
class SampleServer;

// The sample users' money and what they bought and sold: the coupon balance in cents (the
// person starts with 100 coupons and a history of three pages of bills, the coach, the venue
// and the social user with 30, new users with none), the money balance in cents (the coach
// 88.80, the venue 1000), the pay password (nobody has one at first), the orders waiting for
// payment, the orders coaches and venues received (the coach two pages of them), the bill
// records and the items bought. Thread-safe; installing starts it all over, but for which of the
// store's sales were credited, which the store keeps.
//
// Routes, all with the user's accessToken:
//   GET  /wapi/pay/IsSetPayPassWord, /wapi/pay/UpdateOrResetPayPassWord (newPwd, and oldPwd to
//        change one; a set is refused while a password exists), /wapi/pay/resetPayPassword
//        (codeNum, a code texted for the pay password, and newPwd of five characters)
//   GET  /wapi/pay/generateOrders (type, id: the item is looked up in the catalogues of its type;
//        one's own item is refused, one already had or free is joined at once with "orderStatus"
//        true, any other gets an order of its price, sold by the item's owner: the one order
//        still waiting for its payment when there is one. Type 3 with amount, a plain decimal of
//        1 to 10000 yuan: a new money top-up order with its "content", "amount" (two places) and
//        "alipay_notify_url")
//   GET  /wapi/apple/app_BalancePay (orderId, payPwd: the password, the balance, then the item
//        is bought, a bill recorded and the order shown to the item's seller; an item the user
//        has already is refused and no coins move); /wapi/pay/balancePay the same from the money
//        balance. A top-up order is paid by neither.
//   GET  /wapi/pay/WeixinPrePay (orderId: one of the user's unpaid orders): WeChat Pay's prepay
//        data, {prepay_id, nonce_str, reSign {timestamp}}
//   GET  /wapi/pay/BankCardInfo: the user's card {bankCardNumber, bankName, realName,
//        bankBranchName}; without one the number, bank and branch are empty and the name is the
//        account's. Nobody has a card at first.
//   POST /wapi/pay/ResetBankCard (form: realName, bankName, branchName, bankCardNumber of 12 to
//        19 digits): binds or replaces the session user's card; an empty name keeps the known one
//   GET  /wapi/pay/withdrawal (amount, a plain decimal of at most two places, above 0): needs the
//        user's card and at least the amount in the money balance, which it is taken from
//   GET  /wapi/pay/UserMoney, /wapi/apple/app_Balance ({coin}), /wapi/pay/RunningRecord (page,
//        pagesize; newest first), /wapi/me/myOrder (page, pageSize; newest first)
//   POST /wapi/apple/app_TopUp (form: amount, random_number, determine, transaction_id): the
//        digest checked with the two words, then the purchase with the store the server plays
//        (SampleAppStore, whose routes the wallet installs too): credited only when the store sold
//        the transaction for the user's account token (sampleAccountToken) and for the amount, in
//        the server's store environment, and once, the store marking the sale credited: the same
//        report again is acknowledged without a second credit, also after the wallet is installed
//        again. Anything else is refused with 42 "充值校验失败" and credits nothing.
// A pay password (paying, or changing it) allows 5 wrong tries in a row; then every try is
// refused for 15 minutes of the server's clock, and a reset with a texted code ends that.
// The digest words are the settings "topup_digest_word1" and "topup_digest_word2" when both are
// set, else two random three-letter words chosen at install. The store environment is the
// setting "topup_store_environment": "Production" credits the production store's sales only,
// anything else (a test server, as the sample is by default) the sandbox's only. Installing also empties the
// catalogues: install them after the wallet.
void installSampleWallet(SampleServer& server, std::shared_ptr<SampleCodes> codes = nullptr);

// The words the top-up digest is checked with.
std::pair<std::string, std::string> sampleDigestWords();
// The name the app gives the store for the user's account when it buys (the payment's
// applicationUsername): a one-way hash of the user id, lower-case hexadecimal SHA-1.
std::string sampleAccountToken(const std::string& userId);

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
long long sampleMoneyCents(const std::string& userId);

// Items by the order type that buys them (0 a course, 2 an activity) and their id.
bool sampleHasBought(const std::string& userId, int type, const std::string& itemId);
void addSamplePurchase(const std::string& userId, int type, const std::string& itemId);
// An unpaid order for the item at the price, sold by the seller (none: nobody's); its id. The
// user's order still waiting for the item's payment when there is one, else a new one.
std::string addSampleOrder(const std::string& userId, int type, const std::string& itemId, const std::string& itemName,
                           long long cents, const std::string& sellerId = {});

// The user's bill records, oldest first.
std::vector<platform::Json> sampleBills(const std::string& userId);
// The orders the user received as a seller, oldest first.
std::vector<platform::Json> sampleOrdersReceived(const std::string& userId);

// Cents of a decimal amount ("30", "12.5", 12.5); none when it is no amount, or more than cents
// in a long long can hold.
std::optional<long long> sampleCents(const platform::Json& amount);
// Coupons of cents as a JSON number: whole ones as an integer.
platform::Json sampleAmountValue(long long cents);

} // namespace sampleserver
