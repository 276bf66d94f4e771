#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/PersistentStoreError.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace platform {

// One SQLite file, open for reading and writing. The object store keeps its objects in one,
// and the hosted services keep their local data (chat history, the backend's store) in others.
// Main thread only, like everything that uses it.
class PersistentStore {
public:
    // Opens the database file at the path, creating it when missing. The file is private to the
    // user (0600). A file that is not a database, or a place where no file can be made, gives
    // nothing and fills the error; the file is left as it was. The schema, statements that each
    // make what is missing (CREATE ... IF NOT EXISTS), runs in one transaction before the store is
    // handed out; a file that fails it is given up as a damaged one is.
    //
    // With WhenDamaged::SetAside a damaged file (not a database, or cut short) is set aside
    // instead: renamed beside itself with the time (setAside), for someone to examine, and a new
    // store is made in its place, so that the data kept from now on lasts again.
    // Writes that the disk refuses (full, read-only) are reported to StorageTrouble, here and later.
    enum class WhenDamaged { Refuse, SetAside };
    static std::shared_ptr<PersistentStore> openSQLite(const std::string& path, PersistentStoreError& error,
                                                       std::string_view schema = {}, WhenDamaged whenDamaged = WhenDamaged::Refuse);
    // Renames the file, with its log, to "<path>.damaged-<yyyyMMdd-HHmmss>" beside it; the new
    // path, or empty when it could not be moved.
    static std::string setAside(const std::string& path);
    // A database that lives in memory only, for when the file cannot be used; with the schema as above.
    static std::shared_ptr<PersistentStore> openInMemory(std::string_view schema = {});
    ~PersistentStore();
    PersistentStore(const PersistentStore&) = delete;
    PersistentStore& operator=(const PersistentStore&) = delete;

    // The file's path; empty for a store in memory.
    const std::string& path() const { return path_; }
    // The file was there but nothing in it could be kept: it was empty, or damaged and made anew in
    // its place. A file the open made is none: nothing was kept before.
    bool startedOver() const { return startedOver_; }

    // One statement; "?" parameters are bound from a JSON array in order: texts, integers,
    // reals, booleans (as 1/0) and null as themselves, objects and arrays as their JSON text.
    bool execute(std::string_view sql, const Json& parameters = Json::array(), PersistentStoreError* error = nullptr);
    // The rows of one query, an array of objects keyed by column name; nothing on failure.
    std::optional<Json> query(std::string_view sql, const Json& parameters = Json::array(),
                              PersistentStoreError* error = nullptr);
    // Runs the body in a transaction: committed when it returns true, rolled back otherwise.
    bool transaction(const std::function<bool()>& body, PersistentStoreError* error = nullptr);
    long long lastInsertRowId() const;

private:
    static std::shared_ptr<PersistentStore> openSQLiteFile(const std::string& path, PersistentStoreError& error,
                                                           std::string_view schema);
    PersistentStore(std::string path, sqlite3* database, bool logUnflushed, bool startedOver);
    PersistentStoreError sqliteError(int result) const;
    void settleLog();

    std::string path_;
    sqlite3* database_;
    // No log file was there at the open: its first commit starts one, with nothing old in it.
    bool logUnflushed_ = false;
    bool startedOver_ = false;
};

} // namespace platform
