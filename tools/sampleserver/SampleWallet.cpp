#include "tools/sampleserver/SampleWallet.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Settings.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleAppStore.h"
#include "tools/sampleserver/SampleCodes.h"
#include "tools/sampleserver/SampleSecrets.h"
#include "tools/sampleserver/SampleServer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace sampleserver {

namespace {

using platform::Json;

constexpr const char* kPerson = "10001";
constexpr const char* kCoach = "10002";
constexpr const char* kWalletVenue = "10003";
// 2016-06-30 20:00 in China: the sample history ends here, newest first.
constexpr long long kHistoryEnd = 1467288000;
constexpr long long kWalletDay = 86400;
// Wrong pay passwords a user may give before payments with it stop for a while.
constexpr int kPayPassWordTries = 5;
constexpr long long kPayPassWordLockSeconds = 15 * 60;
constexpr const char* kPayPassWordLocked = "支付密码错误次数过多，请15分钟后再试";
// Orders of this type top up the money balance; their "amount" stands where an item's id would.
constexpr int kTopUpOrder = 3;
constexpr long long kLeastTopUpCents = 100;
constexpr long long kMostTopUpCents = 1000000;
constexpr const char* kTopUpRefused = "充值校验失败";

struct Order {
    std::string userId;
    int type = 0;
    std::string itemId;
    std::string itemName;
    long long cents = 0;
    std::string sellerId;
    bool paid = false;
};

// The balances users start with, as their dictionaries give them.
std::map<std::string, long long> startingCoins() { return {{kPerson, 10000}, {kCoach, 3000}, {kWalletVenue, 3000}, {"10004", 3000}}; }
std::map<std::string, long long> startingMoney() { return {{kCoach, 8880}, {kWalletVenue, 100000}}; }

Json bill(const std::string& content, bool isAdd, long long cents, long long date, const char* cashType, long long balance)
{
    return Json{{"content", content}, {"isAdd", isAdd},       {"amount", sampleAmountValue(cents)},
                {"createDate", date}, {"cashType", cashType}, {"balance", sampleAmountValue(balance)}};
}

// Three pages of the person's coupon history, oldest first, ending at the 100 coupons they have.
std::vector<Json> personHistory()
{
    struct Step {
        const char* content;
        bool isAdd;
        long long cents;
    };
    static const Step cycle[] = {{"购买：咏春小念头精讲", false, 3000}, {"充值：50元Vellin券", true, 5000},
                                 {"购买：散打基础十二式", false, 2500}, {"充值：6元Vellin券", true, 600}};
    std::vector<Json> newestFirst;
    long long balance = 10000;
    for (int i = 0; i < 44; ++i) {
        const Step& step = cycle[i % 4];
        newestFirst.push_back(bill(step.content, step.isAdd, step.cents, kHistoryEnd - i * kWalletDay - (i % 3) * 3600, "Coin", balance));
        balance += step.isAdd ? -step.cents : step.cents;
    }
    return {newestFirst.rbegin(), newestFirst.rend()};
}

std::vector<Json> coachHistory()
{
    return {bill("课程收入：咏春小念头精讲", true, 5000, kHistoryEnd - 9 * kWalletDay, "Money", 5000),
            bill("课程收入：咏春小念头精讲", true, 3000, kHistoryEnd - 5 * kWalletDay, "Money", 8000),
            bill("私教收入：一对一咏春", true, 880, kHistoryEnd - 2 * kWalletDay, "Money", 8880)};
}

Json receivedOrder(const std::string& nickname, const std::string& name, int userType, const std::string& headUrl,
                   const std::string& goods, long long createdTime)
{
    return Json{{"headUrl", headUrl}, {"userType", userType}, {"name", name},
                {"nickname", nickname}, {"goods", goods}, {"createdTime", createdTime}};
}

// The orders a seller received before, oldest first; head pictures as paths on this server.
std::vector<Json> receivedHistory(int count, const char* goods)
{
    struct Buyer {
        const char* nickname;
        const char* name;
        int userType;
        const char* head;
    };
    static const Buyer buyers[] = {{"小龙", "张三", 0, "/images/head1.png"},
                                   {"武痴", "赵六", 0, "/images/head2.png"},
                                   {"精武", "精武武馆", 2, "/images/head3.png"},
                                   {"拳迷阿强", "钱强", 1, ""}};
    std::vector<Json> orders;
    for (int i = count - 1; i >= 0; --i) {
        const Buyer& buyer = buyers[i % 4];
        orders.push_back(receivedOrder(buyer.nickname, buyer.name, buyer.userType, buyer.head,
                                       platform::format("购买了%@（第%d期）", goods, count - i), kHistoryEnd - i * kWalletDay - 7200));
    }
    return orders;
}

std::string randomWord()
{
    static thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string word;
    for (int i = 0; i < 3; ++i)
        word += static_cast<char>(letter(engine));
    return word;
}

// The wrong pay passwords a user gave in a row, and until when payments are refused after too many.
struct PayPassWordTries {
    int wrong = 0;
    long long lockedUntil = 0;
};

using ItemKey = std::tuple<std::string, int, std::string>; // userId, order type, itemId

// The card a user's withdrawals go to.
struct BankCard {
    std::string realName;
    std::string bankName;
    std::string branchName;
    std::string number;
};

struct Wallet {
    std::mutex mutex;
    std::map<std::string, long long> coins = startingCoins(); // userId -> cents
    std::map<std::string, long long> money = startingMoney(); // userId -> cents
    std::map<std::string, std::string> payPassWords;
    std::map<std::string, PayPassWordTries> payPassWordTries;
    std::map<std::string, Order> orders;
    std::map<ItemKey, std::string> unpaidOrders; // the one order waiting for payment of an item

    std::map<std::string, std::vector<Json>> bills;
    std::map<std::string, std::vector<Json>> received; // sellerId -> orders
    std::set<ItemKey> bought;
    std::vector<std::pair<int, SampleCatalogue>> catalogues;
    std::map<std::string, BankCard> cards; // userId -> the card withdrawals go to
    std::pair<std::string, std::string> digestWords;
    std::string storeEnvironment; // the store's, whose sales top-ups credit
    std::shared_ptr<SampleCodes> codes;
    unsigned nextOrder = 1;
};

Wallet& wallet()
{
    static Wallet book;
    return book;
}

void reset(std::shared_ptr<SampleCodes> codes)
{
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    book.coins = startingCoins();
    book.money = startingMoney();
    book.payPassWords.clear();
    book.payPassWordTries.clear();
    book.orders.clear();
    book.unpaidOrders.clear();
    book.bills = {{kPerson, personHistory()}, {kCoach, coachHistory()}};
    book.received = {{kCoach, receivedHistory(28, "咏春小念头精讲")}, {kWalletVenue, receivedHistory(5, "太极拳入门二十四式")}};
    book.bought.clear();
    book.cards.clear();
    book.digestWords = {platform::Settings::get("topup_digest_word1"), platform::Settings::get("topup_digest_word2")};
    if (book.digestWords.first.empty() || book.digestWords.second.empty())
        book.digestWords = {randomWord(), randomWord()};
    book.storeEnvironment = platform::Settings::get("topup_store_environment") == "Production" ? "Production" : "Sandbox";
    book.codes = std::move(codes);
    book.catalogues.clear();
    book.nextOrder = 1;
}

// The user of the request's token, or the refusal every route gives without one.
std::optional<std::string> userOf(const SampleRequest& request)
{
    std::string userId = sampleUserOf(request);
    return userId.empty() ? std::nullopt : std::optional<std::string>(std::move(userId));
}

SampleReply loggedOut() { return SampleReply::answer(5, "登录已失效，请重新登录"); }

// Whether the pay password given is the user's, under the wallet's lock: wrong ones in a row are
// counted, and after kPayPassWordTries of them every try is refused until the lock-out ends, the
// right password too, so the five characters cannot be found by trying. None when it is right;
// else the refusal (wrong: the caller's).
std::optional<SampleReply> refusePayPassWord(Wallet& book, const std::string& userId, const std::string& given, SampleReply wrong)
{
    PayPassWordTries& tries = book.payPassWordTries[userId];
    const long long now = sampleNowSeconds();
    if (tries.lockedUntil > now)
        return SampleReply::answer(26, kPayPassWordLocked);
    if (tries.lockedUntil != 0)
        tries = {};
    const auto passWord = book.payPassWords.find(userId);
    if (passWord != book.payPassWords.end() && passWord->second == given) {
        tries.wrong = 0;
        return std::nullopt;
    }
    if (++tries.wrong < kPayPassWordTries)
        return wrong;
    tries = {0, now + kPayPassWordLockSeconds};
    return SampleReply::answer(26, kPayPassWordLocked);
}

SampleReply isSetPayPassWord(const SampleRequest& request)
{
    const auto userId = userOf(request);
    if (!userId)
        return loggedOut();
    std::lock_guard lock(wallet().mutex);
    return SampleReply::answer(0, "成功", wallet().payPassWords.contains(*userId));
}

SampleReply updateOrResetPayPassWord(const SampleRequest& request)
{
    const auto userId = userOf(request);
    if (!userId)
        return loggedOut();
    const std::string newPwd = request.queryValue("newPwd");
    if (newPwd.empty())
        return SampleReply::answer(11, "请输入新的支付密码");
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    const auto current = book.payPassWords.find(*userId);
    const bool changing = request.queryPairs.end() !=
                          std::find_if(request.queryPairs.begin(), request.queryPairs.end(),
                                       [](const auto& pair) { return pair.first == "oldPwd"; });
    if (!changing && current != book.payPassWords.end())
        return SampleReply::answer(12, "您已设置过支付密码");
    if (changing && current == book.payPassWords.end())
        return SampleReply::answer(13, "旧支付密码错误");
    // Changing it is one more way to try passwords: it counts the same.
    if (changing) {
        if (auto refusal = refusePayPassWord(book, *userId, request.queryValue("oldPwd"), SampleReply::answer(13, "旧支付密码错误")))
            return *refusal;
    }
    book.payPassWords[*userId] = newPwd;
    return SampleReply::answer(0, changing ? "修改成功" : "设置成功");
}

// The goods of the first catalogue of the type that holds the item; false when no catalogue sells
// the type at all.
bool findGoods(int type, const std::string& itemId, const std::string& userId, std::optional<SampleGoods>& goods)
{
    std::vector<std::pair<int, SampleCatalogue>> catalogues;
    {
        std::lock_guard lock(wallet().mutex);
        catalogues = wallet().catalogues;
    }
    bool sold = false;
    for (const auto& [kind, catalogue] : catalogues) {
        if (kind != type)
            continue;
        sold = true;
        if ((goods = catalogue(itemId, userId)))
            break;
    }
    return sold;
}

// Cents of an amount written as a plain decimal of at most two places ("12", "12.5", "12.35");
// none for anything else ("5元", "1e3", "-1", "12.345").
std::optional<long long> plainCents(const std::string& text)
{
    const size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    auto digits = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    if (whole.empty() || !digits(whole) || !digits(fraction) || fraction.size() > 2 || (dot != std::string::npos && fraction.empty()))
        return std::nullopt;
    return sampleCents(Json(text));
}

// A money top-up: an order of the amount, paid through Alipay or WeChat Pay.
SampleReply topUpOrder(const std::string& userId, const std::string& amount, const std::string& baseUrl)
{
    const auto cents = plainCents(amount);
    if (!cents || *cents < kLeastTopUpCents || *cents > kMostTopUpCents)
        return SampleReply::answer(34, "充值金额需在1元到1万元之间");
    const std::string shown = std::to_string(*cents / 100) + "." + std::to_string(*cents % 100 / 10) + std::to_string(*cents % 10);
    // Each top-up is an order of its own, however often the same amount is asked for.
    std::string orderId;
    {
        Wallet& book = wallet();
        std::lock_guard lock(book.mutex);
        orderId = "QX" + std::to_string(20161000 + book.nextOrder++);
        book.orders[orderId] = Order{userId, kTopUpOrder, shown, "余额充值" + shown + "元", *cents, {}, false};
    }
    return SampleReply::answer(0, "下单成功",
                               Json{{"orderStatus", false},
                                    {"orderId", orderId},
                                    {"content", "Vellin者余额充值" + shown + "元"},
                                    {"amount", shown},
                                    {"alipay_notify_url", baseUrl + "/wapi/pay/alipayNotify"}});
}

SampleReply generateOrders(const SampleRequest& request, const std::string& baseUrl)
{
    const auto userId = userOf(request);
    if (!userId)
        return loggedOut();
    const int type = platform::intValue(std::string_view(request.queryValue("type")));
    if (type == kTopUpOrder)
        return topUpOrder(*userId, request.queryValue("amount"), baseUrl);
    const std::string itemId = request.queryValue("id");
    std::optional<SampleGoods> goods;
    if (!findGoods(type, itemId, *userId, goods))
        return SampleReply::answer(33, "暂不支持该订单");
    if (!goods)
        return SampleReply::answer(31, type == 0 ? "课程不存在" : "活动不存在");
    if (goods->ownerId == *userId)
        return SampleReply::answer(32, goods->ownMessage);
    if (goods->had)
        return SampleReply::answer(0, goods->hadMessage, platform::Json{{"orderStatus", true}});
    if (goods->cents == 0) {
        addSamplePurchase(*userId, type, itemId);
        return SampleReply::answer(0, "加入成功", platform::Json{{"orderStatus", true}});
    }
    const std::string orderId = addSampleOrder(*userId, type, itemId, goods->name, goods->cents, goods->ownerId);
    return SampleReply::answer(0, "下单成功", platform::Json{{"orderStatus", false}, {"orderId", orderId}});
}

// Whether the user has the item already (bought, or one of its members from the start): the
// catalogue answers, so it is asked without the wallet's lock. Its message when they have it.
std::optional<std::string> hadMessage(int type, const std::string& itemId, const std::string& userId)
{
    std::optional<SampleGoods> goods;
    findGoods(type, itemId, userId, goods);
    if (goods && goods->had)
        return goods->hadMessage;
    return std::nullopt;
}

// Where a balance payment takes the money from: the coupons, or the money balance.
enum class Purse { Coins, Money };

SampleReply balancePay(const SampleRequest& request, Purse purse)
{
    const auto userId = userOf(request);
    if (!userId)
        return loggedOut();
    Wallet& book = wallet();
    const std::string orderId = request.queryValue("orderId");
    std::optional<Order> asked;
    {
        std::lock_guard lock(book.mutex);
        if (const auto order = book.orders.find(orderId); order != book.orders.end() && order->second.userId == *userId)
            asked = order->second;
    }
    if (!asked)
        return SampleReply::answer(21, "订单不存在");
    if (asked->paid)
        return SampleReply::answer(22, "订单已支付");
    if (asked->type == kTopUpOrder)
        return SampleReply::answer(28, "充值订单不能用余额支付");
    const std::optional<std::string> had = hadMessage(asked->type, asked->itemId, *userId);

    std::lock_guard lock(book.mutex);
    Order& order = book.orders.at(orderId);
    if (order.paid)
        return SampleReply::answer(22, "订单已支付");
    // Paid for once: another order of the same item (or its members' list) leaves the coins where they are.
    if (had || book.bought.contains({*userId, order.type, order.itemId}))
        return SampleReply::answer(27, had.value_or("您已购买过，无需重复支付"));
    if (!book.payPassWords.contains(*userId))
        return SampleReply::answer(23, "请先设置支付密码");
    if (auto refusal = refusePayPassWord(book, *userId, request.queryValue("payPwd"), SampleReply::answer(24, "支付密码错误")))
        return *refusal;
    long long& coins = purse == Purse::Coins ? book.coins[*userId] : book.money[*userId];
    if (coins < order.cents)
        return SampleReply::answer(25, purse == Purse::Coins ? "Vellin券余额不足，请先充值" : "余额不足");
    coins -= order.cents;
    order.paid = true;
    book.unpaidOrders.erase({*userId, order.type, order.itemId});
    book.bought.insert({*userId, order.type, order.itemId});
    book.bills[*userId].push_back(bill("购买：" + order.itemName, false, order.cents, sampleNowSeconds(), purse == Purse::Coins ? "Coin" : "Money", coins));
    if (!order.sellerId.empty()) {
        const auto buyer = sampleAccountForToken(request.queryValue("accessToken"));
        const Json info = buyer ? buyer->userInfo : Json::object();
        book.received[order.sellerId].push_back(
            receivedOrder(platform::stringValue(platform::valueForKey(info, "nickname")), platform::stringValue(platform::valueForKey(info, "name")),
                          platform::intValue(platform::valueForKey(info, "type")), platform::stringValue(platform::valueForKey(info, "headUrl")),
                          "购买了" + order.itemName, sampleNowSeconds()));
    }
    return SampleReply::answer(0, "支付成功");
}

// The user's token from the query of a GET or the form of a POST.
std::optional<SampleAccount> accountOf(const SampleRequest& request)
{
    const std::string token = request.queryValue("accessToken");
    return sampleAccountForToken(token.empty() ? request.formValue("accessToken") : token);
}

SampleReply userMoney(const SampleRequest& request)
{
    const auto userId = userOf(request);
    if (!userId)
        return loggedOut();
    std::lock_guard lock(wallet().mutex);
    return SampleReply::answer(0, "成功", sampleAmountValue(wallet().money[*userId]));
}

SampleReply appBalance(const SampleRequest& request)
{
    const auto userId = userOf(request);
    if (!userId)
        return loggedOut();
    std::lock_guard lock(wallet().mutex);
    return SampleReply::answer(0, "成功", Json{{"coin", sampleAmountValue(wallet().coins[*userId])}});
}

// A list kept oldest first, as it is served: newest first.
Json newestFirst(const std::vector<Json>& oldestFirst)
{
    Json rows = Json::array();
    for (auto row = oldestFirst.rbegin(); row != oldestFirst.rend(); ++row)
        rows.push_back(*row);
    return rows;
}

SampleReply runningRecord(const SampleRequest& request)
{
    const auto userId = userOf(request);
    if (!userId)
        return loggedOut();
    std::lock_guard lock(wallet().mutex);
    return SampleReply::answer(0, "成功", request.page(newestFirst(wallet().bills[*userId]), "pagesize"));
}

SampleReply myOrder(const SampleRequest& request, const std::string& baseUrl)
{
    const auto userId = userOf(request);
    if (!userId)
        return loggedOut();
    std::lock_guard lock(wallet().mutex);
    Json reply = request.page(newestFirst(wallet().received[*userId]));
    for (Json& order : reply["pageList"]) {
        const std::string head = platform::stringValue(order["headUrl"]);
        if (head.starts_with("/"))
            order["headUrl"] = baseUrl + head;
    }
    return SampleReply::answer(0, "成功", reply);
}

SampleReply resetPayPassword(const SampleRequest& request)
{
    const auto account = accountOf(request);
    if (!account)
        return loggedOut();
    Wallet& book = wallet();
    std::shared_ptr<SampleCodes> codes;
    {
        std::lock_guard lock(book.mutex);
        codes = book.codes;
    }
    const std::string newPwd = request.queryValue("newPwd");
    if (newPwd.size() != 5)
        return SampleReply::answer(14, "请输入5位支付密码");
    if (!codes || !codes->check(account->phoneNum, SampleCodes::kPayPassword, request.queryValue("codeNum")))
        return SampleReply::answer(15, "验证码错误！");
    const std::string userId = platform::stringValue(platform::valueForKey(account->userInfo, "userId"));
    std::lock_guard lock(book.mutex);
    book.payPassWords[userId] = newPwd;
    // The phone proved the user: wrong guesses at the old password no longer count.
    book.payPassWordTries.erase(userId);
    return SampleReply::answer(0, "支付密码已重置");
}

// The prepay data of WeChat Pay for one of the user's unpaid orders, as the merchant's server
// gets it from WeChat: the prepay id, a nonce and the time it was made.
SampleReply weixinPrePay(const SampleRequest& request)
{
    const auto userId = userOf(request);
    if (!userId)
        return loggedOut();
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    const auto order = book.orders.find(request.queryValue("orderId"));
    if (order == book.orders.end() || order->second.userId != *userId)
        return SampleReply::answer(21, "订单不存在");
    if (order->second.paid)
        return SampleReply::answer(22, "订单已支付");
    return SampleReply::answer(0, "成功",
                               Json{{"prepay_id", "wx" + sampleSecretHex(14)},
                                    {"nonce_str", sampleSecretHex(16)},
                                    {"reSign", Json{{"timestamp", sampleNowSeconds()}}}});
}

// The user's card; without one the name of the account, for the card form to start from.
SampleReply bankCardInfo(const SampleRequest& request)
{
    const auto account = accountOf(request);
    if (!account)
        return loggedOut();
    const std::string userId = platform::stringValue(platform::valueForKey(account->userInfo, "userId"));
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    const auto card = book.cards.find(userId);
    if (card == book.cards.end())
        return SampleReply::answer(0, "成功",
                                   Json{{"bankCardNumber", ""},
                                        {"bankName", ""},
                                        {"realName", platform::valueForKey(account->userInfo, "name")},
                                        {"bankBranchName", ""}});
    return SampleReply::answer(0, "成功",
                               Json{{"bankCardNumber", card->second.number},
                                    {"bankName", card->second.bankName},
                                    {"realName", card->second.realName},
                                    {"bankBranchName", card->second.branchName}});
}

// Binds the card of the session's user, or replaces it. An empty name keeps the one on file.
SampleReply resetBankCard(const SampleRequest& request)
{
    const auto account = accountOf(request);
    if (!account)
        return loggedOut();
    BankCard card{request.formValue("realName"), request.formValue("bankName"), request.formValue("branchName"),
                  request.formValue("bankCardNumber")};
    if (card.bankName.empty() || card.branchName.empty() || card.number.empty())
        return SampleReply::answer(61, "请完善银行卡信息");
    const bool digits = std::all_of(card.number.begin(), card.number.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!digits || card.number.size() < 12 || card.number.size() > 19)
        return SampleReply::answer(62, "银行卡号格式不正确");
    const std::string userId = platform::stringValue(platform::valueForKey(account->userInfo, "userId"));
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    if (card.realName.empty()) {
        const auto bound = book.cards.find(userId);
        card.realName = bound != book.cards.end() ? bound->second.realName
                                                  : platform::stringValue(platform::valueForKey(account->userInfo, "name"));
    }
    book.cards[userId] = std::move(card);
    return SampleReply::answer(0, "绑定成功");
}

// A withdrawal of part of the money balance to the user's own card: the amount a plain decimal of
// at most two places, above 0 and within the balance, taken off the balance at once.
SampleReply withdrawal(const SampleRequest& request)
{
    const auto userId = userOf(request);
    if (!userId)
        return loggedOut();
    const std::string amount = request.queryValue("amount");
    const auto cents = plainCents(amount);
    if (!cents || *cents <= 0)
        return SampleReply::answer(51, "请输入有效金额");
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    if (!book.cards.contains(*userId))
        return SampleReply::answer(52, "请先绑定银行卡");
    long long& money = book.money[*userId];
    if (*cents > money)
        return SampleReply::answer(53, "余额不足");
    money -= *cents;
    book.bills[*userId].push_back(bill("提现：" + amount + "元", false, *cents, sampleNowSeconds(), "Money", money));
    return SampleReply::answer(0, "提现申请已提交");
}

// "%.3f" of a decimal amount as the app signs it, from the text itself: no number is made of
// it before the digest says the request is the app's.
std::optional<std::string> signedAmount(const std::string& text)
{
    const size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    auto digits = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    if (whole.empty() || !digits(whole) || !digits(fraction))
        return std::nullopt;
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    fraction.resize(3, '0');
    return whole + "." + fraction;
}

SampleReply topUp(const SampleRequest& request, SampleAppStore& store)
{
    const auto account = accountOf(request);
    if (!account)
        return loggedOut();
    const std::string token = request.formValue("accessToken");
    const std::string transactionId = request.formValue("transaction_id");
    const std::string random = request.formValue("random_number");
    const std::string amount = request.formValue("amount");
    const auto signedText = signedAmount(amount);
    if (transactionId.empty() || random.size() != 4 || !signedText)
        return SampleReply::answer(41, "充值参数错误");
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    // The device's year, whatever its clock says.
    bool signedRight = false;
    for (int year = 1970; year <= 2100 && !signedRight; ++year) {
        const std::string text = book.digestWords.first + "+" + std::to_string(year) + "+" + token + "+" + book.digestWords.second + "+" +
                                 *signedText + "+" + random + "+" + transactionId;
        signedRight = platform::md5Hex(text) == request.formValue("determine");
    }
    if (!signedRight)
        return SampleReply::answer(42, kTopUpRefused);
    const auto cents = sampleCents(Json(amount));
    if (!cents || *cents <= 0)
        return SampleReply::answer(41, "充值参数错误");
    const std::string userId = platform::stringValue(platform::valueForKey(account->userInfo, "userId"));
    // The digest's words ship in every app, so a right digest proves nothing about a purchase:
    // only what the store sold is credited, to the account the app bought it for, at its price,
    // and only a sale of the store this server takes money from (a test purchase is free).
    const auto sold = store.purchase(transactionId);
    if (!sold || sold->accountToken != sampleAccountToken(userId) || sold->cents != *cents ||
        sold->environment != book.storeEnvironment)
        return SampleReply::answer(42, kTopUpRefused);
    // Once: the same report again (the app retries one whose answer it missed) is acknowledged.
    // The store keeps which sales were credited, as it keeps what it sold, so a wallet installed
    // again on the same server does not credit them twice.
    constexpr const char* kCreditedBefore = "该笔充值已到账";
    if (sold->credited)
        return SampleReply::answer(0, kCreditedBefore);
    long long& coins = book.coins[userId];
    if (coins > LLONG_MAX - *cents)
        return SampleReply::answer(41, "充值参数错误");
    if (!store.credit(transactionId))
        return SampleReply::answer(0, kCreditedBefore);
    coins += *cents;
    book.bills[userId].push_back(bill("充值：" + platform::stringValue(sampleAmountValue(*cents)) + "元Vellin券", true, *cents, sampleNowSeconds(),
                                      "Coin", coins));
    return SampleReply::answer(0, "充值成功");
}

} // namespace

void installSampleWallet(SampleServer& server, std::shared_ptr<SampleCodes> codes)
{
    reset(std::move(codes));
    server.setRoute("GET", "/wapi/pay/IsSetPayPassWord", isSetPayPassWord);
    server.setRoute("GET", "/wapi/pay/UpdateOrResetPayPassWord", updateOrResetPayPassWord);
    server.setRoute("GET", "/wapi/pay/generateOrders",
                    [&server](const SampleRequest& request) { return generateOrders(request, server.baseUrl()); });
    server.setRoute("GET", "/wapi/pay/resetPayPassword", resetPayPassword);
    server.setRoute("GET", "/wapi/apple/app_BalancePay", [](const SampleRequest& request) { return balancePay(request, Purse::Coins); });
    server.setRoute("GET", "/wapi/pay/balancePay", [](const SampleRequest& request) { return balancePay(request, Purse::Money); });
    server.setRoute("GET", "/wapi/pay/WeixinPrePay", weixinPrePay);
    server.setRoute("GET", "/wapi/pay/BankCardInfo", bankCardInfo);
    server.setRoute("GET", "/wapi/pay/withdrawal", withdrawal);
    server.setRoute("POST", "/wapi/pay/ResetBankCard", resetBankCard);
    server.setRoute("GET", "/wapi/pay/UserMoney", userMoney);
    server.setRoute("GET", "/wapi/apple/app_Balance", appBalance);
    server.setRoute("GET", "/wapi/pay/RunningRecord", runningRecord);
    server.setRoute("GET", "/wapi/me/myOrder", [&server](const SampleRequest& request) { return myOrder(request, server.baseUrl()); });
    SampleAppStore::install(server);
    server.setRoute("POST", "/wapi/apple/app_TopUp",
                    [store = SampleAppStore::of(server)](const SampleRequest& request) { return topUp(request, *store); });
}

std::string sampleAccountToken(const std::string& userId) { return platform::sha1Hex(userId); }

std::pair<std::string, std::string> sampleDigestWords()
{
    std::lock_guard lock(wallet().mutex);
    return wallet().digestWords;
}

long long sampleMoneyCents(const std::string& userId)
{
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    const auto found = book.money.find(userId);
    return found == book.money.end() ? 0 : found->second;
}

std::vector<platform::Json> sampleOrdersReceived(const std::string& userId)
{
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    const auto found = book.received.find(userId);
    return found == book.received.end() ? std::vector<platform::Json>{} : found->second;
}

void addSampleCatalogue(int type, SampleCatalogue catalogue)
{
    std::lock_guard lock(wallet().mutex);
    wallet().catalogues.emplace_back(type, std::move(catalogue));
}

long long sampleCoinCents(const std::string& userId)
{
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    const auto found = book.coins.find(userId);
    return found == book.coins.end() ? 0 : found->second;
}

platform::Json sampleCoinValue(const std::string& userId) { return sampleAmountValue(sampleCoinCents(userId)); }

bool sampleHasBought(const std::string& userId, int type, const std::string& itemId)
{
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    return book.bought.contains({userId, type, itemId});
}

void addSamplePurchase(const std::string& userId, int type, const std::string& itemId)
{
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    book.bought.insert({userId, type, itemId});
}

std::string addSampleOrder(const std::string& userId, int type, const std::string& itemId, const std::string& itemName,
                           long long cents, const std::string& sellerId)
{
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    // One order waits for an item's payment: asking again gives it back.
    const auto [unpaid, fresh] = book.unpaidOrders.try_emplace({userId, type, itemId});
    if (!fresh)
        return unpaid->second;
    unpaid->second = "QX" + std::to_string(20161000 + book.nextOrder++);
    book.orders[unpaid->second] = Order{userId, type, itemId, itemName, cents, sellerId, false};
    return unpaid->second;
}

std::vector<platform::Json> sampleBills(const std::string& userId)
{
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    const auto found = book.bills.find(userId);
    return found == book.bills.end() ? std::vector<platform::Json>{} : found->second;
}

std::optional<long long> sampleCents(const platform::Json& amount)
{
    const std::string text = platform::stringValue(amount);
    long long whole = 0;
    long long fraction = 0;
    int decimals = 0;
    size_t i = 0;
    bool digits = false;
    // Digits past what cents can hold make no amount, rather than a wrapped one.
    constexpr long long kMostWhole = (LLONG_MAX - 99) / 100;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, digits = true) {
        if (whole > (kMostWhole - (text[i] - '0')) / 10)
            return std::nullopt;
        whole = whole * 10 + (text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, digits = true) {
            if (decimals < 2) {
                fraction = fraction * 10 + (text[i] - '0');
                ++decimals;
            }
        }
    }
    if (!digits || i != text.size())
        return std::nullopt;
    while (decimals++ < 2)
        fraction *= 10;
    return whole * 100 + fraction;
}

platform::Json sampleAmountValue(long long cents)
{
    if (cents % 100 == 0)
        return cents / 100;
    return static_cast<double>(cents) / 100.0;
}

} // namespace sampleserver
