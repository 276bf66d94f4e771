/*
 * Checks the coin and money balances a sample server keeps for its users, along with the store
 * that sells coin packs, orders, pay passwords, withdrawals and bank cards. Nearly everything goes
 * through requests: a test reads the errcode of the reply and then the balance, so a refusal has
 * to leave the books as they were. A coin top-up takes two steps in a fixed order: sell() records
 * a purchase at the store under the buyer's hashed user id, then topUp() reports that transaction
 * to the wallet with a signed digest. The fixture installs the server's parts and logs in three
 * users before each test. Where a reply says too little, tests look directly at the store's sales,
 * the issued codes and the bills.
 */
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleAppStore.h"
#include "tools/sampleserver/SampleCodes.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleWallet.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersistentStore.h"
#include "platform/foundation/Settings.h"
#include "tests/support/SampleClock.h"
#include "tests/support/SampleServerHarness.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <future>
#include <set>

using platform::Json;

namespace {

// The sample server's wallet as the app and the store meet it.
class SampleWalletTest : public ::testing::Test {
protected:
    // The two words must be the ones topUp() signs with, or its reports fail the digest check. The
    // codes come before the wallet because the wallet is handed them, and the accounts come before
    // the log-ins that use them.
    void SetUp() override
    {
        platform::Settings::set("topup_digest_word1", "abc");
        platform::Settings::set("topup_digest_word2", "xyz");
        codes = sampleserver::SampleCodes::install(server);
        sampleserver::installSampleAccounts(server);
        sampleserver::installSampleWallet(server, codes);
        personToken = harness.logIn(SampleUser::Person);
        coachToken = harness.logIn(SampleUser::Coach);
        venueToken = harness.logIn(SampleUser::Venue);
    }
    // Settings are shared by the whole process, so a value such as topup_store_environment set in
    // one test would otherwise reach the next.
    void TearDown() override { platform::Settings::resetForTesting(); }

    Json get(const std::string& path, const SampleServerHarness::Query& query) { return harness.get(path, query); }
    // Zero means accepted. Codes the tests meet again and again: 5 for a missing or unknown access
    // token, 21 for an order the user does not have, 22 for one already paid, 41 for a malformed
    // top-up amount and 42 for a top-up that fails its check.
    int errcode(const Json& reply) { return platform::intValue(reply["errcode"]); }
    // Reports a store purchase to the wallet as the app does. The defaults give a valid signature;
    // a test passes another word, such as "xyy", to get a digest the server must reject.
    Json topUp(const std::string& token, const std::string& amount, const std::string& transactionId, const std::string& year = "2023",
               const std::string& word = "xyz")
    {
        const std::string random = "0042";
        // The amount is signed with three decimals but sent without them, so callers pass whole
        // yuan: "25" signs abc+2023+token+xyz+25.000+0042+id. The year enters the digest only and
        // is not a field of the request.
        const std::string digest = platform::md5Hex("abc+" + year + "+" + token + "+" + word + "+" + amount + ".000+" + random + "+" + transactionId);
        return harness.post("/wapi/apple/app_TopUp",
                          SampleServerHarness::queryText({{"accessToken", token}, {"amount", amount}, {"random_number", random},
                                           {"determine", digest}, {"transaction_id", transactionId}}),
                          "application/x-www-form-urlencoded");
    }
    // The store sells the product to the user, as the store stand-in on a device records a
    // confirmed purchase: for the account the app names with the SHA-1 of the user id (none for
    // an empty user). The transaction's id.
    std::string sell(const std::string& userId, const std::string& product, std::string transactionId = {},
                     const std::string& store = "/sandbox")
    {
        // A test that needs a known id passes its own; the others get a fresh one.
        if (transactionId.empty())
            transactionId = nextTransaction();
        // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
        // value. After a refused sale the test therefore goes on, with an id the store may not
        // hold.
        EXPECT_EQ(recordSale(platform::sha1Hex(userId), product, transactionId, store), 0) << product;
        return transactionId;
    }
    // The first id of a test ends in 101. Ids written out in the tests, such as those ending in
    // 0007, 0042 or 0501, stay clear of the counter while a test draws fewer than 400. All have 19
    // digits, so they sort alike as text and as numbers.
    std::string nextTransaction() { return std::to_string(1000000000000000100 + ++sold); }
    // The store's answer to a device recording the sale for the account token: its status.
    Json recordSale(const std::string& accountToken, const std::string& product, const std::string& transactionId,
                    const std::string& store = "/sandbox")
    {
        // The path prefix picks the environment: "/sandbox", or an empty string for production.
        // The status is 0 for a recorded sale, 4 for an account the server does not know and 5 for
        // a buyer with too many uncredited sales.
        return harness.post(store + "/storekit/purchase",
                            SampleServerHarness::queryText({{"transaction_id", transactionId},
                                                            {"product_id", product},
                                                            {"quantity", "1"},
                                                            {"application_username", accountToken},
                                                            {"bundle_id", "com.qx.qxapp"}}),
                            "application/x-www-form-urlencoded")["status"];
    }
    // The store hangs on the server, not on the wallet, so this reaches the same sales that the
    // requests record.
    std::shared_ptr<sampleserver::SampleAppStore> store() { return sampleserver::SampleAppStore::of(server); }
    // The receipt is wrapped twice: its JSON text is base64 encoded and then becomes one field of
    // a JSON body. The path decides which environment checks it.
    Json verify(const std::string& path, const Json& receipt)
    {
        const Json body{{"receipt-data", platform::base64Encode(platform::toJsonString(receipt))}};
        return harness.post(path, platform::toJsonString(body), "application/json");
    }
    // Coins are what a store top-up credits. They are kept apart from the money balance below,
    // which balance payments and withdrawals draw on.
    Json coin(const std::string& token) { return get("/wapi/apple/app_Balance", {{"accessToken", token}})["data"]["coin"]; }
    Json money(const std::string& token) { return get("/wapi/pay/UserMoney", {{"accessToken", token}})["data"]; }
    // Type 3 orders a top-up, where coachOrderOfACourse() uses type 0 for an item of the
    // catalogue. The whole reply is returned so that refusals can be checked too.
    Json topUpOrder(const std::string& token, const std::string& amount)
    {
        return get("/wapi/pay/generateOrders", {{"accessToken", token}, {"type", "3"}, {"amount", amount}});
    }
    Json bindCard(const std::string& token, const std::string& realName, const std::string& bank, const std::string& branch,
                  const std::string& number)
    {
        return harness.post("/wapi/pay/ResetBankCard",
                             SampleServerHarness::queryText({{"accessToken", token}, {"realName", realName}, {"bankName", bank},
                                                             {"branchName", branch}, {"bankCardNumber", number}}),
                             "application/x-www-form-urlencoded");
    }
    Json card(const std::string& token) { return get("/wapi/pay/BankCardInfo", {{"accessToken", token}})["data"]; }
    // The amount travels as the text given, so malformed ones such as "1e1" or " 10" reach the
    // server unchanged.
    Json withdraw(const std::string& token, const std::string& amount)
    {
        return get("/wapi/pay/withdrawal", {{"accessToken", token}, {"amount", amount}});
    }
    // A course of 50 yuan that the venue sells, and the coach's pay password 12345.
    std::string coachOrderOfACourse(const std::string& courseId)
    {
        // The look-up answers for whatever id it is asked, so a test may pick its own course
        // number: 7001 becomes 咏春7001 at 5000 cents, sold by user 10003.
        sampleserver::addSampleCatalogue(0, [](const std::string& itemId, const std::string&) {
            return std::optional<sampleserver::SampleGoods>(sampleserver::SampleGoods{"咏春" + itemId, "10003", 5000});
        });
        get("/wapi/pay/UpdateOrResetPayPassWord", {{"accessToken", coachToken}, {"newPwd", "12345"}});
        return platform::stringValue(
            get("/wapi/pay/generateOrders", {{"accessToken", coachToken}, {"type", "0"}, {"id", courseId}})["data"]["orderId"]);
    }

    // Declared before the harness and so destroyed after it: the folder is still there while the
    // server that may keep a file in it shuts down.
    TemporaryHome storeFolder; // where the store keeps its sales, when a test asks it to
    SampleServerHarness harness;
    // A reference into the harness, which has to be declared first for this to be initialised from
    // it.
    sampleserver::SampleServer& server = harness.server();
    std::string personToken;
    std::string coachToken;
    std::string venueToken;
    // Kept so that a test can read the code it was issued, and can install the wallet again with
    // the same codes.
    std::shared_ptr<sampleserver::SampleCodes> codes;
    // Counts the ids handed out, including those whose sale was then refused, so an id is not
    // drawn twice within a test.
    int sold = 0;
};

TEST_F(SampleWalletTest, BalancesPerUser)
{
    const struct {
        std::string token;
        Json coin;
        Json money;
    } users[] = {{personToken, 100, 0}, {coachToken, 30, 88.8}, {venueToken, 30, 1000}};
    for (const auto& user : users) {
        EXPECT_EQ(coin(user.token), user.coin) << user.token;
        EXPECT_EQ(get("/wapi/pay/UserMoney", {{"accessToken", user.token}})["data"], user.money) << user.token;
    }
    // An unknown token and a missing one get the same answer.
    EXPECT_EQ(errcode(get("/wapi/pay/UserMoney", {{"accessToken", "nobody"}})), 5);
    EXPECT_EQ(errcode(get("/wapi/apple/app_Balance", {})), 5);
}

TEST_F(SampleWalletTest, ThePersonsRunningRecordFillsThreePagesNewestFirstWithBalancesThatAddUp)
{
    Json all = Json::array();
    // With 44 records at 20 a page, the pages hold 20, 20 and 4. They are joined into one list so
    // that the sums below are also checked across page borders.
    for (int page = 1; page <= 3; ++page) {
        const Json data = get("/wapi/pay/RunningRecord", {{"accessToken", personToken}, {"page", std::to_string(page)}, {"pagesize", "20"}})["data"];
        EXPECT_EQ(data["pageCount"], 3);
        for (const Json& record : data["pageList"])
            all.push_back(record);
    }
    ASSERT_EQ(all.size(), 44u);
    EXPECT_EQ(all[0]["balance"], 100) << "the newest ends at the balance";
    // The list runs from newest to oldest, so the entry after i is the one that happened before
    // it. The oldest has nothing to compare with, and writing i + 1 on the left keeps the bound
    // from wrapping below zero on an empty list.
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        const long long after = *sampleserver::sampleCents(all[i]["balance"]);
        const long long before = *sampleserver::sampleCents(all[i + 1]["balance"]);
        const long long amount = *sampleserver::sampleCents(all[i]["amount"]);
        // A record's balance is the one after it was booked, and its amount carries no sign; isAdd
        // gives that. Adding 25 to 100 must read 12500 == 10000 + 2500. Counting in cents avoids
        // comparing sums of fractions.
        EXPECT_EQ(after, before + (all[i]["isAdd"].get<bool>() ? amount : -amount)) << i;
        EXPECT_GT(platform::longLongValue(all[i]["createDate"]), platform::longLongValue(all[i + 1]["createDate"])) << i;
    }
    // At 10 a page the same 44 records make five pages, with 4 on the last.
    const Json small = get("/wapi/pay/RunningRecord", {{"accessToken", personToken}, {"page", "5"}, {"pagesize", "10"}})["data"];
    EXPECT_EQ(small["pageCount"], 5);
    EXPECT_EQ(small["pageList"].size(), 4u);
    // No records means zero pages, not one empty page. The page size is left out here, and the
    // request is still answered.
    EXPECT_EQ(get("/wapi/pay/RunningRecord", {{"accessToken", venueToken}, {"page", "1"}})["data"]["pageCount"], 0);
}

TEST_F(SampleWalletTest, OrdersReceivedFillTwoPagesForTheCoach)
{
    // The coach has 28 orders, so 20 on the first page and 8 on the second. This request spells
    // its parameter pageSize, where RunningRecord takes pagesize.
    const Json first = get("/wapi/me/myOrder", {{"accessToken", coachToken}, {"page", "1"}, {"pageSize", "20"}})["data"];
    EXPECT_EQ(first["pageCount"], 2);
    ASSERT_EQ(first["pageList"].size(), 20u);
    EXPECT_EQ(first["pageList"][0]["headUrl"], server.baseUrl() + "/images/head1.png");
    EXPECT_GT(platform::longLongValue(first["pageList"][0]["createdTime"]), platform::longLongValue(first["pageList"][1]["createdTime"]));
    EXPECT_EQ(get("/wapi/me/myOrder", {{"accessToken", coachToken}, {"page", "2"}, {"pageSize", "20"}})["data"]["pageList"].size(), 8u);
    EXPECT_EQ(get("/wapi/me/myOrder", {{"accessToken", venueToken}, {"page", "1"}, {"pageSize", "20"}})["data"]["pageCount"], 1);
    EXPECT_EQ(get("/wapi/me/myOrder", {{"accessToken", personToken}, {"page", "1"}, {"pageSize", "20"}})["data"]["pageList"].size(), 0u);
}

TEST_F(SampleWalletTest, ATopUpWithTheRightDigestIsCreditedOncePerTransaction)
{
    const std::string first = sell("10001", "com.qvo.goods2");
    EXPECT_EQ(errcode(topUp(personToken, "25", first)), 0);
    EXPECT_EQ(coin(personToken), 125);
    // sampleBills() lists the oldest bill first, so the newest is at the back, the reverse of the
    // order in which RunningRecord pages them.
    const auto bills = sampleserver::sampleBills("10001");
    EXPECT_EQ(bills.back()["content"], "充值：25元Vellin券");
    EXPECT_EQ(bills.back()["balance"], 125);
    EXPECT_EQ(bills.back()["isAdd"], true);

    const Json again = topUp(personToken, "25", first);
    EXPECT_EQ(errcode(again), 0) << "the same report twice is acknowledged";
    EXPECT_EQ(coin(personToken), 125) << "and credited once";
    // Year 2016 is signed into the digest and accepted although the request never states it. The 6
    // yuan pack brings 125 to 131.
    EXPECT_EQ(errcode(topUp(personToken, "6", sell("10001", "com.qvo.goods1"), "2016")), 0) << "the device's year, whatever it is";
    EXPECT_EQ(coin(personToken), 131);

    // One real sale at its true price serves the three refusals, so only the wrong word, the
    // malformed amount or the unknown token can be the cause. The balance has to stay at 131.
    const std::string third = sell("10001", "com.qvo.goods6");
    EXPECT_EQ(errcode(topUp(personToken, "208", third, "2023", "xyy")), 42);
    EXPECT_EQ(errcode(topUp(personToken, "abc", third)), 41);
    EXPECT_EQ(errcode(topUp("nobody", "208", third)), 5);
    EXPECT_EQ(coin(personToken), 131);
}

// The wallet starts over when installed again, the store on the same server does not: a sale
// credited before is still credited, and reporting it again credits nothing.
TEST_F(SampleWalletTest, ASaleCreditedBeforeTheWalletIsInstalledAgainIsNotCreditedTwice)
{
    const std::string bought = sell("10001", "com.qvo.goods2");
    EXPECT_EQ(errcode(topUp(personToken, "25", bought)), 0);
    EXPECT_EQ(coin(personToken), 125);

    // This puts the balances back to their starting values while the log-in and the store's sales
    // stay, so personToken and the transaction id still work below.
    sampleserver::installSampleWallet(server, codes);
    ASSERT_EQ(coin(personToken), 100) << "the wallet started over";
    EXPECT_EQ(errcode(topUp(personToken, "25", bought)), 0) << "acknowledged";
    EXPECT_EQ(coin(personToken), 100) << "but not credited again";
    // The credited mark is held with the sale in the store. Were it kept in the wallet, the second
    // report would have raised 100 to 125.
    EXPECT_TRUE(sampleserver::SampleAppStore::of(server)->purchase(bought)->credited);
}

// The digest's two words ship in every app: a report signed with them is credited only when the
// store sold that transaction, for the reporting user's account, at the amount reported, and once.
TEST_F(SampleWalletTest, OnlyWhatTheStoreSoldIsCreditedToItsBuyerAtItsPriceOnce)
{
    const std::string persons = sell("10001", "com.qvo.goods2");
    const std::string coachs = sell("10002", "com.qvo.goods1");
    // The refused sale leaves this id unknown to the store, which is why reporting it in the table
    // below fails with 42.
    const std::string nobodys = nextTransaction();
    EXPECT_NE(recordSale("", "com.qvo.goods1", nobodys), 0) << "the store sells to an account";
    // The rows run in order on one set of balances, and each states the coins after its own
    // report. The refusals on the person's sale come first, so that the buyer's report also proves
    // they did not use it up: 100 becomes 125 there, and the coach's 30 becomes 36 in the last
    // row.
    const struct {
        const char* what;
        std::string token;
        std::string amount;
        std::string transactionId;
        int errcode;
        Json personCoins;
        Json coachCoins;
    } cases[] = {
        {"a made-up transaction", personToken, "9999999999", "1000000000000000042", 42, 100, 30},
        {"a made-up transaction at a pack's price", personToken, "25", "1000000000000000043", 42, 100, 30},
        {"the amount raised", personToken, "9999999999", persons, 42, 100, 30},
        {"the amount lowered", personToken, "6", persons, 42, 100, 30},
        {"another user's purchase, reported first", coachToken, "25", persons, 42, 100, 30},
        {"a purchase made for no account", personToken, "6", nobodys, 42, 100, 30},
        {"the buyer's report", personToken, "25", persons, 0, 125, 30},
        {"the buyer's report again", personToken, "25", persons, 0, 125, 30},
        {"another user replaying a credited one", coachToken, "25", persons, 42, 125, 30},
        {"the buyer replaying it at another amount", personToken, "208", persons, 42, 125, 30},
        {"the coach's own purchase", coachToken, "6", coachs, 0, 125, 36},
    };
    for (const auto& c : cases) {
        const Json reply = topUp(c.token, c.amount, c.transactionId);
        EXPECT_EQ(errcode(reply), c.errcode) << c.what;
        // All these refusals carry one message, so the reply does not tell an unknown transaction
        // from a wrong amount or a wrong buyer.
        if (c.errcode != 0)
            EXPECT_EQ(reply["message"], "充值校验失败") << c.what;
        EXPECT_EQ(coin(personToken), c.personCoins) << c.what;
        EXPECT_EQ(coin(coachToken), c.coachCoins) << c.what;
    }
    const auto bills = sampleserver::sampleBills("10001");
    // Guards the index below: with fewer than two bills, size() - 2 would wrap to a huge number.
    ASSERT_GE(bills.size(), 2u);
    EXPECT_EQ(bills.back()["content"], "充值：25元Vellin券") << "one credit, one bill";
    // The bill before the top-up still ends at 100, so neither the refusals nor the repeats wrote
    // a bill of their own.
    EXPECT_EQ(bills[bills.size() - 2]["balance"], 100);
}

TEST_F(SampleWalletTest, ReceiptsAreVerifiedWhereTheyBelong)
{
    const Json inApp = Json::array({{{"transaction_id", "1700"}, {"product_id", "com.qvo.goods1"}}});
    const Json sandboxReceipt{{"environment", "Sandbox"}, {"bundle_id", "com.qx.qxapp"}, {"in_app", inApp}};
    const Json productionReceipt{{"environment", "Production"}, {"bundle_id", "com.qx.qxapp"}, {"in_app", inApp}};
    // Sold in the sandbox, the default of sell(). The receipts above name the same id for both
    // environments, but only the sandbox knows it.
    sell("10001", "com.qvo.goods1", "1700");

    // As in Apple's receipt service, 21007 means a sandbox receipt was sent to production, 21008
    // the reverse, and 21002 receipt data that cannot be read.
    EXPECT_EQ(verify("/verifyReceipt", sandboxReceipt)["status"], 21007);
    Json verified = verify("/sandbox/verifyReceipt", sandboxReceipt);
    EXPECT_EQ(verified["status"], 0);
    ASSERT_EQ(verified["receipt"]["in_app"].size(), 1u);
    EXPECT_EQ(verified["receipt"]["in_app"][0]["transaction_id"], "1700");
    EXPECT_EQ(verified["receipt"]["in_app"][0]["product_id"], "com.qvo.goods1");
    // The receipt gave no quantity, so this value comes from the store's record of the sale. It is
    // text, not a number.
    EXPECT_EQ(verified["receipt"]["in_app"][0]["quantity"], "1");
    EXPECT_EQ(verify("/verifyReceipt", productionReceipt)["status"], 0);
    // The receipt itself is in order and keeps status 0; the purchase the production store does
    // not know is left out of the list instead of failing the check.
    EXPECT_EQ(verify("/verifyReceipt", productionReceipt)["receipt"]["in_app"], Json::array()) << "sold in the sandbox only";
    EXPECT_EQ(verify("/sandbox/verifyReceipt", productionReceipt)["status"], 21008);
    // Two ways to be unreadable: a proper JSON body whose data is not base64, and a body that is
    // not JSON at all.
    EXPECT_EQ(harness.post("/verifyReceipt", "{\"receipt-data\":\"%%%\"}", "application/json")["status"], 21002);
    EXPECT_EQ(harness.post("/verifyReceipt", "not json", "application/json")["status"], 21002);
}

// The receipt is the device's file: what it claims is only a list of ids, answered with what the
// store itself sold.
TEST_F(SampleWalletTest, TheReceiptCheckAnswersWhatTheStoreSoldNotWhatTheReceiptClaims)
{
    sell("10001", "com.qvo.goods1", "1800");
    // The receipt claims nine of a dearer pack for a sale that was one of goods1, and adds an id
    // that was not sold. The first must come back as recorded and the second must be dropped
    // without failing the rest.
    const Json claimed = Json::array({{{"transaction_id", "1800"}, {"product_id", "com.qvo.goods6"}, {"quantity", "9"}},
                                      {{"transaction_id", "1801"}, {"product_id", "com.qvo.goods6"}}});
    Json verified = verify("/sandbox/verifyReceipt", Json{{"environment", "Sandbox"}, {"bundle_id", "com.qx.qxapp"}, {"in_app", claimed}});
    EXPECT_EQ(verified["status"], 0);
    ASSERT_EQ(verified["receipt"]["in_app"].size(), 1u) << "1801 was never sold";
    EXPECT_EQ(verified["receipt"]["in_app"][0]["product_id"], "com.qvo.goods1");
    EXPECT_EQ(verified["receipt"]["in_app"][0]["quantity"], "1");
}

TEST_F(SampleWalletTest, TheStoreRecordsOnlyWhatItSellsAndEachTransactionOnce)
{
    // Unlike recordSale(), this lets the quantity vary and leaves out the bundle id, which the
    // store does not require.
    const auto record = [this](const std::string& id, const std::string& product, const std::string& quantity) {
        return harness.post("/sandbox/storekit/purchase",
                            SampleServerHarness::queryText({{"transaction_id", id}, {"product_id", product}, {"quantity", quantity},
                                                            {"application_username", platform::sha1Hex("10001")}}),
                            "application/x-www-form-urlencoded")["status"];
    };
    EXPECT_EQ(record("1900", "com.qvo.goods2", "1"), 0);
    // The repeat names another product. Were it to replace the first sale, the report of 25 for
    // 1900 below would no longer match the price.
    EXPECT_NE(record("1900", "com.qvo.goods1", "1"), 0) << "a transaction id is sold once";
    EXPECT_NE(record("1901", "com.qvo.goods9", "1"), 0) << "not for sale";
    // The quantity must be a number above zero and the id must consist of digits. The checks
    // accept whichever nonzero status the store gives.
    EXPECT_NE(record("1902", "com.qvo.goods2", "0"), 0);
    EXPECT_NE(record("1903", "com.qvo.goods2", "x"), 0);
    EXPECT_NE(record("19x4", "com.qvo.goods2", "1"), 0);
    EXPECT_NE(record("", "com.qvo.goods2", "1"), 0);
    // What was refused credits nothing; what was sold once is the first sale.
    EXPECT_EQ(errcode(topUp(personToken, "25", "1900")), 0);
    EXPECT_EQ(errcode(topUp(personToken, "6", "1901")), 42);
    EXPECT_EQ(errcode(topUp(personToken, "25", "1902")), 42);
    EXPECT_EQ(coin(personToken), 125);
}

// A device's store sells only to the account it is signed in to: a sale for no account, or for
// one the server does not know, is refused and can credit nobody.
TEST_F(SampleWalletTest, TheStoreSellsOnlyToAnAccountTheServerKnows)
{
    // Account tokens are compared exactly, so the right hash in the wrong letter case names
    // nobody.
    std::string upperCase = platform::sha1Hex("10001");
    std::transform(upperCase.begin(), upperCase.end(), upperCase.begin(), ::toupper);
    const struct {
        const char* what;
        std::string accountToken;
    } cases[] = {
        {"no account", ""},
        {"an account nobody has", platform::sha1Hex("99999")},
        {"the user id itself", "10001"},
        {"the person's token in upper case", upperCase},
    };
    for (const auto& c : cases) {
        const std::string id = nextTransaction();
        EXPECT_EQ(recordSale(c.accountToken, "com.qvo.goods2", id), 4) << c.what;
        // Status 4 must also mean that nothing was kept: the store has no such purchase, and a
        // correctly signed report of the id fails.
        EXPECT_FALSE(store()->purchase(id)) << c.what;
        EXPECT_EQ(errcode(topUp(personToken, "25", id)), 42) << c.what;
    }
    EXPECT_EQ(coin(personToken), 100);

    // A user who registered while the server runs is an account it knows.
    const auto registered = sampleserver::addSampleAccount("86-13900000077", "secret77", 0);
    ASSERT_TRUE(registered);
    // The id is read from the new account because the server assigns it. The account was added
    // after everything was installed, so the store has to look accounts up at the time of the
    // sale.
    const std::string userId = platform::stringValue(registered->userInfo["userId"]);
    EXPECT_EQ(recordSale(platform::sha1Hex(userId), "com.qvo.goods2", nextTransaction()), 0);
}

// However many sales come in someone's name, at most ten wait for the app server at a time:
// the next is refused until one of them is credited, and other buyers are not held up.
TEST_F(SampleWalletTest, ABuyerHasAtMostTenSalesWaitingForTheirCredit)
{
    std::vector<std::string> waiting;
    // sell() expects status 0 itself, so this loop also checks that all the places up to the limit
    // can be used.
    for (int i = 0; i < sampleserver::SampleAppStore::kMostWaitingSales; ++i)
        waiting.push_back(sell("10001", "com.qvo.goods1"));
    const std::string refused = nextTransaction();
    EXPECT_EQ(recordSale(platform::sha1Hex("10001"), "com.qvo.goods1", refused), 5);
    EXPECT_FALSE(store()->purchase(refused));
    // The empty prefix sells in production. Sandbox sales fill the same places, so switching
    // environment gives a buyer no further room.
    EXPECT_EQ(recordSale(platform::sha1Hex("10001"), "com.qvo.goods1", nextTransaction(), ""), 5) << "in either environment";
    sell("10002", "com.qvo.goods1");

    // Crediting one sale brings the waiting ones from ten to nine, the next sale brings them back
    // to ten, and the one after is refused: a credit frees exactly one place.
    EXPECT_EQ(errcode(topUp(personToken, "6", waiting.front())), 0);
    sell("10001", "com.qvo.goods1");
    EXPECT_EQ(recordSale(platform::sha1Hex("10001"), "com.qvo.goods1", nextTransaction()), 5);
}

// A sale waiting for its credit holds one of its buyer's places for a while only: then the place
// comes back. The buyer paid for it, so its receipt still verifies and the app's report of it at a
// later start is still credited, once.
TEST_F(SampleWalletTest, AWaitingSaleGivesItsPlaceBackAfterAWhileAndIsStillCreditedOnce)
{
    using sampleserver::SampleAppStore;
    // Set up before the first sale, so that the ages of the sales are measured on the clock that
    // the test moves.
    SampleClock clock;
    std::vector<std::string> waiting;
    for (int i = 0; i < SampleAppStore::kMostWaitingSales; ++i)
        waiting.push_back(sell("10001", "com.qvo.goods1"));
    EXPECT_EQ(recordSale(platform::sha1Hex("10001"), "com.qvo.goods1", nextTransaction()), 5);
    // Checks the exact border: one second short of the limit the places are still held, and at the
    // limit itself they are free.
    clock.advance(SampleAppStore::kWaitingSaleSeconds - 1);
    EXPECT_EQ(recordSale(platform::sha1Hex("10001"), "com.qvo.goods1", nextTransaction()), 5) << "not yet";
    clock.advance(1);
    // All ten places must have come back, not just one, for these sales to go through.
    for (int i = 0; i < SampleAppStore::kMostWaitingSales; ++i)
        sell("10001", "com.qvo.goods1");
    EXPECT_EQ(recordSale(platform::sha1Hex("10001"), "com.qvo.goods1", nextTransaction()), 5) << "the new sales hold the places";

    const Json receipt{{"environment", "Sandbox"},
                       {"bundle_id", "com.qx.qxapp"},
                       {"in_app", Json::array({{{"transaction_id", waiting.front()}}})}};
    EXPECT_EQ(verify("/sandbox/verifyReceipt", receipt)["receipt"]["in_app"].size(), 1u);
    // The sale lost its place but not its record. It is one of the first ten, and its 6 yuan bring
    // 100 to 106.
    EXPECT_EQ(errcode(topUp(personToken, "6", waiting.front())), 0);
    EXPECT_EQ(coin(personToken), 106);
    EXPECT_EQ(errcode(topUp(personToken, "6", waiting.front())), 0);
    EXPECT_EQ(coin(personToken), 106) << "once";
}

// Two reports of one sale, at once or across a start of the server on the same folder, credit it once.
TEST_F(SampleWalletTest, ASaleIsCreditedOnceByTwoReportsAtOnceAndAfterARestart)
{
    // Has to come before the sale, since the second server below learns of it from this folder
    // only.
    store()->keepIn(storeFolder.path());
    const std::string bought = sell("10001", "com.qvo.goods2");
    // std::launch::async puts each report on a thread of its own; the default policy could put
    // both off until get() and run them one after the other. The references captured stay valid
    // because both futures are finished before the test ends.
    auto report = [&] { return std::async(std::launch::async, [&] { return errcode(topUp(personToken, "25", bought)); }); };
    auto first = report();
    auto second = report();
    // Either report may win. The other is answered 0 as well, so only the balance and the bills
    // can show a double credit, and they are read after both are done.
    EXPECT_EQ(first.get(), 0);
    EXPECT_EQ(second.get(), 0);
    EXPECT_EQ(coin(personToken), 125);
    const auto bills = sampleserver::sampleBills("10001");
    ASSERT_GE(bills.size(), 2u);
    EXPECT_EQ(bills.back()["content"], "充值：25元Vellin券");
    EXPECT_NE(bills[bills.size() - 2]["content"], "充值：25元Vellin券") << "one bill";

    // Another server on the same folder, its wallet starting over: the sale is known, and credited.
    SampleServerHarness restarted;
    sampleserver::installSampleAccounts(restarted.server());
    sampleserver::SampleAppStore::of(restarted.server())->keepIn(storeFolder.path());
    sampleserver::installSampleWallet(restarted.server(), sampleserver::SampleCodes::install(restarted.server()));
    const std::string token = restarted.logIn(SampleUser::Person);
    // topUp() posts to the fixture's own server, so the report is spelled out again here, signed
    // with the token that the second server gave.
    auto topUpThere = [&] {
        const std::string digest = platform::md5Hex("abc+2023+" + token + "+xyz+25.000+0042+" + bought);
        return restarted.post("/wapi/apple/app_TopUp",
                              SampleServerHarness::queryText({{"accessToken", token},
                                                              {"amount", "25"},
                                                              {"random_number", "0042"},
                                                              {"determine", digest},
                                                              {"transaction_id", bought}}),
                              "application/x-www-form-urlencoded");
    };
    // Counted after the second wallet is installed. Bills are looked up by user id without naming
    // a server, so an earlier count might not match what this wallet starts with.
    const size_t billsThere = sampleserver::sampleBills("10001").size();
    EXPECT_EQ(errcode(topUpThere()), 0) << "acknowledged";
    // The new wallet starts at 100. It would show 125 if the credited mark had not been written to
    // the folder with the sale.
    EXPECT_EQ(restarted.get("/wapi/apple/app_Balance", {{"accessToken", token}})["data"]["coin"], 100) << "not credited again";
    EXPECT_EQ(sampleserver::sampleBills("10001").size(), billsThere) << "nor billed";
}

// Each sale is a row of its own: recording one leaves what the file holds of the others as it is,
// where a store that rewrites everything at each sale would put back what it held in memory.
TEST_F(SampleWalletTest, RecordingASaleWritesThatSaleAndLeavesTheOthersAsTheFileHoldsThem)
{
    store()->keepIn(storeFolder.path());
    const std::string first = sell("10001", "com.qvo.goods2");
    const std::string second = sell("10002", "com.qvo.goods1");
    platform::PersistentStoreError error;
    // A second connection to the file the store has open, so the change below is made without the
    // store's memory learning of it.
    const auto file = platform::PersistentStore::openSQLite(storeFolder.path() + "/store.sqlite", error);
    ASSERT_TRUE(file) << error.localizedDescription();
    ASSERT_TRUE(
        file->execute("UPDATE sales SET bundle_id = 'changed beside the store' WHERE transaction_id = ?", Json::array({first})));

    // This sale makes the store write again. Had it written all its sales, the first row would
    // read com.qx.qxapp once more.
    const std::string third = sell("10001", "com.qvo.goods6");
    // The ids come from nextTransaction() and have equal length, so this order is the order of the
    // sales.
    const auto rows = file->query("SELECT transaction_id, product_id, bundle_id FROM sales ORDER BY transaction_id");
    ASSERT_TRUE(rows);
    EXPECT_EQ(
        *rows,
        Json::array({{{"transaction_id", first}, {"product_id", "com.qvo.goods2"}, {"bundle_id", "changed beside the store"}},
                     {{"transaction_id", second}, {"product_id", "com.qvo.goods1"}, {"bundle_id", "com.qx.qxapp"}},
                     {{"transaction_id", third}, {"product_id", "com.qvo.goods6"}, {"bundle_id", "com.qx.qxapp"}}}));
}

// The app server takes money from one store: on a test server (the sample's default) a purchase
// from the production store is no top-up, and on a production server a free test purchase from
// the sandbox is none either.
TEST_F(SampleWalletTest, ATopUpCreditsOnlyASaleOfTheServersOwnStoreEnvironment)
{
    // An empty setting stands for the sandbox, as the first two rows show. Each environment is
    // tried with a sale from either store.
    const struct {
        const char* setting;
        const char* store;
        int errcode;
        Json coins;
    } cases[] = {
        {"", "/sandbox", 0, 125},
        {"", "", 42, 100},
        {"Sandbox", "", 42, 100},
        {"Production", "", 0, 125},
        {"Production", "/sandbox", 42, 100},
    };
    for (const auto& c : cases) {
        // Names the row in each failure message, since the checks below do not say which case they
        // belong to.
        SCOPED_TRACE(std::string(c.setting) + " server, sold at '" + c.store + "'");
        platform::Settings::set("topup_store_environment", c.setting);
        // Installed after the setting is changed, so that the wallet works under the new value. It
        // also returns the coins to 100, so every row is counted from the same start.
        sampleserver::installSampleWallet(server, codes);
        const std::string id = sell("10001", "com.qvo.goods2", {}, c.store);
        EXPECT_EQ(errcode(topUp(personToken, "25", id)), c.errcode);
        EXPECT_EQ(coin(personToken), c.coins);
        // A sale from the wrong environment stays uncredited and goes on waiting. Three rows end
        // that way, well below the ten a buyer may have.
        EXPECT_EQ(store()->purchase(id)->credited, c.errcode == 0);
    }
}

// A server from before kept its sales in store.json: a sale not credited there is credited once,
// one credited there is never credited again, and the older file is taken in once.
TEST_F(SampleWalletTest, SalesKeptInTheOlderFileAreTakenInOnceWithTheirCredits)
{
    // Builds one sale with the field names of the older file. Prices are in cents there: 2500 for
    // the 25 yuan pack.
    auto kept = [](const std::string& id, const std::string& product, long long cents, bool credited) {
        return Json{{"transactionId", id},
                    {"productId", product},
                    {"quantity", 1},
                    {"cents", cents},
                    {"environment", "Sandbox"},
                    {"accountToken", platform::sha1Hex("10001")},
                    {"bundleId", "com.qx.qxapp"},
                    {"purchaseDateMs", 1700000000000},
                    {"credited", credited}};
    };
    const std::string older = storeFolder.path() + "/store.json";
    ASSERT_TRUE(platform::FileManager::writeFile(
        older, platform::toJsonString(Json{{"sold", Json::array({kept("1000000000000000501", "com.qvo.goods2", 2500, false),
                                                                 kept("1000000000000000502", "com.qvo.goods1", 600, true)})}})));
    // Sold while the store still works in memory. Opening the folder must join this sale with
    // those of the older file, which the last two checks of the test confirm.
    const std::string soldBefore = sell("10002", "com.qvo.goods1");
    store()->keepIn(storeFolder.path());
    // The older file is gone once its sales are read, so a later start cannot bring back its stale
    // credited marks.
    EXPECT_FALSE(platform::FileManager::fileExists(older)) << "taken in";

    EXPECT_EQ(errcode(topUp(personToken, "25", "1000000000000000501")), 0);
    EXPECT_EQ(coin(personToken), 125);
    EXPECT_EQ(errcode(topUp(personToken, "25", "1000000000000000501")), 0) << "acknowledged";
    // This sale came in already marked as credited, so the report is acknowledged and its 6 yuan
    // are not added to the 125.
    EXPECT_EQ(errcode(topUp(personToken, "6", "1000000000000000502")), 0) << "acknowledged";
    EXPECT_EQ(coin(personToken), 125) << "each credited once";

    // The server starts again on the same folder: the sales and their credits are all there.
    sampleserver::SampleAppStore again(server.dataFile("store/products.json"));
    // A second store object knows only what the folder holds. Both older sales must now be
    // credited, one by the top-up above and one by the mark it came with.
    again.keepIn(storeFolder.path());
    for (const char* id : {"1000000000000000501", "1000000000000000502"}) {
        const auto sale = again.purchase(id);
        ASSERT_TRUE(sale) << id;
        EXPECT_TRUE(sale->credited) << id;
        EXPECT_EQ(sale->accountToken, platform::sha1Hex("10001")) << id;
    }
    ASSERT_TRUE(again.purchase(soldBefore)) << "what was sold before the file was opened";
    EXPECT_FALSE(again.purchase(soldBefore)->credited);
}

TEST_F(SampleWalletTest, APayPasswordIsResetWithACodeTextedToTheAccountsPhone)
{
    // Without a token this request answers 1001, not the 5 that the wallet's requests give.
    EXPECT_EQ(errcode(get("/wapi/user/sendCode", {{"type", "2"}})), 1001);
    EXPECT_EQ(errcode(get("/wapi/user/sendCode", {{"type", "2"}, {"accessToken", personToken}})), 0);
    // Read from the server's own codes, in place of the text message. The phone number is given
    // with its country prefix.
    const std::string code = codes->issuedCode("86-13800000001", sampleserver::SampleCodes::kPayPassword);
    ASSERT_EQ(code.size(), 6u);

    const auto reset = [&](const std::string& codeNum, const std::string& newPwd) {
        return get("/wapi/pay/resetPayPassword", {{"accessToken", personToken}, {"codeNum", codeNum}, {"newPwd", newPwd}});
    };
    // A password of four digits is turned down without using up the code, as is the wrong code in
    // the next check: the same code still works after both.
    EXPECT_EQ(reset(code, "1234")["message"], "请输入5位支付密码");
    // Picks a wrong code even when the issued one happens to be 000000.
    EXPECT_EQ(reset(code == "000000" ? "111111" : "000000", "12345")["message"], "验证码错误！");
    EXPECT_EQ(errcode(reset(code, "12345")), 0);
    EXPECT_EQ(get("/wapi/pay/IsSetPayPassWord", {{"accessToken", personToken}})["data"], true);
    EXPECT_EQ(reset(code, "54321")["message"], "验证码错误！") << "a code proves the phone once";
    // Giving 12345 as the old password proves that the reset stored it, and that the refused
    // attempt with 54321 changed nothing.
    EXPECT_EQ(errcode(get("/wapi/pay/UpdateOrResetPayPassWord", {{"accessToken", personToken}, {"newPwd", "22222"}, {"oldPwd", "12345"}})), 0);
}

TEST_F(SampleWalletTest, AmountsPastWhatCentsHoldAreNoAmount)
{
    // The limit lies on the whole yuan. 92233720368547757.99 gives 9223372036854775799 cents, just
    // under the largest long long, 9223372036854775807. One yuan more is refused even without
    // cents, since with .99 it would overflow. Leading zeros do not count towards the size, and
    // signs, exponents and empty text are no amounts.
    const struct {
        Json text;
        std::optional<long long> cents;
    } cases[] = {
        {"30", 3000},
        {"12.5", 1250},
        {12.5, 1250},
        {"0.07", 7},
        {"92233720368547757", 9223372036854775700},
        {"92233720368547757.99", 9223372036854775799},
        {"92233720368547758", std::nullopt},
        {"12345678901234567890", std::nullopt},
        {"000000000000000000000000030", 3000},
        {"99999999999999999999999999999.5", std::nullopt},
        {"-5", std::nullopt},
        {"", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sampleserver::sampleCents(c.text), c.cents) << c.text;
}

TEST_F(SampleWalletTest, ATwentyDigitTopUpIsRefusedSignedOrNot)
{
    // The digest is checked before the amount: properly signed, the oversized amount is reported
    // as 41, while with the wrong word the same amount gives 42.
    EXPECT_EQ(errcode(topUp(personToken, "12345678901234567890", "1000000000000000007")), 41) << "signed: the amount";
    EXPECT_EQ(errcode(topUp(personToken, "12345678901234567890", "1000000000000000008", "2023", "xyy")), 42) << "the digest first";
    EXPECT_EQ(coin(personToken), 100);
    // Sells the id that was refused above, to show that a failed report does not reserve or spend
    // a transaction.
    EXPECT_EQ(errcode(topUp(personToken, "25", sell("10001", "com.qvo.goods2", "1000000000000000007"))), 0)
        << "a refused report credited nothing";
    EXPECT_EQ(coin(personToken), 125);
}

TEST_F(SampleWalletTest, ATopUpOrderTakesAPlainAmountOfOneToTenThousandYuan)
{
    // 1.00 and 10000.00 are the borders and both allowed. The order gives the amount back with two
    // decimals however it was typed, so "12.5" becomes "12.50" and "3" becomes "3.00".
    const struct {
        const char* amount;
        const char* ordered;
    } cases[] = {{"1.00", "1.00"}, {"10000.00", "10000.00"}, {"12.35", "12.35"}, {"12.5", "12.50"}, {"3", "3.00"}};
    // A set drops duplicates, so its size matches the number of cases only if no two orders share
    // an id.
    std::set<std::string> orderIds;
    for (const auto& c : cases) {
        const Json reply = topUpOrder(personToken, c.amount);
        ASSERT_EQ(errcode(reply), 0) << c.amount;
        const Json& data = reply["data"];
        EXPECT_EQ(data["amount"], c.ordered);
        EXPECT_EQ(data["content"], std::string("Vellin者余额充值") + c.ordered + "元");
        EXPECT_EQ(data["alipay_notify_url"], harness.url("/wapi/pay/alipayNotify"));
        EXPECT_EQ(data["orderStatus"], false);
        orderIds.insert(platform::stringValue(data["orderId"]));
    }
    EXPECT_EQ(orderIds.size(), std::size(cases)) << "each top-up is an order of its own";
    // The first two are one cent outside the range; the rest are not plain amounts, down to "12."
    // with nothing after its point.
    for (const char* amount : {"0.99", "10000.01", "12.345", "abc", "", "5元", "-1", "1e3", "12."})
        EXPECT_EQ(errcode(topUpOrder(personToken, amount)), 34) << amount;
    EXPECT_EQ(errcode(topUpOrder("nobody", "10")), 5);
}

TEST_F(SampleWalletTest, WeChatPrepayDataIsForTheUsersOwnUnpaidOrderOnly)
{
    const std::string orderId = platform::stringValue(topUpOrder(personToken, "10")["data"]["orderId"]);
    const Json reply = get("/wapi/pay/WeixinPrePay", {{"accessToken", personToken}, {"orderId", orderId}});
    ASSERT_EQ(errcode(reply), 0);
    const Json& data = reply["data"];
    EXPECT_TRUE(platform::stringValue(data["prepay_id"]).starts_with("wx"));
    EXPECT_EQ(platform::stringValue(data["nonce_str"]).size(), 32u);
    EXPECT_TRUE(data["reSign"]["timestamp"].is_number_integer());
    // Asking again for the same unpaid order is allowed and must bring a fresh nonce.
    EXPECT_NE(get("/wapi/pay/WeixinPrePay", {{"accessToken", personToken}, {"orderId", orderId}})["data"]["nonce_str"], data["nonce_str"]);

    EXPECT_EQ(errcode(get("/wapi/pay/WeixinPrePay", {{"accessToken", coachToken}, {"orderId", orderId}})), 21) << "another user's order";
    // An order that does not exist gets the same code as another user's, so the reply does not
    // reveal which ids are taken.
    EXPECT_EQ(errcode(get("/wapi/pay/WeixinPrePay", {{"accessToken", personToken}, {"orderId", "QX1"}})), 21);
    EXPECT_EQ(errcode(get("/wapi/pay/WeixinPrePay", {{"orderId", orderId}})), 5);
    // Paid from the coach's balance, since a top-up order such as the one above cannot be settled
    // that way.
    const std::string paid = coachOrderOfACourse("7001");
    ASSERT_EQ(errcode(get("/wapi/pay/balancePay", {{"accessToken", coachToken}, {"orderId", paid}, {"payPwd", "12345"}})), 0);
    EXPECT_EQ(errcode(get("/wapi/pay/WeixinPrePay", {{"accessToken", coachToken}, {"orderId", paid}})), 22);
}

TEST_F(SampleWalletTest, ABalancePaymentTakesTheMoneyBalanceWithThePayPassword)
{
    const std::string orderId = coachOrderOfACourse("7001");
    // The wrong password and the wrong user must both leave the order unpaid, or the proper
    // payment after them would answer 22.
    EXPECT_EQ(errcode(get("/wapi/pay/balancePay", {{"accessToken", coachToken}, {"orderId", orderId}, {"payPwd", "54321"}})), 24);
    EXPECT_EQ(errcode(get("/wapi/pay/balancePay", {{"accessToken", venueToken}, {"orderId", orderId}, {"payPwd", "12345"}})), 21);
    EXPECT_EQ(errcode(get("/wapi/pay/balancePay", {{"accessToken", coachToken}, {"orderId", orderId}, {"payPwd", "12345"}})), 0);
    // In cents, 8880 - 5000 leaves 3880.
    EXPECT_EQ(money(coachToken), 38.8);
    EXPECT_EQ(coin(coachToken), 30) << "the coupons stay";
    EXPECT_EQ(sampleserver::sampleBills("10002").back()["cashType"], "Money");
    EXPECT_EQ(errcode(get("/wapi/pay/balancePay", {{"accessToken", coachToken}, {"orderId", orderId}, {"payPwd", "12345"}})), 22);

    // The second course costs 50 as well, more than the 38.8 left, so it is refused with 25 and
    // the balance stays.
    const std::string dear = coachOrderOfACourse("7002");
    EXPECT_EQ(errcode(get("/wapi/pay/balancePay", {{"accessToken", coachToken}, {"orderId", dear}, {"payPwd", "12345"}})), 25);
    EXPECT_EQ(money(coachToken), 38.8);

    // This local name hides the fixture's topUp() for the rest of the test. Buying balance with
    // balance makes no sense, so both payment requests refuse such an order with 28 despite the
    // right password.
    const std::string topUp = platform::stringValue(topUpOrder(coachToken, "10")["data"]["orderId"]);
    for (const char* path : {"/wapi/pay/balancePay", "/wapi/apple/app_BalancePay"})
        EXPECT_EQ(errcode(get(path, {{"accessToken", coachToken}, {"orderId", topUp}, {"payPwd", "12345"}})), 28) << path;
}

TEST_F(SampleWalletTest, AWithdrawalNeedsTheUsersOwnCardAndAPlainAmountWithinTheBalance)
{
    EXPECT_EQ(errcode(withdraw(coachToken, "10")), 52) << "no card";
    // Another user's card is bound first, to prove that the server looks for the card of the user
    // who withdraws and not for just any card.
    ASSERT_EQ(errcode(bindCard(venueToken, "精武武馆", "招商银行", "上海分行", "6225880000005678")), 0);
    EXPECT_EQ(errcode(withdraw(coachToken, "10")), 52) << "the venue's card is not the coach's";
    ASSERT_EQ(errcode(bindCard(coachToken, "李教练", "工商银行", "广州天河支行", "6222020000001234")), 0);
    // The card is in place by now, so 51 can only come from the amount. It needs digits before the
    // point, one or two after it if there is a point, and a value above zero.
    for (const char* amount : {"0", "0.00", "5元", "10.001", "1e1", "-1", "", " 10", "10.", ".5"})
        EXPECT_EQ(errcode(withdraw(coachToken, amount)), 51) << amount;
    // One cent more than the balance. Taking 80.5 then leaves 8880 - 8050 = 830 cents, and the
    // same border is tried again: 8.31 is refused, while 8.30 empties the balance to exactly zero.
    EXPECT_EQ(errcode(withdraw(coachToken, "88.81")), 53);
    EXPECT_EQ(money(coachToken), 88.8);
    EXPECT_EQ(errcode(withdraw(coachToken, "80.5")), 0);
    EXPECT_EQ(money(coachToken), 8.3);
    EXPECT_EQ(sampleserver::sampleBills("10002").back()["content"], "提现：80.5元");
    EXPECT_EQ(errcode(withdraw(coachToken, "8.31")), 53);
    EXPECT_EQ(errcode(withdraw(coachToken, "8.30")), 0);
    EXPECT_EQ(money(coachToken), 0);
    EXPECT_EQ(errcode(withdraw("nobody", "1")), 5);
}

TEST_F(SampleWalletTest, ACardNeedsItsBankBranchAndTwelveToNineteenDigitsAndKeepsTheNameItKnows)
{
    // Before a card is bound the reply still has all its fields, empty except for the name, which
    // comes from the account.
    EXPECT_EQ(card(personToken), (Json{{"bankCardNumber", ""}, {"bankName", ""}, {"realName", "张三"}, {"bankBranchName", ""}}));
    // A missing bank, branch or number gives 61, and a number of the wrong form 62. The lengths
    // tried are 11 and 20 digits, just outside, and 12 and 19, just inside. The last row is
    // accepted and replaces the card before it, so it is the one read back below.
    const struct {
        const char* bank;
        const char* branch;
        const char* number;
        int errcode;
    } cases[] = {
        {"", "支行", "6222020000001234", 61},          {"工商银行", "", "6222020000001234", 61},
        {"工商银行", "支行", "", 61},                   {"工商银行", "支行", "6222 0200 0000 1234", 62},
        {"工商银行", "支行", "62220200000", 62},        {"工商银行", "支行", "62220200000012345678", 62},
        {"工商银行", "支行", "622202000000", 0},        {"工商银行", "支行", "6222020000001234567", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errcode(bindCard(personToken, "", c.bank, c.branch, c.number)), c.errcode) << c.number;
    EXPECT_EQ(card(personToken), (Json{{"bankCardNumber", "6222020000001234567"}, {"bankName", "工商银行"}, {"realName", "张三"},
                                      {"bankBranchName", "支行"}}))
        << "an empty name is the account's";
    ASSERT_EQ(errcode(bindCard(personToken, "张小三", "建设银行", "北京分行", "6217000000009876")), 0);
    // The same card again with the name left empty: it must keep 张小三 and not fall back to the
    // account's 张三.
    ASSERT_EQ(errcode(bindCard(personToken, "", "建设银行", "北京分行", "6217000000009876")), 0);
    EXPECT_EQ(card(personToken)["realName"], "张小三") << "an empty name keeps the one given before";
    EXPECT_EQ(card(coachToken)["bankCardNumber"], "") << "each user their own card";
    EXPECT_EQ(errcode(bindCard("nobody", "", "建设银行", "北京分行", "6217000000009876")), 5);
}

TEST_F(SampleWalletTest, TheCardNumberNeverReachesTheServersLog)
{
    // The server has to print its log and the capture has to be running before the request, or
    // there would be nothing to search.
    server.setPrintLog(true);
    platform::Log::startCapture();
    ASSERT_EQ(errcode(bindCard(personToken, "张三", "工商银行", "支行", "6222020000001234")), 0);
    const auto lines = platform::Log::captured();
    platform::Log::stopCapture();
    // Without this the test would also pass on an empty log. The request's path must appear in
    // some line while the number appears in none.
    bool logged = false;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("6222020000001234"), std::string::npos) << line;
        logged = logged || line.find("/wapi/pay/ResetBankCard") != std::string::npos;
    }
    EXPECT_TRUE(logged) << "the request itself is logged";
}

} // namespace
