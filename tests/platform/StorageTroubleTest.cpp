/*
 * Checks how a failed write becomes one message to the user that the disk is full or read-only. A
 * writer reports an errno or a kind together with the path; the report counts if it is such a kind
 * and the path lies under the home, and the return value says so. The first one that counts is
 * passed to the listener on a later turn of the main loop, and the rest of the run stays quiet.
 * That state is static, so the fixture resets it around each test. The last two tests go through a
 * real SQLite store instead of calling report() themselves.
 */
#include "platform/foundation/StorageTrouble.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersistentStore.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

using platform::RunLoop;
using platform::StorageTrouble;
using Kind = platform::StorageTrouble::Kind;

namespace {

class StorageTroubleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        StorageTrouble::resetForTesting();
        platform::Log::startCapture();
    }
    void TearDown() override
    {
        platform::Log::stopCapture();
        // The listener holds a pointer to this fixture, so the state is reset before the fixture
        // goes away.
        StorageTrouble::resetForTesting();
        RunLoop::main().reset();
    }
    void listen()
    {
        StorageTrouble::setOnFirstTrouble([this](Kind kind) { told.push_back(kind); });
    }

    TemporaryHome home;
    std::vector<Kind> told;
};

TEST_F(StorageTroubleTest, TheDisksRefusalsAreFullOrReadOnlyAndOtherErrorsAreNeither)
{
    const struct {
        int error;
        std::optional<Kind> kind;
    } cases[] = {
        {ENOSPC, Kind::Full},     {EDQUOT, Kind::Full},     {EFBIG, Kind::Full},     {EROFS, Kind::ReadOnly},
        {EACCES, Kind::ReadOnly}, {EPERM, Kind::ReadOnly},  {ENOENT, std::nullopt}, {EEXIST, std::nullopt},
        {EIO, std::nullopt},      {EISDIR, std::nullopt},   {0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StorageTrouble::kindOfErrno(c.error), c.kind) << c.error;
}

TEST_F(StorageTroubleTest, TheFirstTroubleOfARunIsToldOnceOnTheMainLoop)
{
    listen();
    EXPECT_TRUE(StorageTrouble::reportErrno(ENOSPC, home / "Library/chat/chat.sqlite"));
    EXPECT_TRUE(told.empty()) << "on the loop, not in the writer's call";
    RunLoop::main().drain();
    EXPECT_EQ(told, std::vector<Kind>{Kind::Full});

    StorageTrouble::reportErrno(ENOSPC, home / "Documents/x");
    // Even a trouble of another kind stays untold after the first.
    StorageTrouble::reportErrno(EROFS, home / "Library/Preferences/qxapp.defaults.json");
    RunLoop::main().drain();
    EXPECT_EQ(told, std::vector<Kind>{Kind::Full}) << "once a run";
    EXPECT_TRUE(platform::Log::capturedContains("storage full"));
}

TEST_F(StorageTroubleTest, ATroubleBeforeTheAppListensIsToldWhenItDoes)
{
    StorageTrouble::report(Kind::ReadOnly, home / "qxapp.lock");
    // With no listener yet, this drain must not use the report up.
    RunLoop::main().drain();
    listen();
    RunLoop::main().drain();
    EXPECT_EQ(told, std::vector<Kind>{Kind::ReadOnly});
    // Setting a listener again does not bring back a trouble already told.
    listen();
    RunLoop::main().drain();
    EXPECT_EQ(told, std::vector<Kind>{Kind::ReadOnly});
}

TEST_F(StorageTroubleTest, OnlyWritesUnderTheHomeCount)
{
    listen();
    EXPECT_FALSE(StorageTrouble::reportErrno(EACCES, "/root-only/shots/001.png"));
    // This path begins with the same characters as the home but is a sibling of it, so comparing
    // the text alone would wrongly let it in.
    EXPECT_FALSE(StorageTrouble::reportErrno(EACCES, home.path() + "-other/file"));
    // Under the home, but a missing folder is not a trouble of the disk.
    EXPECT_FALSE(StorageTrouble::reportErrno(ENOENT, home / "Documents/missing/file"));
    EXPECT_FALSE(StorageTrouble::report(Kind::Full, "/root-only/shots/001.png"));
    EXPECT_FALSE(StorageTrouble::report(Kind::ReadOnly, home.path() + "-other/file"));
    RunLoop::main().drain();
    EXPECT_TRUE(told.empty());
}

// A store the app opens outside its home (a tool's, a test's) is not the app's data: its refused
// writes fail as they would, but the user hears nothing of them.
TEST_F(StorageTroubleTest, AStoreOutsideTheHomeDoesNotTellTheUser)
{
    struct Elsewhere {
        std::string path;
        // The folder is outside the temporary home and so is removed here, also when an ASSERT
        // leaves the test early. The store is declared later and so is closed first.
        ~Elsewhere() { platform::FileManager::removeItem(path); }
    } elsewhere{home.path() + "-elsewhere"};
    ASSERT_TRUE(platform::FileManager::createDirectory(elsewhere.path));
    listen();
    platform::PersistentStoreError error;
    auto store = platform::PersistentStore::openSQLite(elsewhere.path + "/notes.sqlite", error,
                                                       "CREATE TABLE IF NOT EXISTS notes (text TEXT)");
    ASSERT_TRUE(store);
    // From here on SQLite refuses writes on this connection. The table had to be created before.
    ASSERT_TRUE(store->execute("PRAGMA query_only = ON"));
    EXPECT_FALSE(store->execute("INSERT INTO notes VALUES ('refused')"));
    RunLoop::main().drain();
    EXPECT_TRUE(told.empty());
}

// The store layer reports what SQLite's own writes run into: here a store whose file became
// read-only under it (the superuser can write anywhere, so SQLite is told so itself).
TEST_F(StorageTroubleTest, AStoreWhoseWritesAreRefusedReportsIt)
{
    listen();
    platform::PersistentStoreError error;
    auto store = platform::PersistentStore::openSQLite(home / "notes.sqlite", error, "CREATE TABLE IF NOT EXISTS notes (text TEXT)");
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->execute("INSERT INTO notes VALUES ('kept')"));
    ASSERT_TRUE(store->execute("PRAGMA query_only = ON"));
    // The listener is called from the loop, so checking without a drain would prove nothing about
    // the writes above.
    RunLoop::main().drain();
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(store->execute("INSERT INTO notes VALUES ('refused')"));
    RunLoop::main().drain();
    EXPECT_EQ(told, std::vector<Kind>{Kind::ReadOnly});
}

} // namespace
