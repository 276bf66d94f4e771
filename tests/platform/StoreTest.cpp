/*
 * Plays through buying in the app's store: product requests, the purchase sheet, the queue's
 * transactions and the receipt. A payment added to the queue shows a sheet; the button tapped
 * there decides the outcome, and observers hear each state on a later turn of the main loop. A
 * transaction stays in the queue, and is kept in a file under the home, until it is finished.
 * StoreControl steers the outcomes and restarts the store, after which the queue is built again
 * from that file. The second fixture adds a sample server, with which a purchase has to be
 * recorded before it counts as bought.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PaymentQueue.h"
#include "platform/services/ProductsRequest.h"
#include "platform/services/StoreControl.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Window.h"
#include "platform/foundation/PersistentStore.h"
#include "platform/foundation/Settings.h"
#include "tests/support/SampleServerHarness.h"
#include "tests/support/TemporaryHome.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleAppStore.h"
#include "tools/sampleserver/SampleServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using namespace platform;

namespace {

// Writes each transaction it hears as "id state", and what was finished.
class Journal : public PaymentTransactionObserver {
public:
    void paymentQueueUpdatedTransactions(PaymentQueue&, const std::vector<std::shared_ptr<PaymentTransaction>>& transactions) override
    {
        for (const auto& transaction : transactions) {
            seen.push_back(transaction);
            // The state is noted as it was when heard, because the shared transaction may move on
            // later. Entry n of both lists belongs to the same call.
            states.push_back(transaction->transactionState());
        }
    }
    void paymentQueueRemovedTransactions(PaymentQueue&, const std::vector<std::shared_ptr<PaymentTransaction>>& transactions) override
    {
        removed += static_cast<int>(transactions.size());
    }
    std::vector<std::shared_ptr<PaymentTransaction>> seen;
    std::vector<PaymentTransactionState> states;
    int removed = 0;
};

class Shopper : public ProductsRequestDelegate {
public:
    void productsRequestDidReceiveResponse(ProductsRequest&, const ProductsResponse& answer) override { response = answer; }
    void requestDidFailWithError(ProductsRequest&, const StoreError& failure) override { error = failure; }
    void requestDidFinish(ProductsRequest&) override { finished = true; }
    // An empty optional means the callback has not come, which differs from an answer without
    // products.
    std::optional<ProductsResponse> response;
    std::optional<StoreError> error;
    bool finished = false;
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        // The clock stands still unless a test advances it, so purchases made one after another
        // fall into the same second. The tests for unique identifiers rely on this.
        RunLoop::main().setClock(std::make_shared<ManualClock>(1700000000.0));
        Application::shared().resetForTesting();
        StoreControl::resetForTesting();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The home is a member and outlives TearDown(), so the store is reset while its folder
        // still exists.
        StoreControl::resetForTesting();
        AlertView::resetForTesting();
        Application::shared().resetForTesting();
        RunLoop::main().reset();
    }
    PaymentQueue& queue() { return PaymentQueue::defaultQueue(); }
    // A payment for the product, confirmed (or not) on the store's sheet.
    void buy(const std::string& productIdentifier, const std::string& answer = "购买")
    {
        // One piece, with no account name.
        queue().addPayment(std::make_shared<const Payment>(Payment{productIdentifier, 1, {}}));
        // The sheet is up as soon as addPayment() returns, so it can be tapped without running the
        // loop.
        ASSERT_TRUE(finger::tapAlertButton(answer));
        // Delivers both the purchasing state and the outcome, so with an observer present each
        // call adds two entries to its journal.
        RunLoop::main().drain();
    }
    std::vector<std::string> receiptTransactions()
    {
        std::vector<std::string> ids;
        // Without a receipt the list stays empty, the same as for a receipt that lists nothing.
        const auto receipt = parseJson(StoreControl::receipt().value_or(""));
        if (receipt)
            for (const Json& entry : valueForKey(*receipt, "in_app"))
                ids.push_back(stringValue(valueForKey(entry, "transaction_id")));
        return ids;
    }

    TemporaryHome home;
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(StoreTest, AProductRequestAnswersAMomentLaterWithWhatTheStoreSells)
{
    auto shopper = std::make_shared<Shopper>();
    auto request = ProductsRequest::initWithProductIdentifiers({"com.qvo.goods2", "com.qvo.goods9"});
    request->setDelegate(shopper);
    request->start();
    // The caller lets go of the request after starting it. It has to live on by itself until the
    // answer has come.
    request.reset();
    RunLoop::main().drain();
    EXPECT_FALSE(shopper->response) << "the store is across the network";

    RunLoop::main().advance(ProductsRequest::kResponseDelay);
    ASSERT_TRUE(shopper->response);
    ASSERT_EQ(shopper->response->products.size(), 1u);
    EXPECT_EQ(shopper->response->products[0].productIdentifier, "com.qvo.goods2");
    EXPECT_EQ(shopper->response->products[0].price, "25.00");
    EXPECT_EQ(shopper->response->products[0].localizedTitle, "25元Vellin券");
    // An identifier the store does not sell is handed back in a list of its own and does not make
    // the request fail.
    EXPECT_EQ(shopper->response->invalidProductIdentifiers, std::vector<std::string>{"com.qvo.goods9"});
    EXPECT_TRUE(shopper->finished);
}

TEST_F(StoreTest, AFailedOrCancelledProductRequest)
{
    auto failing = std::make_shared<Shopper>();
    StoreControl::failNextProductsRequest(StoreError{StoreError::Unknown, "无法连接到 iTunes Store"});
    auto request = ProductsRequest::initWithProductIdentifiers({"com.qvo.goods1"});
    request->setDelegate(failing);
    request->start();
    RunLoop::main().advance(1);
    ASSERT_TRUE(failing->error);
    EXPECT_FALSE(failing->response);
    // A failed request reports the error alone: didFinish is kept for those that were answered.
    EXPECT_FALSE(failing->finished);

    auto cancelled = std::make_shared<Shopper>();
    auto second = ProductsRequest::initWithProductIdentifiers({"com.qvo.goods1"});
    second->setDelegate(cancelled);
    second->start();
    // After cancel() the delegate hears nothing, neither an answer nor an error.
    second->cancel();
    RunLoop::main().advance(1);
    EXPECT_FALSE(cancelled->response);
    EXPECT_FALSE(cancelled->error) << "the failure was used up by the first request";
}

TEST_F(StoreTest, ThePurchaseSheetDecidesAndTheReceiptListsWhatIsNotFinished)
{
    queue().addTransactionObserver(journal);
    queue().addPayment(std::make_shared<const Payment>(Payment{"com.qvo.goods2", 1, {}}));
    RunLoop::main().drain();
    // Observers hear of the purchase while the sheet is still waiting for an answer.
    ASSERT_EQ(journal->states, std::vector<PaymentTransactionState>{PaymentTransactionState::Purchasing});
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    const auto sheet = AlertView::visibleAlerts().back();
    EXPECT_EQ(sheet->title(), "确认您的App内购买项目");
    EXPECT_EQ(sheet->message(), "您想以￥25.00的价格购买一个“25元Vellin券”吗？\n\n[环境：沙盒]");
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");

    ASSERT_TRUE(finger::tapAlertButton("购买"));
    EXPECT_EQ(journal->states.size(), 1u) << "observers hear it on a later turn";
    RunLoop::main().drain();
    ASSERT_EQ(journal->states.back(), PaymentTransactionState::Purchased);
    const auto bought = journal->seen.back();
    EXPECT_EQ(bought->payment()->productIdentifier, "com.qvo.goods2");
    // The receipt lists the purchase because it is bought and not yet finished. Finishing it below
    // takes it off again.
    EXPECT_EQ(receiptTransactions(), std::vector<std::string>{bought->transactionIdentifier()});
    EXPECT_EQ(stringValue(valueForKey(*parseJson(*StoreControl::receipt()), "environment")), "Sandbox");

    buy("com.qvo.goods1", "取消");
    const auto cancelled = journal->seen.back();
    EXPECT_EQ(cancelled->transactionState(), PaymentTransactionState::Failed);
    EXPECT_EQ(cancelled->error()->code, StoreError::PaymentCancelled);
    EXPECT_EQ(receiptTransactions().size(), 1u) << "a failed purchase is no purchase";
    EXPECT_NE(cancelled->transactionIdentifier(), bought->transactionIdentifier());

    queue().finishTransaction(bought);
    // A cancelled purchase also stays in the queue until it is finished, so both have to be
    // finished to empty it.
    queue().finishTransaction(cancelled);
    RunLoop::main().drain();
    EXPECT_TRUE(receiptTransactions().empty());
    EXPECT_TRUE(queue().transactions().empty());
    EXPECT_EQ(journal->removed, 2);
}

TEST_F(StoreTest, UnfinishedTransactionsComeBackToEachNewObserverAndAfterARestart)
{
    queue().addTransactionObserver(journal);
    buy("com.qvo.goods3");
    buy("com.qvo.goods1", "取消");
    buy("com.qvo.goods4");
    // The last entry is the purchase of goods4. Finished here, it must not come back to any later
    // observer, while goods3 and the cancelled goods1 do.
    queue().finishTransaction(journal->seen.back());
    // Entry 0 is goods3 being purchased and entry 1 its outcome.
    const std::string kept = journal->seen[1]->transactionIdentifier();

    auto later = std::make_shared<Journal>();
    queue().addTransactionObserver(later);
    RunLoop::main().drain();
    // A new observer gets the current state of the open transactions, one entry for each, without
    // the purchasing steps before it.
    ASSERT_EQ(later->seen.size(), 2u);
    EXPECT_EQ(later->seen[0]->transactionIdentifier(), kept);
    EXPECT_EQ(later->states[1], PaymentTransactionState::Failed);

    // Each queue() call asks for the default queue anew, so the calls below reach the queue loaded
    // from the file. Observers are not kept and have to be added again.
    StoreControl::restart();
    auto afterRestart = std::make_shared<Journal>();
    queue().addTransactionObserver(afterRestart);
    RunLoop::main().drain();
    ASSERT_EQ(afterRestart->seen.size(), 2u);
    EXPECT_EQ(afterRestart->seen[0]->transactionIdentifier(), kept);
    EXPECT_EQ(afterRestart->seen[0]->payment()->productIdentifier, "com.qvo.goods3");
    EXPECT_EQ(afterRestart->states[0], PaymentTransactionState::Purchased);
    EXPECT_EQ(afterRestart->seen[1]->error()->code, StoreError::PaymentCancelled);
    EXPECT_EQ(receiptTransactions(), std::vector<std::string>{kept});

    // Identifiers stay unique after the restart, also in the same second.
    afterRestart->seen.clear();
    buy("com.qvo.goods3");
    EXPECT_NE(afterRestart->seen.back()->transactionIdentifier(), kept);
    // Three purchases at two entries each make six. The purchase after the restart added none.
    EXPECT_EQ(journal->seen.size(), 6u) << "the first queue's observer is gone with it";
}

TEST_F(StoreTest, AnObserverThatLeftHearsNothingMore)
{
    queue().addTransactionObserver(journal);
    queue().addPayment(std::make_shared<const Payment>(Payment{"com.qvo.goods1", 1, {}}));
    RunLoop::main().drain();
    // The observer leaves while the sheet is open. The purchase itself still goes through, but its
    // outcome is not heard here.
    queue().removeTransactionObserver(journal.get());
    ASSERT_TRUE(finger::tapAlertButton("购买"));
    RunLoop::main().drain();
    EXPECT_EQ(journal->states, std::vector<PaymentTransactionState>{PaymentTransactionState::Purchasing});
}

TEST_F(StoreTest, DeferredPurchasesAndDevicesThatMayNotBuy)
{
    queue().addTransactionObserver(journal);
    // Holds for the purchase that follows: tapping the buy button then leaves it waiting for
    // approval instead of bought.
    StoreControl::setNextPurchaseOutcome(PaymentTransactionState::Deferred);
    buy("com.qvo.goods5");
    const auto deferred = journal->seen.back();
    EXPECT_EQ(deferred->transactionState(), PaymentTransactionState::Deferred);
    EXPECT_TRUE(receiptTransactions().empty());
    // An identifier that is not waiting is answered with false.
    EXPECT_FALSE(StoreControl::settleDeferred("no such", true));
    ASSERT_TRUE(StoreControl::settleDeferred(deferred->transactionIdentifier(), true));
    RunLoop::main().drain();
    EXPECT_EQ(journal->states.back(), PaymentTransactionState::Purchased);
    // Approval turns the same transaction into a purchase under the identifier it already had.
    EXPECT_EQ(receiptTransactions(), std::vector<std::string>{deferred->transactionIdentifier()});

    StoreControl::setCanMakePayments(false);
    EXPECT_FALSE(PaymentQueue::canMakePayments());
    queue().addPayment(std::make_shared<const Payment>(Payment{"com.qvo.goods1", 1, {}}));
    // The payment still gives a transaction, which fails without asking, so the app learns the
    // reason through its observer as usual.
    RunLoop::main().drain();
    EXPECT_TRUE(AlertView::visibleAlerts().empty()) << "no sheet for a device that may not buy";
    EXPECT_EQ(journal->states.back(), PaymentTransactionState::Failed);
    EXPECT_EQ(journal->seen.back()->error()->code, StoreError::PaymentNotAllowed);
}

TEST_F(StoreTest, TransactionIdsAreUniqueAcrossDevicesBuyingInTheSameSecond)
{
    queue().addTransactionObserver(journal);
    buy("com.qvo.goods1");
    buy("com.qvo.goods1");
    // Two purchases at two entries each; entries 1 and 3 are the outcomes compared below.
    ASSERT_EQ(journal->seen.size(), 4u);
    const std::string first = journal->seen[1]->transactionIdentifier();
    EXPECT_NE(journal->seen[3]->transactionIdentifier(), first);

    // Another phone, with a store file of its own, buying at the very same second.
    {
        TemporaryHome otherPhone;
        // The new home is in place, so the restarted store finds no earlier transactions there. A
        // counter kept in its file would start over, and the identifiers still have to differ.
        StoreControl::restart();
        auto other = std::make_shared<Journal>();
        queue().addTransactionObserver(other);
        buy("com.qvo.goods1");
        ASSERT_EQ(other->seen.size(), 2u);
        const std::string second = other->seen[1]->transactionIdentifier();
        EXPECT_NE(second, first);
        EXPECT_NE(second, journal->seen[3]->transactionIdentifier());
        // Identifiers keep one length and consist of digits, whatever is done to make them unique.
        EXPECT_EQ(second.size(), first.size());
        EXPECT_TRUE(std::all_of(second.begin(), second.end(), ::isdigit)) << second;
        // Lets the store go of the other phone's file before the end of the block removes its
        // folder.
        StoreControl::restart();
    }
    // Points the home back at the fixture's own folder for the rest of the test and its teardown.
    Paths::setHome(home.path());
}

// The store stand-in records each purchase with the store the sample server plays before the
// app hears it was bought.
class RecordingStoreTest : public StoreTest {
protected:
    void SetUp() override
    {
        // Comes first because it resets the store, which would drop the observer added below.
        StoreTest::SetUp();
        // The store sells to the accounts the server knows.
        sampleserver::installSampleAccounts(harness.server());
        sampleserver::SampleAppStore::install(harness.server());
        // This address is where the store sends its purchases to be recorded. The other fixture
        // does not set it, so its purchases need no server.
        Settings::set("receipt_verify_sandbox_url", harness.baseUrl() + "/sandbox");
        queue().addTransactionObserver(journal);
    }
    void TearDown() override
    {
        // The address is a setting of the whole process and would otherwise reach the tests that
        // run next.
        Settings::resetForTesting();
        StoreTest::TearDown();
    }
    // Runs the loop until the journal's latest transaction has left purchasing.
    bool settled(Journal& heard)
    {
        // The server's answer takes longer than one drain, so the loop runs for up to 10 seconds.
        // The check looks at the last state alone: the new purchase must already have been heard
        // as purchasing, or the outcome of the one before would end the wait at once. The drain in
        // buy() sees to that.
        return RunLoop::main().runUntil(
            [&heard] { return !heard.states.empty() && heard.states.back() != PaymentTransactionState::Purchasing; }, 10);
    }
    std::optional<sampleserver::SampleStorePurchase> sold(const std::string& transactionId)
    {
        // Empty if the server has no purchase under this identifier.
        return sampleserver::SampleAppStore::of(harness.server())->purchase(transactionId);
    }

    SampleServerHarness harness;
};

TEST_F(RecordingStoreTest, APurchaseIsRecordedWithTheStoreWithItsAccountNameBeforeItIsPurchased)
{
    // The third field is the account name. The app passes a hash of the account number, and the
    // server keeps it as the account token.
    queue().addPayment(std::make_shared<const Payment>(Payment{"com.qvo.goods2", 1, platform::sha1Hex("10001")}));
    ASSERT_TRUE(finger::tapAlertButton("购买"));
    RunLoop::main().drain();
    ASSERT_TRUE(settled(*journal));
    const auto bought = journal->seen.back();
    ASSERT_EQ(bought->transactionState(), PaymentTransactionState::Purchased);
    // Looked up right after the purchase is heard, without another turn of the loop, so the record
    // must have been made before.
    const auto record = sold(bought->transactionIdentifier());
    ASSERT_TRUE(record) << "the store knows it";
    EXPECT_EQ(record->productId, "com.qvo.goods2");
    // The price of 25.00 in cents.
    EXPECT_EQ(record->cents, 2500);
    EXPECT_EQ(record->accountToken, platform::sha1Hex("10001"));
    EXPECT_EQ(record->environment, "Sandbox");
    EXPECT_EQ(receiptTransactions(), std::vector<std::string>{bought->transactionIdentifier()});
}

TEST_F(RecordingStoreTest, APurchaseTheStoreRefusesOrCannotHearFails)
{
    const struct {
        const char* what;
        // The first case has the server answer with a refusing status. The second points the
        // address at a local port where no store answers, so the request itself fails.
        std::function<void()> storeSide;
    } cases[] = {
        {"refused", [this] { harness.server().setReply("POST", "/sandbox/storekit/purchase", sampleserver::SampleReply::json(Json{{"status", 2}})); }},
        {"no store there", [] { Settings::set("receipt_verify_sandbox_url", "http://127.0.0.1:1/sandbox"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.storeSide();
        buy("com.qvo.goods1");
        ASSERT_TRUE(settled(*journal));
        EXPECT_EQ(journal->states.back(), PaymentTransactionState::Failed);
        // Both kinds of failure look the same to the app.
        EXPECT_EQ(journal->seen.back()->error()->code, StoreError::Unknown);
        EXPECT_TRUE(receiptTransactions().empty()) << "a purchase the store does not know is none";
    }
}

TEST_F(RecordingStoreTest, ADeferredPurchaseApprovedAfterARestartIsRecordedForItsAccount)
{
    StoreControl::setNextPurchaseOutcome(PaymentTransactionState::Deferred);
    queue().addPayment(std::make_shared<const Payment>(Payment{"com.qvo.goods5", 1, platform::sha1Hex("10002")}));
    ASSERT_TRUE(finger::tapAlertButton("购买"));
    RunLoop::main().drain();
    // Taken as text, because the journal belongs to the queue that the restart does away with.
    const std::string id = journal->seen.back()->transactionIdentifier();
    ASSERT_EQ(journal->states.back(), PaymentTransactionState::Deferred);
    EXPECT_FALSE(sold(id)) << "nothing is sold while it waits";

    StoreControl::restart();
    auto afterRestart = std::make_shared<Journal>();
    queue().addTransactionObserver(afterRestart);
    ASSERT_TRUE(StoreControl::settleDeferred(id, true));
    RunLoop::main().drain();
    // The first entry is the deferred transaction handed to the new observer, the second the
    // result of the approval, which waits for the server.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return afterRestart->states.size() >= 2; }, 10));
    EXPECT_EQ(afterRestart->states.back(), PaymentTransactionState::Purchased);
    const auto record = sold(id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->accountToken, platform::sha1Hex("10002")) << "kept on the device across the restart";
    // The price of goods5, 158.00, in cents.
    EXPECT_EQ(record->cents, 15800);
}

TEST_F(RecordingStoreTest, ATransactionFileFromBeforeAccountNamesStillLoads)
{
    // Makes the store let go of its file before the file is replaced below.
    StoreControl::restart();
    const std::string path = home.path() + "/StoreKit/transactions.sqlite";
    FileManager::removeItem(path);
    ASSERT_TRUE(FileManager::createDirectory(home.path() + "/StoreKit"));
    {
        PersistentStoreError error;
        // This table has no column for the account name. The store is closed at the end of the
        // block, before the queue opens the same file.
        auto old = PersistentStore::openSQLite(path, error,
                                               "CREATE TABLE transactions (id TEXT PRIMARY KEY, product_id TEXT NOT NULL, "
                                               "quantity INTEGER NOT NULL, state INTEGER NOT NULL, date REAL NOT NULL, "
                                               "error_code INTEGER, error_text TEXT, ord INTEGER NOT NULL)");
        ASSERT_TRUE(old);
        ASSERT_TRUE(old->execute("INSERT INTO transactions VALUES ('1000000000000000777', 'com.qvo.goods1', 1, 1, 1700000000, NULL, NULL, 1)"));
    }
    auto heard = std::make_shared<Journal>();
    // The queue loads the older file here and has to cope with the missing column.
    queue().addTransactionObserver(heard);
    RunLoop::main().drain();
    ASSERT_EQ(heard->seen.size(), 1u);
    EXPECT_EQ(heard->seen[0]->transactionIdentifier(), "1000000000000000777");
    // A transaction stored without an account name reads as one with an empty name.
    EXPECT_EQ(heard->seen[0]->payment()->applicationUsername, "");

    // A deferred purchase stays in the file without being sold, so no server answer is needed
    // here.
    StoreControl::setNextPurchaseOutcome(PaymentTransactionState::Deferred);
    queue().addPayment(std::make_shared<const Payment>(Payment{"com.qvo.goods1", 1, "account-of-10001"}));
    ASSERT_TRUE(finger::tapAlertButton("购买"));
    RunLoop::main().drain();
    // Reading the name back after a restart shows that it reached the disk, so the older file must
    // have gained a place for it.
    StoreControl::restart();
    auto again = std::make_shared<Journal>();
    queue().addTransactionObserver(again);
    RunLoop::main().drain();
    ASSERT_EQ(again->seen.size(), 2u);
    // The older transaction comes first and the new one second, in the order they were made.
    EXPECT_EQ(again->seen[1]->payment()->applicationUsername, "account-of-10001");
}

} // namespace
