#include "tests/payment/WalletScreenTest.h"

#include "common/QXData.h"
#include "payment/QXAppTopUpViewController.h"
#include "payment/QXMyWalletViewController.h"
#include "payment/QXStoreObserver.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/URLQuery.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/services/PaymentQueue.h"
#include "platform/services/ProductsRequest.h"
#include "platform/services/StoreControl.h"
#include "platform/ui/AlertView.h"
#include "tests/support/MediaServer.h"

#include <httplib.h>

#include <atomic>

using platform::Json;
using platform::PaymentQueue;
using platform::StoreControl;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

constexpr const char* kVerify = "/verifyReceipt";
constexpr const char* kSandboxVerify = "/sandbox/verifyReceipt";
constexpr const char* kTopUp = "/wapi/apple/app_TopUp";
constexpr const char* kSandboxSale = "/sandbox/storekit/purchase";
constexpr const char* kPending = "充值未完成，稍后将自动重试";

// The purchases a verification request's receipt lists.
Json receiptEntries(const SampleRequest& request)
{
    const Json body = platform::parseJson(request.body).value_or(Json());
    const Json receipt =
        platform::parseJson(platform::base64Decode(platform::stringValue(platform::valueForKey(body, "receipt-data"))).value_or(""))
            .value_or(Json());
    return platform::valueForKey(receipt, "in_app");
}

std::vector<std::string> receiptIds(const SampleRequest& request)
{
    std::vector<std::string> ids;
    for (const Json& entry : receiptEntries(request))
        ids.push_back(platform::stringValue(platform::valueForKey(entry, "transaction_id")));
    return ids;
}

class AppTopUpTest : public WalletScreenTest {
protected:
    void SetUp() override
    {
        WalletScreenTest::SetUp();
        wallet = push(std::make_shared<QXMyWalletViewController>());
        open();
    }
    void open() { screen = push(std::make_shared<QXAppTopUpViewController>()); }
    // "Apple ID 充值", the store's answer, and the purchase sheet answered.
    void buy(const std::string& answer = "购买")
    {
        tap(*screen->view(), "Apple ID 充值");
        advance(platform::ProductsRequest::kResponseDelay);
        ASSERT_TRUE(platform::finger::tapAlertButton(answer));
        settle();
    }
    long long coins() { return sampleserver::sampleCoinCents("10001"); }
    std::map<std::string, std::string> reported(size_t index = 0)
    {
        std::map<std::string, std::string> fields;
        const auto reports = sentTo(kTopUp);
        if (index < reports.size())
            for (const auto& [name, value] : reports[index].formPairs)
                fields[name] = value;
        return fields;
    }
    const std::vector<std::shared_ptr<platform::PaymentTransaction>>& unfinished() { return PaymentQueue::defaultQueue().transactions(); }
    // The app quits and starts again with the same home.
    void restart()
    {
        platform::Application::shared().terminate();
        platform::Application::shared().resetForTesting();
        StoreControl::restart();
        platform::Toast::resetForTesting();
        launch();
        settle();
    }

    std::shared_ptr<QXMyWalletViewController> wallet;
    std::shared_ptr<QXAppTopUpViewController> screen;
};

TEST_F(AppTopUpTest, SixPacksOfWhichTheFirstIsChosen)
{
    EXPECT_EQ(screen->textLabel()->text(), "Vellin券充值");
    const char* titles[] = {"6元\nVellin券", "25元\nVellin券", "50元\nVellin券", "108元\nVellin券", "158元\nVellin券", "208元\nVellin券"};
    for (int i = 0; i < 6; ++i) {
        auto pack = std::static_pointer_cast<platform::Button>(screen->view()->viewWithTag(100 + i));
        EXPECT_EQ(pack->currentTitle(), titles[i]);
        EXPECT_EQ(pack->frame(), platform::Rect((125 - 80) / 2.0 + (i % 3) * 125, i < 3 ? 100 : 200, 80, 80));
        EXPECT_EQ(pack->isSelected(), i == 0);
    }
    tapTag(*screen->view(), 104);
    EXPECT_EQ(screen->sendIndex(), 5);
    for (int i = 0; i < 6; ++i) {
        auto pack = screen->view()->viewWithTag(100 + i);
        EXPECT_EQ(std::static_pointer_cast<platform::Button>(pack)->isSelected(), i == 4);
        EXPECT_EQ(pack->layer().borderColor, QXData::readStr(i == 4 ? "24C3BE" : "666666"));
    }
}

TEST_F(AppTopUpTest, APurchaseIsVerifiedReportedWithItsDigestCreditedAndFinished)
{
    platform::setRandomSourceForTesting([] { return 42u; });
    buy();
    // A test purchase: production sends it on to the sandbox.
    ASSERT_EQ(sentTo(kVerify).size(), 1u);
    ASSERT_EQ(sentTo(kSandboxVerify).size(), 1u);
    const std::vector<std::string> ids = receiptIds(sentTo(kSandboxVerify)[0]);
    ASSERT_EQ(ids.size(), 1u);
    const std::string transactionId = ids[0];
    EXPECT_EQ(receiptEntries(sentTo(kSandboxVerify)[0])[0]["product_id"], "com.qvo.goods1") << "no pack tapped: the first one";

    // The store knew of the purchase before the app did: sold to the person's account.
    ASSERT_EQ(sentTo(kSandboxSale).size(), 1u);
    const platform::QueryPairs sale = sentTo(kSandboxSale)[0].formPairs;
    EXPECT_EQ(sale, (platform::QueryPairs{{"transaction_id", transactionId},
                                          {"product_id", "com.qvo.goods1"},
                                          {"quantity", "1"},
                                          {"application_username", platform::sha1Hex("10001")},
                                          {"bundle_id", platform::Bundle::bundleIdentifier()}}));

    ASSERT_EQ(sentTo(kTopUp).size(), 1u);
    auto fields = reported();
    EXPECT_EQ(fields["accessToken"], personToken);
    EXPECT_EQ(fields["amount"], "6") << "no pack tapped: the first one";
    EXPECT_EQ(fields["random_number"], "0042");
    EXPECT_EQ(fields["transaction_id"], transactionId);
    const auto [word1, word2] = sampleserver::sampleDigestWords();
    EXPECT_EQ(fields["determine"],
              platform::md5Hex(word1 + "+2023+" + personToken + "+" + word2 + "+6.000+0042+" + transactionId));

    EXPECT_EQ(coins(), 10600);
    EXPECT_TRUE(unfinished().empty());
    EXPECT_TRUE(toasted("充值成功！"));
    EXPECT_EQ(front(), wallet) << "back on the wallet";
    EXPECT_EQ(wallet->moneyLabel()->text(), "￥106.00");
    EXPECT_EQ(platform::intValue(defaults().dictionaryForKey("QX_userinfo")["coin"]), 106);
    EXPECT_EQ(platform::intValue(defaults().dictionaryForKey("qvo_C_Z")["status"]), 0);
}

TEST_F(AppTopUpTest, TheRandomNumberHasFourDigitsAndThePackItsAmount)
{
    const struct {
        uint32_t random;
        int pack;
        const char* randomNumber;
        const char* amount;
    } cases[] = {{0, 100, "0000", "6"}, {123456, 102, "3456", "50"}, {4294967295u, 105, "7295", "208"}};
    for (const auto& c : cases) {
        platform::setRandomSourceForTesting([&c] { return c.random; });
        tapTag(*screen->view(), c.pack);
        buy();
        const auto fields = reported(sentTo(kTopUp).size() - 1);
        EXPECT_EQ(fields.at("random_number"), c.randomNumber);
        EXPECT_EQ(fields.at("amount"), c.amount);
        open();
    }
    EXPECT_EQ(coins(), 10000 + 600 + 5000 + 20800);
}

TEST_F(AppTopUpTest, TheTransactionIsFoundAnywhereInTheVerifiedReceipt)
{
    StoreControl::setEnvironment("Production");
    // A production app server, which credits what the production store sold.
    platform::Settings::set("topup_store_environment", "Production");
    sampleserver::installSampleWallet(server().server(), codes);
    server().server().setRoute("POST", kVerify, [](const SampleRequest& request) {
        Json inApp = Json::array({{{"transaction_id", "1"}}, {{"transaction_id", "2"}}});
        for (const std::string& id : receiptIds(request))
            inApp.push_back(Json{{"transaction_id", id}, {"product_id", "com.qvo.goods1"}});
        return SampleReply::json(Json{{"status", 0}, {"receipt", {{"in_app", inApp}}}});
    });
    buy();
    EXPECT_TRUE(sentTo(kSandboxVerify).empty()) << "a real purchase stays with production";
    ASSERT_EQ(sentTo(kTopUp).size(), 1u);
    EXPECT_EQ(reported()["transaction_id"], receiptIds(sentTo(kVerify)[0]).at(0));
    EXPECT_TRUE(unfinished().empty());
}

TEST_F(AppTopUpTest, AnUnverifiedPurchaseStaysPendingWithoutAReport)
{
    // The latest verification reply that was JSON is kept: the sandbox's own, or else the
    // production's that sent the purchase on.
    const Json sentOn{{"status", 21007}};
    const Json noSuchTransaction{{"status", 0}, {"receipt", {{"in_app", Json::array({{{"transaction_id", "9"}}})}}}};
    const struct {
        const char* name;
        SampleReply reply;
        Json kept;
    } cases[] = {
        {"no JSON", SampleReply::text("<html>busy</html>", 200, "text/html"), sentOn},
        {"status not 0", SampleReply::json(Json{{"status", 21003}}), Json{{"status", 21003}}},
        {"no status", SampleReply::json(Json{{"receipt", Json::object()}}), Json{{"receipt", Json::object()}}},
        {"no such transaction", SampleReply::json(noSuchTransaction), noSuchTransaction},
        {"server error", SampleReply::text("", 500), sentOn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Toast::resetForTesting();
        server().server().setReply("POST", kSandboxVerify, c.reply);
        buy();
        EXPECT_TRUE(sentTo(kTopUp).empty());
        EXPECT_EQ(defaults().dictionaryForKey("qvo_C_Z"), c.kept);
        EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{kPending});
        EXPECT_EQ(front(), screen) << "the screen stays";
        EXPECT_FALSE(screen->isBuying()) << "the user may buy again";
    }
    EXPECT_EQ(unfinished().size(), std::size(cases));
    EXPECT_EQ(coins(), 10000);
}

TEST_F(AppTopUpTest, ARefusedReportStaysPendingAndTheNextLaunchCreditsItOnce)
{
    server().server().setReply("POST", kTopUp, refusal(42, "充值校验失败"));
    buy();
    ASSERT_EQ(sentTo(kTopUp).size(), 1u);
    EXPECT_TRUE(toasted(kPending));
    ASSERT_EQ(unfinished().size(), 1u);
    const std::string transactionId = unfinished()[0]->transactionIdentifier();
    EXPECT_EQ(coins(), 10000);

    // The server takes reports again; the purchase comes back at the next launch.
    server().server().clearRoutes();
    sampleserver::installSampleAccounts(server().server());
    sampleserver::installSampleWallet(server().server(), codes);
    // The accounts started over with no sessions: the person logs in again.
    logInAs(SampleUser::Person);
    restart();
    ASSERT_EQ(sentTo(kTopUp).size(), 2u);
    EXPECT_EQ(reported(1)["transaction_id"], transactionId);
    EXPECT_EQ(coins(), 10600);
    EXPECT_TRUE(toasted("充值成功！"));
    EXPECT_TRUE(PaymentQueue::defaultQueue().transactions().empty());

    restart();
    EXPECT_EQ(sentTo(kTopUp).size(), 2u) << "finished: nothing comes back";
    EXPECT_EQ(coins(), 10600);
}

TEST_F(AppTopUpTest, APurchaseWithoutAReceiptIsNotSentForVerification)
{
    // No receipt file can be written where it belongs.
    platform::FileManager::removeItem(platform::Bundle::appStoreReceiptURL());
    ASSERT_TRUE(platform::FileManager::createDirectory(platform::Bundle::appStoreReceiptURL()));
    buy();
    EXPECT_TRUE(sentTo(kVerify).empty());
    EXPECT_TRUE(toasted(kPending));
    EXPECT_EQ(unfinished().size(), 1u);
}

TEST_F(AppTopUpTest, ACancelledOrFailedPurchaseIsFinishedWithAMessage)
{
    buy("取消");
    StoreControl::setNextPurchaseOutcome(platform::PaymentTransactionState::Failed);
    buy();
    EXPECT_EQ(platform::Toast::history(), (std::vector<std::string>{"购买失败", "购买失败"}));
    EXPECT_TRUE(unfinished().empty());
    EXPECT_TRUE(sentTo(kVerify).empty());
    EXPECT_EQ(front(), screen);
    EXPECT_FALSE(screen->isBuying());
}

TEST_F(AppTopUpTest, ARestoredPurchaseCreditsNothing)
{
    StoreControl::restore("com.qvo.goods6");
    settle();
    EXPECT_TRUE(unfinished().empty());
    EXPECT_TRUE(sentTo(kTopUp).empty());
    EXPECT_EQ(coins(), 10000);
}

TEST_F(AppTopUpTest, TopUpUnavailableOrForbiddenBuysNothing)
{
    const struct {
        std::function<void(bool)> unavailable;
        const char* message;
    } cases[] = {
        {[](bool on) { platform::Settings::set("topup_digest_word2", on ? "" : sampleserver::sampleDigestWords().second); }, "充值暂不可用"},
        {[this](bool on) { platform::Settings::set("receipt_verify_url", on ? "" : server().baseUrl()); }, "充值暂不可用"},
        {[](bool on) { StoreControl::setCanMakePayments(!on); }, "不允许程序内付费"},
    };
    for (const auto& c : cases) {
        c.unavailable(true);
        tap(*screen->view(), "Apple ID 充值");
        advance(1);
        EXPECT_EQ(platform::Toast::visibleText(), c.message);
        EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
        EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
        c.unavailable(false);
    }
    buy();
    EXPECT_EQ(coins(), 10600) << "available again";
}

TEST_F(AppTopUpTest, OnePurchaseAtATime)
{
    tap(*screen->view(), "Apple ID 充值");
    EXPECT_EQ(platform::ProgressHUD::visibleHUDs().size(), 1u);
    advance(platform::ProductsRequest::kResponseDelay);
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
    tap(*screen->view(), "Apple ID 充值");
    advance(1);
    EXPECT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    ASSERT_TRUE(platform::finger::tapAlertButton("购买"));
    tap(*screen->view(), "Apple ID 充值");
    advance(1);
    settle();
    EXPECT_EQ(sentTo(kTopUp).size(), 1u);
    EXPECT_EQ(coins(), 10600);
}

TEST_F(AppTopUpTest, AFailedProductRequestTakesTheOverlayAway)
{
    StoreControl::failNextProductsRequest(platform::StoreError{platform::StoreError::Unknown, "无法连接到 iTunes Store"});
    tap(*screen->view(), "Apple ID 充值");
    advance(1);
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    EXPECT_FALSE(screen->isBuying());

    StoreControl::setProducts({});
    tap(*screen->view(), "Apple ID 充值");
    advance(1);
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty()) << "the store sells no such pack";
    EXPECT_FALSE(screen->isBuying());
}

TEST_F(AppTopUpTest, ACreditReachesTheUserAlsoAfterTheScreenWasLeftButOnlyATopScreenCloses)
{
    for (const bool coveredInstead : {false, true}) {
        SCOPED_TRACE(coveredInstead);
        tap(*screen->view(), "Apple ID 充值");
        advance(platform::ProductsRequest::kResponseDelay);
        ASSERT_TRUE(platform::finger::tapAlertButton("购买"));
        auto other = std::make_shared<QXMyWalletViewController>();
        if (coveredInstead)
            stack(0)->pushViewController(other, false);
        else
            stack(0)->popViewControllerAnimated(false);
        defaults().removeObjectForKey("QX_userinfo");
        platform::Toast::resetForTesting();
        settle();
        EXPECT_TRUE(toasted("充值成功！"));
        EXPECT_EQ(platform::intValue(defaults().dictionaryForKey("QX_userinfo")["coin"]), coveredInstead ? 112 : 106);
        if (coveredInstead) {
            EXPECT_EQ(front(), other);
            EXPECT_EQ(stack(0)->viewControllers().at(stack(0)->viewControllers().size() - 2), screen) << "not popped from below";
        }
        open();
    }
}

TEST_F(AppTopUpTest, TwoPhonesBuyingInTheSameSecondAreBothCredited)
{
    buy();
    ASSERT_EQ(coins(), 10600);
    // The user's other phone, its store's file its own, buys at the same second of the clock.
    const std::string otherPhone = home() + "/other-phone";
    ASSERT_TRUE(platform::FileManager::createDirectory(otherPhone));
    platform::Paths::setHome(otherPhone);
    StoreControl::restart();
    delegate->storeObserver()->start();
    open();
    buy();
    platform::Paths::setHome(home());
    ASSERT_EQ(sentTo(kTopUp).size(), 2u);
    EXPECT_NE(reported(0)["transaction_id"], reported(1)["transaction_id"]);
    EXPECT_EQ(coins(), 11200) << "each purchase credited";
    EXPECT_TRUE(unfinished().empty());
}

TEST_F(AppTopUpTest, AnotherUsersReportOfThePurchaseIsRefusedAndItsBuyerIsCredited)
{
    // The coach's report of the same store transaction, signed with the app's words, reaches the
    // server first.
    const std::string coachToken = platform::stringValue(
        server().get("/wapi/login/token", {{"phoneNum", "86-13800000002"}, {"passWord", "coach123"}, {"type", "1"}})["data"]["accessToken"]);
    ASSERT_FALSE(coachToken.empty());
    const auto verifyAsTheStore = server().server().route("POST", kSandboxVerify);
    std::atomic<int> coachErrcode = -1;
    server().server().setRoute("POST", kSandboxVerify, [this, &coachErrcode, verifyAsTheStore, coachToken](const SampleRequest& request) {
        for (const std::string& id : receiptIds(request)) {
            const auto [word1, word2] = sampleserver::sampleDigestWords();
            const std::string digest = platform::md5Hex(word1 + "+2023+" + coachToken + "+" + word2 + "+6.000+0042+" + id);
            httplib::Client http("127.0.0.1", server().server().port());
            const auto answer = http.Post(kTopUp,
                                          SampleServerHarness::queryText({{"accessToken", coachToken}, {"amount", "6"}, {"random_number", "0042"},
                                                                          {"determine", digest}, {"transaction_id", id}}),
                                          "application/x-www-form-urlencoded");
            if (answer)
                coachErrcode = platform::intValue(platform::parseJson(answer->body).value_or(Json())["errcode"]);
        }
        return verifyAsTheStore(request);
    });
    buy();
    EXPECT_EQ(coachErrcode, 42) << "not the coach's purchase";
    EXPECT_EQ(sampleserver::sampleCoinCents("10002"), 3000);
    ASSERT_EQ(sentTo(kTopUp).size(), 2u);
    EXPECT_EQ(reported(1)["accessToken"], personToken);
    EXPECT_EQ(coins(), 10600);
    EXPECT_TRUE(toasted("充值成功！"));
    EXPECT_TRUE(unfinished().empty());
}

TEST_F(AppTopUpTest, APurchaseReportedUnderAnotherLoginStaysPendingUntilItsBuyerIsBack)
{
    // Bought by the person; the app server is away until the person has left this device.
    server().server().setReply("POST", kTopUp, SampleReply::text("", 503));
    buy();
    ASSERT_EQ(unfinished().size(), 1u);
    const std::string transactionId = unfinished()[0]->transactionIdentifier();
    server().server().clearRoutes();
    sampleserver::installSampleAccounts(server().server());
    sampleserver::installSampleWallet(server().server(), codes);

    // The coach logs in here: the next launch reports the purchase under the coach's login.
    logInAs(SampleUser::Coach);
    restart();
    ASSERT_EQ(sentTo(kTopUp).size(), 2u);
    EXPECT_EQ(reported(1)["accessToken"], coachToken);
    EXPECT_EQ(reported(1)["transaction_id"], transactionId);
    EXPECT_EQ(sampleserver::sampleCoinCents("10002"), 3000) << "refused: the store sold it to the person";
    EXPECT_TRUE(toasted(kPending));
    ASSERT_EQ(unfinished().size(), 1u) << "kept for its buyer";

    logInAs(SampleUser::Person);
    restart();
    ASSERT_EQ(sentTo(kTopUp).size(), 3u);
    EXPECT_EQ(reported(2)["accessToken"], personToken);
    EXPECT_EQ(coins(), 10600);
    EXPECT_EQ(sampleserver::sampleCoinCents("10002"), 3000);
    EXPECT_TRUE(unfinished().empty());
}

TEST_F(AppTopUpTest, APurchaseTheStoreDoesNotRecordFailsAndIsNeitherVerifiedNorReported)
{
    const struct {
        const char* what;
        SampleReply reply;
    } cases[] = {
        {"refused", SampleReply::json(Json{{"status", 3}})},
        {"no status", SampleReply::json(Json::object())},
        {"server error", SampleReply::text("", 500)},
        {"no JSON", SampleReply::text("<html>busy</html>", 200, "text/html")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Toast::resetForTesting();
        server().server().setReply("POST", kSandboxSale, c.reply);
        buy();
        EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"购买失败"});
        EXPECT_TRUE(unfinished().empty());
        EXPECT_EQ(front(), screen);
        EXPECT_FALSE(screen->isBuying());
    }
    EXPECT_TRUE(sentTo(kSandboxVerify).empty());
    EXPECT_TRUE(sentTo(kTopUp).empty());
    EXPECT_EQ(coins(), 10000);
}

// A store or verification service that answers a byte now and then never idles its request, but
// each request's 15-second time-out bounds the whole of it: the store's record of the sale ends as
// a failed purchase, the receipt check as an unverified one that stays pending.
TEST_F(AppTopUpTest, ATricklingStoreOrReceiptCheckEndsAtItsTimeOut)
{
    const struct {
        const char* what;
        const char* path;
        const char* toast;
        size_t pending;
    } cases[] = {
        {"the store's record of the sale", "/storekit/purchase", "购买失败", 0},
        {"the receipt check", kVerify, kPending, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Toast::resetForTesting();
        MediaServer slow;
        slow.serveTrickle(c.path, "{", "application/json", 1, 0.01);
        const bool sale = std::string(c.path) == "/storekit/purchase";
        // The sale goes to the store's own address, the check to production's first.
        StoreControl::setEnvironment(sale ? "Production" : "Sandbox");
        platform::Settings::set("receipt_verify_url", slow.url(""));
        tap(*screen->view(), "Apple ID 充值");
        advance(platform::ProductsRequest::kResponseDelay);
        ASSERT_TRUE(platform::finger::tapAlertButton("购买"));
        ASSERT_TRUE(slow.advanceWhileTrickling(c.path, 14));
        advance(0.9);
        EXPECT_TRUE(platform::Toast::history().empty()) << "the time-out has not passed";
        advance(0.2);
        settle();
        EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{c.toast});
        EXPECT_EQ(unfinished().size(), c.pending);
        EXPECT_EQ(front(), screen) << "the screen stays";
        EXPECT_FALSE(screen->isBuying()) << "the user may buy again";
    }
    EXPECT_TRUE(sentTo(kTopUp).empty());
    EXPECT_EQ(coins(), 10000);
}

} // namespace
