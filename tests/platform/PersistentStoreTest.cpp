/*
 * Tests the app's storage from the model file down to the SQLite rows. The upper path runs from a
 * bundled model to a coordinator, which opens a store file, and on to a context that saves objects
 * into it. The lower path opens stores directly, with a schema, and checks privacy, damage,
 * set-aside copies, parameter binding and log flushing. The tests work on real files in a
 * temporary home and often close a store by ending its scope, because what the next open finds on
 * disk is the point. Failures are reported through a PersistentStoreError passed in by the caller.
 */
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/ManagedObject.h"
#include "platform/foundation/ManagedObjectContext.h"
#include "platform/foundation/ManagedObjectModel.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PersistentStore.h"
#include "platform/foundation/PersistentStoreCoordinator.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "tests/support/FileFacts.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

using platform::FileManager;
using platform::Json;
using platform::ManagedObjectContext;
using platform::ManagedObjectModel;
using platform::Paths;
using platform::PersistentStore;
using platform::PersistentStoreCoordinator;
using platform::PersistentStoreError;

namespace {

class PersistentStoreTest : public ::testing::Test {
protected:
    // noteModel() points the bundle at a folder inside home, so the path is cleared here, before
    // the home member is destroyed.
    void TearDown() override { Paths::setBundle(""); }

    std::string storePath() const { return FileManager::stringByAppendingPathComponent(Paths::documents(), "QXSzWmr.sqlite"); }

    // The app's own way in: the bundle's model, a coordinator and the SQLite store in Documents.
    std::shared_ptr<PersistentStoreCoordinator> appCoordinator(PersistentStoreError& error)
    {
        auto coordinator = PersistentStoreCoordinator::initWithManagedObjectModel(ManagedObjectModel::modelNamed("QXSzWmr"));
        // Null covers two failures, but error is passed to the second step alone: with no
        // coordinator it stays as the caller left it.
        if (!coordinator || !coordinator->addPersistentStoreWithType(platform::SQLiteStoreType, storePath(), error))
            return nullptr;
        return coordinator;
    }

    // A bundle of its own whose model has one entity, for the saves that write something.
    std::shared_ptr<ManagedObjectModel> noteModel()
    {
        const std::string bundle = home / "bundle";
        FileManager::createDirectory(bundle + "/Notes.momd");
        FileManager::writeFile(bundle + "/Notes.momd/Notes.mom", R"({"entities": [{"name": "Note"}]})");
        // Models are looked up by name in the bundle, so the bundle has to point here before
        // modelNamed is called.
        Paths::setBundle(bundle);
        return ManagedObjectModel::modelNamed("Notes");
    }

    TemporaryHome home;
};

TEST_F(PersistentStoreTest, TheBundledModelLoadsWithNoEntities)
{
    auto model = ManagedObjectModel::modelNamed("QXSzWmr");
    ASSERT_TRUE(model);
    // A model without entities is valid and differs from a missing model, which gives null.
    EXPECT_TRUE(model->entityNames().empty());
    EXPECT_FALSE(ManagedObjectModel::modelNamed("NoSuchModel"));
}

TEST_F(PersistentStoreTest, UnreadableModelsGiveNothing)
{
    // The contents fail at successive depths: not JSON, JSON that is no object, entities that are
    // no list, and an entity without a name.
    const struct {
        const char* contents;
    } cases[] = {{"not json"}, {"[]"}, {R"({"entities": 3})"}, {R"({"entities": [{"title": "x"}]})"}};
    for (const auto& c : cases) {
        const std::string path = home / "Broken.mom";
        FileManager::writeFile(path, c.contents);
        EXPECT_FALSE(ManagedObjectModel::initWithContentsOfURL(path)) << c.contents;
    }
    // A model folder with no model in it must fail too, not load as a model without entities.
    FileManager::createDirectory(home / "Empty.momd");
    EXPECT_FALSE(ManagedObjectModel::initWithContentsOfURL(home / "Empty.momd"));
}

TEST_F(PersistentStoreTest, SaveWithNoChangesLeavesAPrivateStoreFile)
{
    ASSERT_FALSE(FileManager::fileExists(storePath()));
    PersistentStoreError error;
    auto coordinator = appCoordinator(error);
    ASSERT_TRUE(coordinator) << error.description();
    auto context = ManagedObjectContext::create();
    context->setPersistentStoreCoordinator(coordinator);

    EXPECT_FALSE(context->hasChanges());
    EXPECT_TRUE(context->save(error));
    ASSERT_TRUE(FileManager::fileExists(storePath()));
    // Goes through whatever lies in Documents, so files SQLite may keep beside the store, such as
    // its log, have to be private as well.
    for (const auto& name : FileManager::subpaths(Paths::documents()))
        EXPECT_EQ(fileMode(FileManager::stringByAppendingPathComponent(Paths::documents(), name)), 0600) << name;
    const auto bytes = FileManager::readFile(storePath());
    ASSERT_TRUE(bytes);
    // An SQLite file starts with a 16-byte header string; the 15 compared here leave out its
    // closing NUL.
    EXPECT_EQ(bytes->substr(0, 15), "SQLite format 3");
}

TEST_F(PersistentStoreTest, AnExistingStoreIsMadePrivate)
{
    PersistentStoreError error;
    ASSERT_TRUE(appCoordinator(error));
    ASSERT_EQ(::chmod(storePath().c_str(), 0644), 0);
    // The file already exists with mode 0644, so setting the mode just when a store is created
    // would not be enough: reopening has to bring it back to 0600.
    ASSERT_TRUE(appCoordinator(error)) << error.description();
    EXPECT_EQ(fileMode(storePath()), 0600);
}

TEST_F(PersistentStoreTest, ADamagedFileFailsToOpenAndIsLeftAlone)
{
    // "torn header" begins with the genuine 16-byte SQLite header and goes on with rubbish, so a
    // check of the header alone would let it through. The length 16 is passed because the string
    // would otherwise stop at the NUL.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text", "this is not a database\n"},
        {"noise", std::string(4096, '\x5a')},
        {"torn header", std::string("SQLite format 3\0", 16) + std::string(200, '\xff')},
    };
    // A bystander in the same folder, to show that a failed open touches nothing beside the store
    // either.
    const std::string neighbour = FileManager::stringByAppendingPathComponent(Paths::documents(), "keep.txt");
    FileManager::writeFile(neighbour, "mine");
    for (const auto& c : cases) {
        ASSERT_TRUE(FileManager::writeFile(storePath(), c.bytes));
        PersistentStoreError error;
        auto coordinator = PersistentStoreCoordinator::initWithManagedObjectModel(ManagedObjectModel::modelNamed("QXSzWmr"));
        EXPECT_FALSE(coordinator->addPersistentStoreWithType(platform::SQLiteStoreType, storePath(), error)) << c.name;
        EXPECT_EQ(error.code, PersistentStoreError::FileReadCorruptFile) << c.name;
        EXPECT_EQ(error.domain, PersistentStoreError::CocoaDomain);
        EXPECT_TRUE(coordinator->persistentStores().empty());
        // Byte for byte the same: the failed open may not repair, truncate or replace the file.
        EXPECT_EQ(FileManager::readFile(storePath()), c.bytes) << c.name;
        EXPECT_EQ(FileManager::readFile(neighbour), "mine");
    }
}

// A real store with rows, closed, then damaged: what the stores the app opens asking for a
// set-aside meet.
TEST_F(PersistentStoreTest, ADamagedFileIsSetAsideBesideItselfAndTheStoreMadeAnew)
{
    const std::string path = home / "notes.sqlite";
    constexpr std::string_view schema = "CREATE TABLE IF NOT EXISTS notes (text TEXT)";
    {
        // Ending this block closes the store. SQLite then moves the log into the main file, so
        // reading that one file afterwards gets the rows too.
        PersistentStoreError error;
        auto store = PersistentStore::openSQLite(path, error, schema);
        ASSERT_TRUE(store);
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(store->execute("INSERT INTO notes VALUES (?)", Json::array({std::string(200, 'n')})));
    }
    const auto whole = FileManager::readFile(path);
    ASSERT_TRUE(whole);
    // 200 rows of 200 characters are some 40,000 bytes. The size matters because half of the file
    // must still hold more than 4096 bytes, unlike the case cut at 1000.
    ASSERT_GT(whole->size(), 8192u);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", whole->substr(0, whole->size() / 2)},
        {"cut in its first page", whole->substr(0, 1000)},
        {"text", "this is not a database\n"},
        {"torn header", std::string("SQLite format 3\0", 16) + std::string(200, '\xff')},
    };
    for (const auto& c : cases) {
        // Empties the home so that copies set aside in an earlier case are not counted in this
        // one, which expects exactly one.
        FileManager::removeItem(home.path());
        FileManager::createDirectory(home.path());
        ASSERT_TRUE(FileManager::writeFile(path, c.bytes));
        PersistentStoreError error;
        EXPECT_FALSE(PersistentStore::openSQLite(path, error, schema)) << c.name << ": refused unless asked to set aside";
        // The refusal must leave the damage as it was, since the next open has to meet the same
        // bytes.
        EXPECT_EQ(FileManager::readFile(path), c.bytes) << c.name;

        auto store = PersistentStore::openSQLite(path, error, schema, PersistentStore::WhenDamaged::SetAside);
        ASSERT_TRUE(store) << c.name << ": " << error.description();
        const auto kept = store->query("SELECT count(*) AS n FROM notes");
        ASSERT_TRUE(kept) << c.name;
        // The query working at all shows that the schema ran on the new file. The count is 0 even
        // for the file cut in half: rows are not salvaged from the damaged copy.
        EXPECT_EQ(kept->at(0)["n"], 0) << c.name << ": a new store";
        EXPECT_TRUE(store->execute("INSERT INTO notes VALUES ('new')")) << c.name;
        const auto asides = setAsideCopiesOf(path);
        ASSERT_EQ(asides.size(), 1u) << c.name;
        // The copy holds exactly the bytes that were found, so the set-aside happens before
        // anything writes to the file.
        EXPECT_EQ(FileManager::readFile(asides[0]), c.bytes) << c.name << ": the damaged copy kept to examine";
        EXPECT_EQ(fileMode(path), 0600) << c.name;
    }
}

// Whether what a store kept before is lost, for those who kept a login in it: a file found
// empty or damaged is; one the open makes held nothing yet, and a sound one keeps what it had.
TEST_F(PersistentStoreTest, AStoreFoundEmptyOrDamagedHasStartedOver)
{
    const std::string path = home / "notes.sqlite";
    constexpr std::string_view schema = "CREATE TABLE IF NOT EXISTS notes (text TEXT)";
    const auto open = [&] {
        PersistentStoreError error;
        return PersistentStore::openSQLite(path, error, schema, PersistentStore::WhenDamaged::SetAside);
    };
    // The order counts: "missing" makes the store that "a sound store" then reopens, and the last
    // two overwrite it. SQLite itself opens a file of zero bytes as a new database, so "empty" and
    // "missing" look alike to it, and startedOver has to tell them apart by whether a file was
    // there.
    const struct {
        const char* name;
        // Returns void because ASSERT_TRUE leaves its function with a plain return; inside a case
        // it ends just that lambda, not the test.
        std::function<void()> prepare;
        bool startedOver;
    } cases[] = {
        {"missing", [&] { FileManager::removeItem(path); }, false},
        {"a sound store", [] {}, false},
        {"empty", [&] { ASSERT_TRUE(FileManager::writeFile(path, "")); }, true},
        {"damaged", [&] { ASSERT_TRUE(FileManager::writeFile(path, "this is not a database\n")); }, true},
    };
    for (const auto& c : cases) {
        c.prepare();
        // The store lives for one pass of the loop, so the next case changes a file that this test
        // no longer holds open.
        auto store = open();
        ASSERT_TRUE(store) << c.name;
        EXPECT_EQ(store->startedOver(), c.startedOver) << c.name;
    }
}

// Its log goes along under the name SQLite looks for beside the copy, and no log is left for a
// new store to take as its own.
TEST_F(PersistentStoreTest, TwoSetAsidesInOneSecondKeepBothCopiesEachWithItsLog)
{
    const std::string path = home / "notes.sqlite";
    std::vector<std::string> asides;
    for (const std::string bytes : {"first damage", "second damage"}) {
        ASSERT_TRUE(FileManager::writeFile(path, bytes));
        ASSERT_TRUE(FileManager::writeFile(path + "-wal", bytes + " log"));
        // SQLite can rebuild this shared-memory index from the log, so the test asks merely that
        // it be gone, whereas the log must survive with its copy.
        ASSERT_TRUE(FileManager::writeFile(path + "-shm", "scratch"));
        // The name of a copy is exact to the second, so two calls in quick succession would get
        // the same name, and the second copy would replace the first, if setAside did not choose
        // another.
        asides.push_back(PersistentStore::setAside(path));
        EXPECT_FALSE(FileManager::fileExists(path + "-wal"));
        EXPECT_FALSE(FileManager::fileExists(path + "-shm"));
    }
    ASSERT_EQ(asides.size(), 2u);
    EXPECT_NE(asides[0], asides[1]);
    EXPECT_EQ(FileManager::readFile(asides[0]), "first damage");
    // The log is found under the copy's own name plus "-wal", the name SQLite would look for when
    // opening the copy.
    EXPECT_EQ(FileManager::readFile(asides[0] + "-wal"), "first damage log");
    EXPECT_EQ(FileManager::readFile(asides[1]), "second damage");
    EXPECT_EQ(FileManager::readFile(asides[1] + "-wal"), "second damage log");
    EXPECT_FALSE(FileManager::fileExists(path));
}

// The copy is named for the moment in the app's clock and zone, the digits plain in any language.
TEST_F(PersistentStoreTest, ASetAsideCopyIsNamedForTheLocalTime)
{
    // Sets the process-wide clock, zone and locale, and puts them back in its destructor, so that
    // an ASSERT leaving the test early cannot pass them on to the next one.
    struct LocalTime {
        LocalTime()
        {
            // 1700000000 is 2023-11-14 22:13:20 in UTC. Shanghai is eight hours ahead, which gives
            // 2023-11-15 06:13:20 and the ending 20231115-061320. As the date turns too, a name
            // made in UTC could not pass.
            platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>(1700000000.0));
            platform::TimeZone::setDefault("Asia/Shanghai");
            platform::Locale::setCurrentIdentifier("ar_EG");
        }
        ~LocalTime()
        {
            platform::Locale::setCurrentIdentifier("");
            platform::TimeZone::resetDefault();
            platform::RunLoop::main().reset();
        }
    } localTime;
    const std::string path = home / "notes.sqlite";
    ASSERT_TRUE(FileManager::writeFile(path, "damage"));
    EXPECT_EQ(PersistentStore::setAside(path), path + ".damaged-20231115-061320");
}

TEST_F(PersistentStoreTest, AnUnusablePlaceFailsWithoutMakingAnything)
{
    const std::string file = home / "plain-file";
    FileManager::writeFile(file, "x");
    // The three places are a path through a plain file, a path in a folder that does not exist,
    // and a folder where the store file should be. The first two count as a missing file, the last
    // as a failed write.
    const struct {
        std::string path;
        int code;
    } cases[] = {
        {file + "/QXSzWmr.sqlite", PersistentStoreError::FileNoSuchFile},
        {home / "missing/QXSzWmr.sqlite", PersistentStoreError::FileNoSuchFile},
        {home.path(), PersistentStoreError::FileWriteUnknown},
    };
    for (const auto& c : cases) {
        PersistentStoreError error;
        EXPECT_FALSE(PersistentStore::openSQLite(c.path, error)) << c.path;
        EXPECT_EQ(error.code, c.code) << c.path;
        EXPECT_EQ(error.userInfo[PersistentStoreError::FilePathKey], c.path);
    }
    // Opening does not make parent folders; a caller has to see to them first.
    EXPECT_FALSE(FileManager::directoryExists(home / "missing"));
}

TEST_F(PersistentStoreTest, OnlySQLiteStoresCanBeAdded)
{
    auto coordinator = PersistentStoreCoordinator::initWithManagedObjectModel(ManagedObjectModel::modelNamed("QXSzWmr"));
    PersistentStoreError error;
    EXPECT_FALSE(coordinator->addPersistentStoreWithType("Binary", storePath(), error));
    EXPECT_EQ(error.code, PersistentStoreError::InvalidStoreType);
    // The type is refused before the path is touched, so no empty file is left behind.
    EXPECT_FALSE(FileManager::fileExists(storePath()));
}

TEST_F(PersistentStoreTest, SavedObjectsAreWrittenOnceAndUpdatedInPlace)
{
    auto coordinator = PersistentStoreCoordinator::initWithManagedObjectModel(noteModel());
    ASSERT_TRUE(coordinator);
    PersistentStoreError error;
    auto store = coordinator->addPersistentStoreWithType(platform::SQLiteStoreType, storePath(), error);
    ASSERT_TRUE(store);
    auto context = ManagedObjectContext::create();
    context->setPersistentStoreCoordinator(coordinator);

    // The model names one entity, Note; asking for an entity it lacks gives null and registers no
    // change, as the context goes on to save normally.
    EXPECT_FALSE(context->insertNewObjectForEntityForName("Lesson"));
    auto note = context->insertNewObjectForEntityForName("Note");
    ASSERT_TRUE(note);
    note->setValueForKey("拳法", "title");
    EXPECT_TRUE(context->hasChanges());
    ASSERT_TRUE(context->save(error)) << error.description();
    EXPECT_FALSE(context->hasChanges());
    // The id is 0 until the first successful save and stays the same afterwards, so it can serve
    // as the key of the row.
    const long long id = note->objectID();
    EXPECT_NE(id, 0);

    note->setValueForKey("拳法", "title");
    EXPECT_FALSE(context->hasChanges()) << "setting the same value is no change";
    note->setValueForKey(3, "count");
    // This save must update the existing row: the query below finds one row holding both the old
    // title and the new count.
    ASSERT_TRUE(context->save(error));
    EXPECT_EQ(note->objectID(), id);

    const auto rows = store->query("SELECT id, entity, attributes FROM objects");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0]["id"], id);
    EXPECT_EQ((*rows)[0]["entity"], "Note");
    // The attributes share one column as JSON text. Parsing it before comparing keeps the check
    // independent of key order and spacing.
    EXPECT_EQ(platform::parseJson((*rows)[0]["attributes"].get<std::string>()), (Json{{"title", "拳法"}, {"count", 3}}));
}

TEST_F(PersistentStoreTest, ChangesWithNoStoreFailAndAreKept)
{
    auto coordinator = PersistentStoreCoordinator::initWithManagedObjectModel(noteModel());
    // The coordinator has a model but no store was added, so objects can be made but not written.
    auto context = ManagedObjectContext::create();
    context->setPersistentStoreCoordinator(coordinator);
    auto note = context->insertNewObjectForEntityForName("Note");
    ASSERT_TRUE(note);

    PersistentStoreError error;
    EXPECT_FALSE(context->save(error));
    EXPECT_EQ(error.code, PersistentStoreError::NoPersistentStore);
    // A failed save leaves the object pending and without an id, so the change is not taken for
    // stored.
    EXPECT_TRUE(context->hasChanges());
    EXPECT_EQ(note->objectID(), 0);
}

TEST_F(PersistentStoreTest, ErrorsNestAndPrintAsTheAppLogsThem)
{
    PersistentStoreError underlying;
    // Setting just the code is enough: the domain has a default, which shows up in the description
    // checked below.
    underlying.code = PersistentStoreError::FileReadCorruptFile;
    PersistentStoreError wrapped{"YOUR_ERROR_DOMAIN", 9999,
                                 Json{{PersistentStoreError::LocalizedDescriptionKey,
                                       "Failed to initialize the application's saved data"},
                                      {PersistentStoreError::UnderlyingErrorKey, underlying.toJson()}}};
    EXPECT_EQ(wrapped.localizedDescription(), "Failed to initialize the application's saved data");
    // Without a description of its own, the error builds its text from its domain and code.
    EXPECT_EQ(underlying.localizedDescription(), "The operation couldn't be completed. (NSCocoaErrorDomain error 259.)");
    const std::string text = wrapped.description();
    // rfind starting at position 0 can match only there, so a result of 0 means that the text
    // begins with these words.
    EXPECT_EQ(text.rfind("Error Domain=YOUR_ERROR_DOMAIN Code=9999 \"Failed to initialize", 0), 0u) << text;
    EXPECT_NE(text.find("\"code\":259"), std::string::npos) << text;
}

TEST_F(PersistentStoreTest, ParametersBindAsTheirTypes)
{
    PersistentStoreError error;
    auto store = PersistentStore::openSQLite(home / "values.sqlite", error);
    ASSERT_TRUE(store);
    // The columns have no declared type, so SQLite keeps the values in the type they were bound
    // with instead of converting them to suit the column.
    ASSERT_TRUE(store->execute("CREATE TABLE t (a, b, c, d, e, f)"));
    // 1LL << 40 does not fit into 32 bits, so a narrower bind would show. SQLite has no boolean
    // type, hence true reads back as 1, and the object goes in as its JSON text.
    ASSERT_TRUE(store->execute("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)",
                               Json::array({"文字", 1LL << 40, 2.5, true, nullptr, Json{{"k", 1}}})));
    const auto rows = store->query("SELECT * FROM t");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->at(0), (Json{{"a", "文字"}, {"b", 1LL << 40}, {"c", 2.5}, {"d", 1}, {"e", nullptr}, {"f", "{\"k\":1}"}}));

    EXPECT_FALSE(store->query("SELECT * FROM missing", Json::array(), &error));
    EXPECT_EQ(error.code, PersistentStoreError::SQLiteFailure);
    // Two values for one placeholder are refused rather than the extra one being ignored.
    EXPECT_FALSE(store->execute("INSERT INTO t VALUES (?)", Json::array({1, 2})));
}

TEST_F(PersistentStoreTest, TheSchemaIsInPlaceWhenTheStoreIsHandedOutAndKeepsRowsOnReopening)
{
    // Two statements in one string: both have to run, which the listing of the table and its index
    // further down confirms.
    constexpr std::string_view schema = "CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY, text TEXT NOT NULL);"
                                        "CREATE INDEX IF NOT EXISTS notes_text ON notes (text)";
    const std::string path = home / "notes.sqlite";
    PersistentStoreError error;
    {
        auto store = PersistentStore::openSQLite(path, error, schema);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->execute("INSERT INTO notes (text) VALUES (?)", Json::array({"first"})));
    }
    EXPECT_EQ(fileMode(path), 0600);
    // Opening runs the schema again over the existing file. IF NOT EXISTS makes that harmless, and
    // the row written before must still be there.
    auto again = PersistentStore::openSQLite(path, error, schema);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->query("SELECT text FROM notes"), Json::array({Json{{"text", "first"}}}));
    // An INTEGER PRIMARY KEY stands for the row id and needs no index of its own, so the listing
    // holds just the two names from the schema.
    EXPECT_EQ(again->query("SELECT name FROM sqlite_master ORDER BY name"),
              (Json::array({Json{{"name", "notes"}}, Json{{"name", "notes_text"}}})));
    EXPECT_EQ(again->query("PRAGMA journal_mode"), Json::array({Json{{"journal_mode", "wal"}}}));

    // An in-memory store gets the same schema but shares nothing with the file: its count is 0
    // although the file holds a row.
    auto memory = PersistentStore::openInMemory(schema);
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->query("SELECT count(*) AS n FROM notes"), Json::array({Json{{"n", 0}}}));
}

TEST_F(PersistentStoreTest, AFailingSchemaGivesNothingAndTakesAwayOnlyAFileItMade)
{
    constexpr std::string_view good = "CREATE TABLE IF NOT EXISTS notes (text TEXT)";
    // The first statement is sound and the second is cut off, so the failure comes when a table
    // has already been created and there is something to undo.
    constexpr std::string_view bad = "CREATE TABLE IF NOT EXISTS other (text TEXT); CREATE TABLE broken (";
    const std::string made = home / "made.sqlite";
    PersistentStoreError error;
    EXPECT_FALSE(PersistentStore::openSQLite(made, error, bad));
    EXPECT_EQ(error.code, PersistentStoreError::SQLiteFailure);
    // This open made the file, so it takes it away again; kept.sqlite existed beforehand and has
    // to stay, with its row.
    EXPECT_FALSE(FileManager::fileExists(made));

    const std::string kept = home / "kept.sqlite";
    {
        auto store = PersistentStore::openSQLite(kept, error, good);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->execute("INSERT INTO notes VALUES ('mine')"));
    }
    EXPECT_FALSE(PersistentStore::openSQLite(kept, error, bad));
    auto store = PersistentStore::openSQLite(kept, error, good);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->query("SELECT text FROM notes"), Json::array({Json{{"text", "mine"}}}));
    // The table "other" from the sound first statement must not remain, so the schema has to run
    // as one transaction.
    EXPECT_EQ(store->query("SELECT name FROM sqlite_master"), Json::array({Json{{"name", "notes"}}})) << "rolled back whole";
    EXPECT_FALSE(PersistentStore::openInMemory(bad));
}

// Only the commit that starts a new log file goes without flushing it; every commit after it is
// flushed as the stores have always done, and all of them are there when the file is opened again.
TEST_F(PersistentStoreTest, OnlyTheCommitThatStartsANewLogGoesUnflushed)
{
    const std::string path = home / "log.sqlite";
    constexpr std::string_view schema = "CREATE TABLE IF NOT EXISTS t (v)";
    const auto synchronous = [](PersistentStore& store) { return store.query("PRAGMA synchronous")->at(0)["synchronous"]; };
    PersistentStoreError error;
    // Both stores close at the end of a pass, and SQLite deletes the log when the last connection
    // closes, so the second launch begins a new log over an existing file.
    for (int launch = 1; launch <= 2; ++launch) {
        auto store = PersistentStore::openSQLite(path, error, schema);
        ASSERT_TRUE(store);
        EXPECT_EQ(synchronous(*store), 0) << launch;
        if (launch == 1) {
            ASSERT_TRUE(store->execute("INSERT INTO t VALUES (1)"));
        } else {
            // The first launch commits through execute and the second through transaction, because
            // either way of writing has to raise the level from 0 to 1 afterwards.
            ASSERT_TRUE(store->transaction([&] { return store->execute("INSERT INTO t VALUES (2)"); }));
        }
        EXPECT_EQ(synchronous(*store), 1) << launch;
        ASSERT_TRUE(store->execute("INSERT INTO t VALUES (?)", Json::array({launch * 10})));
        // 1000 pages is SQLite's default, so switching the flushing has not left automatic
        // checkpoints altered.
        EXPECT_EQ(store->query("PRAGMA wal_autocheckpoint")->at(0)["wal_autocheckpoint"], 1000);

        // A second opener finds the log there and flushes as usual from its first commit.
        auto other = PersistentStore::openSQLite(path, error, schema);
        ASSERT_TRUE(other);
        EXPECT_EQ(synchronous(*other), 1) << launch;
    }
    auto store = PersistentStore::openSQLite(path, error, schema);
    ASSERT_TRUE(store);
    // The first launch wrote 1 and 10, the second 2 and 20, so the rows include both that were
    // committed while flushing was off.
    EXPECT_EQ(store->query("SELECT v FROM t ORDER BY v"),
              (Json::array({Json{{"v", 1}}, Json{{"v", 2}}, Json{{"v", 10}}, Json{{"v", 20}}})));
}

} // namespace
