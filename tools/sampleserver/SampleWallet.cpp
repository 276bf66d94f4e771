#include "tools/sampleserver/SampleWallet.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleServer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

namespace sampleserver {

namespace {

struct Order {
    std::string userId;
    int type = 0;
    std::string itemId;
    std::string itemName;
    long long cents = 0;
    bool paid = false;
};

// The balances users start with, as their dictionaries give them.
std::map<std::string, long long> startingCoins() { return {{"10001", 10000}, {"10002", 3000}, {"10003", 3000}, {"10004", 3000}}; }

struct Wallet {
    std::mutex mutex;
    std::map<std::string, long long> coins = startingCoins(); // userId -> cents
    std::map<std::string, std::string> payPassWords;
    std::map<std::string, Order> orders;
    std::map<std::string, std::vector<platform::Json>> bills;
    std::set<std::tuple<std::string, int, std::string>> bought;
    std::vector<std::pair<int, SampleCatalogue>> catalogues;
    unsigned nextOrder = 1;
};

Wallet& wallet()
{
    static Wallet book;
    return book;
}

void reset()
{
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    book.coins = startingCoins();
    book.payPassWords.clear();
    book.orders.clear();
    book.bills.clear();
    book.bought.clear();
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
    if (changing && (current == book.payPassWords.end() || current->second != request.queryValue("oldPwd")))
        return SampleReply::answer(13, "旧支付密码错误");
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

SampleReply generateOrders(const SampleRequest& request)
{
    const auto userId = userOf(request);
    if (!userId)
        return loggedOut();
    const int type = platform::intValue(std::string_view(request.queryValue("type")));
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
    const std::string orderId = addSampleOrder(*userId, type, itemId, goods->name, goods->cents);
    return SampleReply::answer(0, "下单成功", platform::Json{{"orderStatus", false}, {"orderId", orderId}});
}

SampleReply balancePay(const SampleRequest& request)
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
    const auto passWord = book.payPassWords.find(*userId);
    if (passWord == book.payPassWords.end())
        return SampleReply::answer(23, "请先设置支付密码");
    if (passWord->second != request.queryValue("payPwd"))
        return SampleReply::answer(24, "支付密码错误");
    long long& coins = book.coins[*userId];
    if (coins < order->second.cents)
        return SampleReply::answer(25, "Vellin券余额不足，请先充值");
    coins -= order->second.cents;
    order->second.paid = true;
    book.bought.insert({*userId, order->second.type, order->second.itemId});
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    book.bills[*userId].push_back(platform::Json{{"content", "购买：" + order->second.itemName},
                                                 {"isAdd", false},
                                                 {"amount", sampleAmountValue(order->second.cents)},
                                                 {"createDate", now.count()},
                                                 {"cashType", "Coin"},
                                                 {"balance", sampleAmountValue(coins)}});
    return SampleReply::answer(0, "支付成功");
}

} // namespace

void installSampleWallet(SampleServer& server)
{
    reset();
    server.setRoute("GET", "/wapi/pay/IsSetPayPassWord", isSetPayPassWord);
    server.setRoute("GET", "/wapi/pay/UpdateOrResetPayPassWord", updateOrResetPayPassWord);
    server.setRoute("GET", "/wapi/pay/generateOrders", generateOrders);
    server.setRoute("GET", "/wapi/apple/app_BalancePay", balancePay);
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
                           long long cents)
{
    Wallet& book = wallet();
    std::lock_guard lock(book.mutex);
    const std::string orderId = "QX" + std::to_string(20161000 + book.nextOrder++);
    book.orders[orderId] = Order{userId, type, itemId, itemName, cents, false};
    return orderId;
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
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, digits = true)
        whole = whole * 10 + (text[i] - '0');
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
