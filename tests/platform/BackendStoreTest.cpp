/*
 * Exercises the backend client: its local store of app opens, and its calls to a server. The store
 * tests launch, reset the shared backend to imitate a restart, and launch again to see what
 * survived on disk. The network tests point a setting at a local server that trickles its answer,
 * then check when the call ends and when the app counts as idle. The backend and the settings are
 * shared, so each test has to put back what it changed.
 */
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLConnection.h"
#include "platform/services/BackendObject.h"
#include "platform/services/BackendStore.h"
#include "tests/support/FileFacts.h"
#include "tests/support/ManualLoopClock.h"
#include "tests/support/MediaServer.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::BackendStore;
using platform::FileManager;
using platform::Json;

namespace {

class BackendStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend outlives each fixture, so it is reset on both sides of a test and no count
        // or start carries over.
        backend.resetForTesting();
        platform::Log::startCapture();
    }
    void TearDown() override
    {
        platform::Log::stopCapture();
        backend.resetForTesting();
    }

    // The launch's three calls, as the app makes them.
    bool launch(const std::string& applicationId, const std::string& clientKey)
    {
        // Has to come before the start: once the application id is set, enabling the datastore has
        // no effect.
        backend.enableLocalDatastore();
        backend.setApplicationIdClientKey(applicationId, clientKey);
        return backend.trackAppOpenedWithLaunchOptions(Json::object());
    }

    std::string storePath() const { return home / "Library/backend/backend.sqlite"; }

    // Built before SetUp runs and destroyed after TearDown, so the temporary home is in place for
    // both resets of the backend.
    TemporaryHome home;
    BackendStore& backend = BackendStore::shared();
};

TEST_F(BackendStoreTest, AppOpensAreKeptInAPrivateLocalStoreAcrossRestarts)
{
    ASSERT_TRUE(launch("app-id", "client-key"));
    EXPECT_TRUE(backend.isLocalDatastoreEnabled());
    EXPECT_EQ(backend.appOpenedCount(), 1);
    // Forgets what is in memory, as a restart would. A count of 2 after the next launch can then
    // only come from the first open having been kept on disk.
    backend.resetForTesting();
    ASSERT_TRUE(launch("app-id", "client-key"));
    EXPECT_EQ(backend.appOpenedCount(), 2);

    // Readable and writable by the owner alone.
    EXPECT_EQ(fileMode(storePath()), 0600);
}

TEST_F(BackendStoreTest, AnEmptyKeyLeavesTheBackendUnavailable)
{
    const struct {
        const char* applicationId;
        const char* clientKey;
    } cases[] = {{"", "client-key"}, {"app-id", ""}, {"", ""}};
    for (const auto& c : cases) {
        // Gives each case an unstarted backend, so that a refusal cannot be hidden by an earlier
        // state.
        backend.resetForTesting();
        EXPECT_FALSE(backend.setApplicationIdClientKey(c.applicationId, c.clientKey));
        EXPECT_FALSE(backend.isInitialized());
        EXPECT_FALSE(backend.trackAppOpenedWithLaunchOptions(Json::object()));
        EXPECT_EQ(backend.appOpenedCount(), 0);
    }
    // After all three refused starts there is still no store file on disk.
    EXPECT_FALSE(FileManager::fileExists(storePath()));
}

TEST_F(BackendStoreTest, TheLocalDatastoreCannotBeEnabledAfterStart)
{
    ASSERT_TRUE(backend.setApplicationIdClientKey("app-id", "client-key"));
    // The call comes too late and is ignored: the datastore stays off and the started backend is
    // not disturbed.
    backend.enableLocalDatastore();
    EXPECT_FALSE(backend.isLocalDatastoreEnabled());
}

TEST_F(BackendStoreTest, ADamagedStoreIsSetAsideAndEventsAreKeptInANewOne)
{
    FileManager::createDirectory(home / "Library/backend");
    // Planted before the launch, so the backend meets the damaged file when it first opens its
    // store.
    FileManager::writeFile(storePath(), "not a database at all");
    ASSERT_TRUE(launch("app-id", "client-key"));
    EXPECT_EQ(backend.appOpenedCount(), 1);
    const auto asides = setAsideCopiesOf(storePath());
    ASSERT_FALSE(asides.empty());
    // The damaged file is moved and not rewritten: its bytes are still there to be recovered. The
    // count of 1 above shows that the launch's own event went into a fresh store.
    EXPECT_EQ(FileManager::readFile(asides[0]), "not a database at all");
    backend.resetForTesting();
    ASSERT_TRUE(launch("app-id", "client-key"));
    EXPECT_EQ(backend.appOpenedCount(), 2) << "the new store keeps them";
}

// A backend that answers a byte now and then never idles a call, but each call's 15-second
// time-out bounds the whole of it (a picture's upload from the moment it is out), and the
// completion hears of a failed connection.
TEST_F(BackendStoreTest, ATricklingBackendEndsEveryCallAtItsTimeOut)
{
    // Lets the test step over the 15-second time-out with advance() and not sit through it.
    const ManualLoopClock clock;
    ASSERT_TRUE(launch("app-id", "client-key"));
    using Done = std::function<void(const std::optional<platform::BackendError>&)>;
    // The query's and the save's completions differ in shape; each case passes on just the error,
    // so that one loop can check them all.
    const struct {
        const char* path;
        std::function<void(const Done&)> call;
    } cases[] = {
        {"/backend/query",
         [this](const Done& done) {
             backend.findObjectsInBackground("UserProfile", "username", {"10001"},
                                             [done](const auto&, const std::optional<platform::BackendError>& error) { done(error); });
         }},
        {"/backend/save",
         [this](const Done& done) {
             auto profile = platform::BackendObject::objectWithClassName("UserProfile");
             profile->setObject("nickname", "阿龙");
             backend.saveInBackground(profile, [done](bool, const std::optional<platform::BackendError>& error) { done(error); });
         }},
        {"/backend/file",
         [this](const Done& done) {
             auto profile = platform::BackendObject::objectWithClassName("UserProfile");
             // A profile with a file attached uploads it through /backend/file when saved, so the
             // call that trickles here is the upload and not the save itself.
             profile->setFile("avatar", "avatar.jpg", std::string(40000, 'j'));
             backend.saveInBackground(profile, [done](bool, const std::optional<platform::BackendError>& error) { done(error); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Held in an optional so that the server can be taken down in the middle of the round with
        // reset().
        std::optional<MediaServer> slow(std::in_place);
        slow->serveTrickle(c.path, "{", "application/json", 1, 0.01);
        platform::Settings::set("backend_server_url", slow->url(""));
        bool heard = false;
        std::optional<platform::BackendError> error;
        c.call([&](const std::optional<platform::BackendError>& e) {
            heard = true;
            error = e;
        });
        auto& loop = platform::RunLoop::main();
        // Once several bytes are out, the answer is under way. A time-out that restarted with
        // every byte would never fire from here on, which is what the next steps tell apart from
        // one bounding the whole call.
        ASSERT_TRUE(loop.runUntil([&] { return slow->bytesSent(c.path) > 3; }, 10));
        // 14.9 s is just short of the limit, and the further 0.2 s takes the call to at least 15.1
        // s, just past it.
        loop.advance(14.9);
        EXPECT_FALSE(loop.runUntil([&] { return heard; }, 0.1)) << "the time-out has not passed";
        loop.advance(0.2);
        EXPECT_TRUE(loop.runUntil([&] { return heard; }, 2));
        // A backend that goes away ends the call whatever happened.
        slow.reset();
        // The completion writes to this round's locals, so the round must not end before it has
        // run. This wait covers the case where the expectation above has failed.
        ASSERT_TRUE(loop.runUntil([&] { return heard; }, 10));
        // Checked before the error is read, since a completion without one would leave the
        // optional empty.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, platform::BackendError::ConnectionFailed);
    }
    // The setting is shared and still names a server that is gone, so it is overwritten before
    // other tests run.
    platform::Settings::set("backend_server_url", "");
    backend.resetForTesting();
}

// A screen waits on the backend's answer as on its own requests: the app is idle (what the driver
// and the tests wait for after each command) only once the answer has been heard.
TEST_F(BackendStoreTest, TheAppIsNotIdleWhileACallIsOnItsWay)
{
    ASSERT_TRUE(launch("app-id", "client-key"));
    const struct {
        const char* path;
        // Here only the moment of the answer counts, so the completions drop their result and
        // error.
        std::function<void(const std::function<void()>&)> call;
    } cases[] = {
        {"/backend/query",
         [this](const std::function<void()>& done) {
             backend.findObjectsInBackground("UserProfile", "username", {"10001"}, [done](const auto&, const auto&) { done(); });
         }},
        {"/backend/save",
         [this](const std::function<void()>& done) {
             auto profile = platform::BackendObject::objectWithClassName("UserProfile");
             profile->setObject("nickname", "阿龙");
             backend.saveInBackground(profile, [done](bool, const auto&) { done(); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<MediaServer> slow(std::in_place);
        slow->serveTrickle(c.path, "{", "application/json", 1, 0.01);
        platform::Settings::set("backend_server_url", slow->url(""));
        bool heard = false;
        c.call([&] { heard = true; });
        auto& loop = platform::RunLoop::main();
        // Bytes arriving prove that the call has reached the server and is still open when
        // idleness is asked about.
        ASSERT_TRUE(loop.runUntil([&] { return slow->bytesSent(c.path) > 0; }, 10));
        bool idle = false;
        // Asked while the call is open, the notice must be held back; draining the loop gives it
        // every chance to fire too early.
        platform::URLConnection::notifyWhenIdle([&] { idle = true; });
        loop.drain();
        EXPECT_FALSE(idle) << "idle while the answer is still to come";
        // The backend going away ends the call.
        slow.reset();
        // Waits for idleness and not for the answer, so the check after it proves the order: the
        // completion has run by the time the app counts as idle.
        ASSERT_TRUE(loop.runUntil([&] { return idle; }, 10));
        EXPECT_TRUE(heard) << "idle before the answer was heard";
    }
    platform::Settings::set("backend_server_url", "");
    backend.resetForTesting();
}

} // namespace
