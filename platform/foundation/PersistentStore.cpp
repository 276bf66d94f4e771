#include "platform/foundation/PersistentStore.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageTrouble.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

PersistentStoreError fileError(int code, const std::string& path, const std::string& reason)
{
    PersistentStoreError error;
    error.code = code;
    error.userInfo = Json{{PersistentStoreError::FilePathKey, path}, {"reason", reason}};
    return error;
}

int codeForErrno(int number)
{
    switch (number) {
    case ENOENT:
    case ENOTDIR:
        return PersistentStoreError::FileNoSuchFile;
    case EACCES:
    case EPERM:
    case EROFS:
        return PersistentStoreError::FileWriteNoPermission;
    default:
        return PersistentStoreError::FileWriteUnknown;
    }
}

// Makes the file private before SQLite touches it: SQLite would create it with the umask's
// mode, and its journals copy the mode of the database file.
std::optional<PersistentStoreError> preparePrivateFile(const std::string& path, bool& created)
{
    if (FileManager::directoryExists(path))
        return fileError(PersistentStoreError::FileWriteUnknown, path, "a folder is in the way");
    created = !FileManager::fileExists(path);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int openErrno = errno;
        StorageTrouble::reportErrno(openErrno, path);
        return fileError(codeForErrno(openErrno), path, std::strerror(openErrno));
    }
    const bool privateNow = ::fchmod(fd, 0600) == 0;
    const int fchmodErrno = errno;
    ::close(fd);
    if (!privateNow)
        return fileError(codeForErrno(fchmodErrno), path, std::strerror(fchmodErrno));
    return std::nullopt;
}

// A failure that is the disk's (no room, or no writing there) reaches StorageTrouble, which tells
// the user once.
void reportDiskTrouble(sqlite3* database, int result, const std::string& path)
{
    if (path.empty())
        return;
    switch (result & 0xff) {
    case SQLITE_FULL:
        StorageTrouble::report(StorageTrouble::Kind::Full, path);
        break;
    case SQLITE_READONLY:
        StorageTrouble::report(StorageTrouble::Kind::ReadOnly, path);
        break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        if (database)
            StorageTrouble::reportErrno(sqlite3_system_errno(database), path);
        break;
    default:
        break;
    }
}

// A name beside the file that no file has yet: "<file>.damaged-<local time>", numbered when
// that is taken. Its digits are the same whatever the device's language.
std::string setAsideName(const std::string& path)
{
    const std::string stamp = DateFormatter("yyyyMMdd-HHmmss", {}, "en_US_POSIX").format(RunLoop::main().now());
    const std::string base = path + ".damaged-" + stamp;
    std::string candidate = base;
    for (int n = 2; FileManager::fileExists(candidate) || FileManager::fileExists(candidate + "-wal"); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

bool bind(sqlite3_stmt* statement, const Json& parameters)
{
    if (!parameters.is_array())
        return parameters.is_null();
    int index = 1;
    for (const Json& value : parameters) {
        int result = SQLITE_OK;
        if (value.is_null()) {
            result = sqlite3_bind_null(statement, index);
        } else if (value.is_boolean()) {
            result = sqlite3_bind_int(statement, index, value.get<bool>() ? 1 : 0);
        } else if (value.is_number_integer()) {
            result = sqlite3_bind_int64(statement, index, value.get<long long>());
        } else if (value.is_number()) {
            result = sqlite3_bind_double(statement, index, value.get<double>());
        } else {
            const std::string text = value.is_string() ? value.get<std::string>() : toJsonString(value);
            result = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (result != SQLITE_OK)
            return false;
        ++index;
    }
    return true;
}

Json columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return static_cast<long long>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_NULL:
        return nullptr;
    default: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
    }
    }
}

// SQLite's own default, back once a new log file has had its first commit.
constexpr int kAutoCheckpointPages = 1000;

// The schema's statements in one transaction: one commit instead of one a statement.
int applySchema(sqlite3* database, std::string_view schema)
{
    const std::string sql = "BEGIN IMMEDIATE;\n" + std::string(schema) + ";\nCOMMIT;";
    // A failure leaves the transaction open for closing the file to roll back, its message kept.
    return sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr);
}

} // namespace

PersistentStore::PersistentStore(std::string path, sqlite3* database, bool logUnflushed, bool startedOver)
    : path_(std::move(path)), database_(database), logUnflushed_(logUnflushed), startedOver_(startedOver)
{
}

PersistentStore::~PersistentStore()
{
    // The checkpoint that closing makes flushes the log before it writes the database file.
    if (logUnflushed_)
        settleLog();
    sqlite3_close_v2(database_);
}

std::string PersistentStore::setAside(const std::string& path)
{
    const std::string aside = setAsideName(path);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        StorageTrouble::reportErrno(errno, path);
        return {};
    }
    // A log left beside it belongs to it: it goes along, under the name SQLite looks for beside the
    // copy, so that the new store never takes it for its own. The index file is SQLite's scratch.
    if (FileManager::fileExists(path + "-wal"))
        ::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
    return aside;
}

std::shared_ptr<PersistentStore> PersistentStore::openSQLite(const std::string& path, PersistentStoreError& error,
                                                             std::string_view schema, WhenDamaged whenDamaged)
{
    auto store = openSQLiteFile(path, error, schema);
    if (store || whenDamaged != WhenDamaged::SetAside || error.code != PersistentStoreError::FileReadCorruptFile)
        return store;
    const std::string aside = setAside(path);
    if (aside.empty())
        return nullptr;
    log("store damaged, set aside as " + aside + " and made anew: " + path + " (" + error.localizedDescription() + ")");
    store = openSQLiteFile(path, error, schema);
    if (store)
        store->startedOver_ = true;
    return store;
}

std::shared_ptr<PersistentStore> PersistentStore::openSQLiteFile(const std::string& path, PersistentStoreError& error,
                                                                 std::string_view schema)
{
    bool created = false;
    if (auto failure = preparePrivateFile(path, created)) {
        error = *failure;
        return nullptr;
    }
    const bool logThere = FileManager::fileExists(path + "-wal");
    // SQLite takes an empty file for a new database.
    const bool foundEmpty = !created && FileManager::itemSize(path) == 0 && !logThere;
    sqlite3* database = nullptr;
    int result = sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr);
    if (result == SQLITE_OK) {
        sqlite3_extended_result_codes(database, 1);
        // SQLite reads the header lazily; reading the schema is what finds a damaged file.
        result = sqlite3_exec(database, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (result == SQLITE_OK) {
        // Write-ahead logging, as the platform's stores use: a commit needs no flush of its own,
        // and the log and index files take the database file's private mode. Switching a file just
        // made writes its first page over nothing, so there is nothing for a journal file on disk to
        // roll back: the switch keeps its journal in memory instead of making, flushing and removing one.
        // Nor is anything kept in a file just made until its schema is in: that goes unflushed too,
        // and a file cut short by a power loss is an empty one, made again at the next start.
        if (created) {
            sqlite3_exec(database, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
            sqlite3_exec(database, "PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
        }
        sqlite3_exec(database, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (!schema.empty())
            result = applySchema(database, schema);
    }
    if (result != SQLITE_OK) {
        const int primary = result & 0xff;
        const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
        error = fileError(damaged ? PersistentStoreError::FileReadCorruptFile : PersistentStoreError::SQLiteFailure,
                          path, database ? sqlite3_errmsg(database) : sqlite3_errstr(result));
        error.userInfo["NSSQLiteErrorDomain"] = result;
        reportDiskTrouble(database, result, path);
        sqlite3_close_v2(database);
        // Only a file this call made is taken away again; someone's damaged file stays for them to look at.
        if (created)
            ::unlink(path.c_str());
        return nullptr;
    }
    // A log file made anew holds no frames of an earlier one that a torn header could bring back,
    // so the commit that starts it needs no flush of that header: SQLite cannot know, and would flush it.
    // Nothing reaches the database file before a checkpoint, and checkpoints wait until then.
    const bool logUnflushed = !logThere;
    if (logUnflushed) {
        sqlite3_exec(database, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        sqlite3_wal_autocheckpoint(database, 0);
    } else {
        sqlite3_exec(database, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    }
    return std::shared_ptr<PersistentStore>(new PersistentStore(path, database, logUnflushed, foundEmpty));
}

std::shared_ptr<PersistentStore> PersistentStore::openInMemory(std::string_view schema)
{
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(":memory:", &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        (!schema.empty() && applySchema(database, schema) != SQLITE_OK)) {
        sqlite3_close_v2(database);
        return nullptr;
    }
    return std::shared_ptr<PersistentStore>(new PersistentStore({}, database, false, false));
}

PersistentStoreError PersistentStore::sqliteError(int result) const
{
    PersistentStoreError error;
    error.code = PersistentStoreError::SQLiteFailure;
    error.userInfo = Json{{"NSSQLiteErrorDomain", result}, {"reason", sqlite3_errmsg(database_)}};
    if (!path_.empty())
        error.userInfo[PersistentStoreError::FilePathKey] = path_;
    return error;
}

std::optional<Json> PersistentStore::query(std::string_view sql, const Json& parameters, PersistentStoreError* error)
{
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(database_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (result == SQLITE_OK && !bind(statement, parameters))
        result = SQLITE_RANGE;
    const bool writes = statement && (!sqlite3_stmt_readonly(statement) || sql.substr(0, 6) == "COMMIT");
    Json rows = Json::array();
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = sqlite3_step(statement);
        if (result != SQLITE_ROW)
            break;
        Json row = Json::object();
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            row[sqlite3_column_name(statement, column)] = columnValue(statement, column);
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    if (writes && logUnflushed_ && sqlite3_get_autocommit(database_))
        settleLog();
    if (result != SQLITE_DONE) {
        reportDiskTrouble(database_, result, path_);
        if (error)
            *error = sqliteError(result);
        return std::nullopt;
    }
    return rows;
}

bool PersistentStore::execute(std::string_view sql, const Json& parameters, PersistentStoreError* error)
{
    return query(sql, parameters, error).has_value();
}

bool PersistentStore::transaction(const std::function<bool()>& body, PersistentStoreError* error)
{
    if (!execute("BEGIN IMMEDIATE", Json::array(), error))
        return false;
    if (body() && execute("COMMIT", Json::array(), error))
        return true;
    execute("ROLLBACK");
    return false;
}

// After the first commit into a new log file, every commit is as durable as the stores promise.
void PersistentStore::settleLog()
{
    logUnflushed_ = false;
    sqlite3_exec(database_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(database_, kAutoCheckpointPages);
}

long long PersistentStore::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(database_);
}

} // namespace platform
