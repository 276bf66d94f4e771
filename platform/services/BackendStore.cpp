/*
 * Sends record queries and saves to the backend service and keeps app-open events and pinned
 * records in a local SQLite store. A remote call copies what it needs on the main thread, blocks
 * for the answer on the store's own queue, then posts the result back to the main loop. There
 * generation_ is compared with the number the call started with, so a reset silences work still
 * under way. Remote calls and local data alike need setApplicationIdClientKey to have opened
 * store_, and enableLocalDatastore takes effect only before that.
 */
#include "platform/services/BackendStore.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PersistentStore.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLQuery.h"
#include "platform/services/BackendObject.h"
#include "platform/services/ChatClient.h"

namespace platform {

namespace {

constexpr double kBackendRequestTimeout = 15;

struct RemoteAnswer {
    std::optional<BackendError> error;
    Json body;
};

// Folds three failures into one error: no reply, a body that is not a JSON object with a numeric
// code, and a code other than 0. A body with code 101 and message "gone" gives error 101 "gone"
// and is still kept in body; code 0 leaves error unset.
RemoteAnswer backendAnswerOf(const URLConnection::SynchronousReply& reply)
{
    RemoteAnswer answer;
    if (reply.error) {
        answer.error = BackendError{BackendError::ConnectionFailed, reply.error->description};
        return answer;
    }
    const auto parsed = parseJson(reply.body);
    if (!parsed || !parsed->is_object() || !isNumeric(valueForKey(*parsed, "code"))) {
        answer.error = BackendError{BackendError::ConnectionFailed, "the backend's answer is not one"};
        return answer;
    }
    answer.body = *parsed;
    if (const int code = intValue(valueForKey(answer.body, "code")); code != 0)
        answer.error = BackendError{code, stringValue(valueForKey(answer.body, "message"))};
    return answer;
}

// A copy of the address and keys taken on the main thread, so work on the queue does not read the
// store's own strings, which a reset clears.
struct Remote {
    std::string baseUrl;
    std::string applicationId;
    std::string clientKey;

    URLRequest request(const std::string& path) const
    {
        URLRequest request;
        request.url = baseUrl + path;
        request.method = "POST";
        request.timeoutInterval = kBackendRequestTimeout;
        request.timeoutIntervalForResource = kBackendRequestTimeout;
        request.headers = {{"X-Backend-Application-Id", applicationId}, {"X-Backend-Client-Key", clientKey}};
        return request;
    }
    // Blocks until the answer or a time-out, so it belongs on the queue and not on the main loop.
    RemoteAnswer post(const std::string& path, const QueryPairs& form) const
    {
        URLRequest call = request(path);
        call.body = buildQuery(form);
        return backendAnswerOf(URLConnection::sendSynchronousRequest(call));
    }
};

// The one shape used both for the save request and for the pins table; objectFromJson reads
// objectId, fields and acl back from it.
Json objectJson(const BackendObject& object)
{
    return Json{{"className", object.className()}, {"objectId", object.objectId()}, {"fields", object.fields()},
                {"acl", object.ACL().toJson()}};
}

// A record's files as this client takes them: each is the backend's, named by the backend's id
// and fetched from the backend's own address for that id. An address that came with a record
// (whoever wrote it) is never kept, so a record read makes no one fetch what its writer named.
Json heldFiles(const Json& fields, const std::string& baseUrl)
{
    if (!fields.is_object())
        return Json::object();
    Json held = fields;
    for (auto& [key, value] : held.items()) {
        if (!value.is_object() || stringValue(valueForKey(value, "__type")) != "File")
            continue;
        const std::string fileId = stringValue(valueForKey(value, "id"));
        // Built anew from type, name and id, so whatever else the value carried is dropped.
        // Without an id there is no url, and fileUrl then answers empty.
        Json file{{"__type", "File"}, {"name", stringValue(valueForKey(value, "name"))}};
        if (!fileId.empty()) {
            file["id"] = fileId;
            if (!baseUrl.empty())
                file["url"] = baseUrl + "/backend/file?" + buildQuery({{"id", fileId}});
        }
        value = std::move(file);
    }
    return held;
}

// The class name is the caller's, not the one in the JSON. Fields that are not an object become an
// empty object.
std::shared_ptr<BackendObject> objectFromJson(const std::string& className, const Json& value, const std::string& baseUrl)
{
    auto object = BackendObject::objectWithoutDataWithClassNameObjectId(className, stringValue(valueForKey(value, "objectId")));
    object->setFields(heldFiles(valueForKey(value, "fields"), baseUrl));
    object->setACL(BackendACL::fromJson(valueForKey(value, "acl")));
    return object;
}

} // namespace

// Defined here because destroying the queue_ pointer needs the whole DispatchQueue type, which the
// header only declares.
BackendStore::BackendStore() = default;
BackendStore::~BackendStore() = default;

void BackendStore::post(std::function<void()> task)
{
    // The number is copied now and compared when the task runs: one posted at generation 0 does
    // nothing if a reset has made it 1 by then.
    RunLoop::main().post([this, generation = generation_, task = std::move(task)] {
        if (generation == generation_)
            task();
    });
}

DispatchQueue& BackendStore::queue()
{
    // Made on first use, which also gives a fresh queue after resetForTesting has dropped the old
    // one.
    if (!queue_)
        queue_ = std::make_unique<DispatchQueue>("backend.store");
    return *queue_;
}

BackendStore& BackendStore::shared()
{
    static BackendStore backend;
    return backend;
}

void BackendStore::enableLocalDatastore()
{
    if (store_) {
        log("backend: the local datastore must be enabled before the application id is set");
        return;
    }
    localDatastore_ = true;
}

bool BackendStore::setApplicationIdClientKey(const std::string& applicationId, const std::string& clientKey)
{
    // Returns before anything is stored, so an empty argument leaves earlier keys and an open
    // store as they were.
    if (applicationId.empty() || clientKey.empty()) {
        log("backend: no application id or client key is set, the backend is unavailable");
        return false;
    }
    applicationId_ = applicationId;
    clientKey_ = clientKey;
    // A second call changes the keys for later requests but keeps the store that is already open.
    if (store_)
        return true;
    const std::string folder = FileManager::stringByAppendingPathComponent(Paths::library(), "backend");
    const std::string path = FileManager::stringByAppendingPathComponent(folder, "backend.sqlite");
    PersistentStoreError error;
    std::shared_ptr<PersistentStore> store;
    // IF NOT EXISTS lets the same schema run on a file from an earlier run. The pins key allows
    // one copy of a record under each pin name, while the same record may sit under several names.
    constexpr std::string_view schema =
        "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
        "time REAL NOT NULL, payload TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS pins (pin TEXT NOT NULL, class_name TEXT NOT NULL, "
        "object_id TEXT NOT NULL, object TEXT NOT NULL, PRIMARY KEY (pin, class_name, object_id))";
    // If the folder cannot be made, store stays null and the fallback below takes over.
    if (FileManager::createDirectory(folder))
        store = PersistentStore::openSQLite(path, error, schema, PersistentStore::WhenDamaged::SetAside);
    if (!store) {
        // A damaged file was set aside and made anew above; where no file can be made (full, read-only)
        // this run keeps its events in memory.
        log("backend store unusable, keeping backend data in memory: " + path + " (" +
            error.localizedDescription() + ")");
        store = PersistentStore::openInMemory(schema);
    }
    if (!store)
        return false;
    store_ = std::move(store);
    return true;
}

bool BackendStore::trackAppOpenedWithLaunchOptions(const Json& launchOptions)
{
    if (!store_)
        return false;
    // The payload column takes no null, so launch options that are not an object are written as an
    // empty one.
    return store_->execute("INSERT INTO events (name, time, payload) VALUES ('app_opened', ?, ?)",
                           Json::array({RunLoop::main().now(),
                                        toJsonString(launchOptions.is_object() ? launchOptions : Json::object())}));
}

int BackendStore::appOpenedCount()
{
    if (!store_)
        return 0;
    const auto rows = store_->query("SELECT count(*) AS count FROM events WHERE name = 'app_opened'");
    // A failed query counts as 0, the same as no events.
    return rows && !rows->empty() ? intValue(valueForKey(rows->front(), "count")) : 0;
}

void BackendStore::setDefaultACLWithAccessForCurrentUser(BackendACL acl, bool currentUserAccess)
{
    defaultACL_ = std::move(acl);
    defaultACLForCurrentUser_ = currentUserAccess;
}

// The user is looked up at each call and not when the rule was set. A rule set while logged out
// therefore still gives "ann" read and write on records first saved after she logs in.
BackendACL BackendStore::defaultACL() const
{
    BackendACL acl = defaultACL_;
    const std::string user = currentUser();
    if (defaultACLForCurrentUser_ && !user.empty()) {
        acl.setReadAccessForUser(user, true);
        acl.setWriteAccessForUser(user, true);
    }
    return acl;
}

std::string BackendStore::currentUser() const
{
    return stringValue(valueForKey(ChatClient::shared().loginInfo(), "username"));
}

void BackendStore::findObjectsInBackground(const std::string& className, const std::string& key,
                                           const std::vector<std::string>& values, ObjectsCompletion completion)
{
    // The address is read from the settings at each call, so a changed setting holds from the next
    // request on.
    const Remote remote{Settings::get("backend_server_url"), applicationId_, clientKey_};
    if (!store_ || remote.baseUrl.empty()) {
        // Posted and not called directly, so the completion runs after this method has returned,
        // just as it does for a real answer.
        post([completion] {
            if (completion)
                completion({}, BackendError{BackendError::Unavailable, "the backend is unavailable"});
        });
        return;
    }
    Json list = Json::array();
    for (const auto& value : values)
        list.push_back(value);
    // A request on its way until its answer is heard, so that waiting for the app to be idle waits for it.
    queue().async([this, remote, className, key, list, completion, generation = generation_, hold = URLConnection::holdIdle()] {
        const auto answer = remote.post("/backend/query", {{"className", className}, {"key", key}, {"values", toJsonString(list)}});
        std::vector<std::shared_ptr<BackendObject>> objects;
        // With no reply the body is null and the loop does nothing, so the completion gets an
        // empty list along with the error.
        for (const auto& result : valueForKey(answer.body, "results"))
            objects.push_back(objectFromJson(className, result, remote.baseUrl));
        // The objects are built on the queue but handed over here. generation_ belongs to the main
        // thread, so the comparison waits until this task runs there.
        RunLoop::main().post([this, objects, answer, completion, generation, hold] {
            if (generation == generation_ && completion)
                completion(objects, answer.error);
        });
    });
}

void BackendStore::saveInBackground(const std::shared_ptr<BackendObject>& object, SaveCompletion completion)
{
    const Remote remote{Settings::get("backend_server_url"), applicationId_, clientKey_};
    const std::string token = ChatClient::shared().sessionToken();
    if (!store_ || remote.baseUrl.empty() || !object) {
        post([completion] {
            if (completion)
                completion(false, BackendError{BackendError::Unavailable, "the backend is unavailable"});
        });
        return;
    }
    // Only a record without an id, whose rule writes out as empty JSON, takes the default. A rule
    // with content is kept, and so is that of a record that already has an id.
    if (object->objectId().empty() && object->ACL().toJson().empty())
        object->setACL(defaultACL());
    // Copies of the files and of the record's JSON: the app may go on changing the object on the
    // main thread while the queue uploads.
    auto files = object->pendingFiles();
    Json sent = objectJson(*object);
    queue().async([this, remote, token, object, files, sent, completion, generation = generation_,
                   hold = URLConnection::holdIdle()]() mutable {
        RemoteAnswer answer;
        // With no files the loop is skipped and answer holds no error, so the save below goes
        // ahead.
        for (const auto& [key, file] : files) {
            URLRequest upload = remote.request("/backend/file");
            URLFormPart tokenPart;
            tokenPart.name = "token";
            tokenPart.data = token;
            URLFormPart filePart;
            filePart.name = "file";
            filePart.fileName = file.first;
            filePart.contentType = "image/jpeg";
            filePart.data = file.second;
            upload.multipartForm = std::vector<URLFormPart>{tokenPart, filePart};
            // A picture may take long to go out; its answer is bounded once it is out.
            upload.timeoutIntervalForResource = 0;
            upload.timeoutIntervalForReply = kBackendRequestTimeout;
            answer = backendAnswerOf(URLConnection::sendSynchronousRequest(upload));
            // The first failed upload ends the save: the remaining files and the record itself are
            // not sent, and this error reaches the completion.
            if (answer.error)
                break;
            // The record must name the backend's id for the file, which is known only now. A field
            // "photo" that held type and name goes out with type, name and id.
            sent["fields"][key] =
                Json{{"__type", "File"}, {"name", file.first}, {"id", stringValue(valueForKey(answer.body, "id"))}};
        }
        if (!answer.error)
            answer = remote.post("/backend/save", {{"token", token}, {"object", toJsonString(sent)}});
        RunLoop::main().post([this, object, answer, completion, generation, baseUrl = remote.baseUrl, hold] {
            // After a reset the object is left as it was and the completion is not called, even if
            // the service did save the record.
            if (generation != generation_)
                return;
            // The object changes only on success. After a failure its files are still pending, so
            // saving again uploads them again.
            if (!answer.error) {
                const Json& saved = valueForKey(answer.body, "object");
                object->setObjectId(stringValue(valueForKey(saved, "objectId")));
                // The reply's fields replace the record's own, with file urls made from the
                // address this save was sent to.
                object->setFields(heldFiles(valueForKey(saved, "fields"), baseUrl));
                object->pendingFiles().clear();
            }
            if (completion)
                completion(!answer.error, answer.error);
        });
    });
}

bool BackendStore::pinAll(const std::vector<std::shared_ptr<BackendObject>>& objects, const std::string& pinName)
{
    if (!store_ || !localDatastore_)
        return false;
    bool all = true;
    for (const auto& object : objects) {
        // A record without an id has no key in the table. It is skipped and does not make the
        // result false.
        if (!object || object->objectId().empty())
            continue;
        // The statement stands before "&& all" so that it runs even after a failure: if the second
        // of three fails, the third is still written and the result is false. Replacing a row
        // gives it a new rowid, so a record pinned again moves to the end of the order it is read
        // back in.
        all = store_->execute("INSERT OR REPLACE INTO pins (pin, class_name, object_id, object) VALUES (?, ?, ?, ?)",
                              Json::array({pinName, object->className(), object->objectId(), toJsonString(objectJson(*object))})) &&
              all;
    }
    return all;
}

void BackendStore::findObjectsInLocalDatastoreInBackground(const std::string& className, const std::string& pinName,
                                                           ObjectsCompletion completion)
{
    std::vector<std::shared_ptr<BackendObject>> objects;
    std::optional<BackendError> error;
    // Pinned files get their urls from the present setting, not from the one in force when they
    // were pinned; with no setting they have none.
    const std::string baseUrl = Settings::get("backend_server_url");
    if (!store_ || !localDatastore_) {
        error = BackendError{BackendError::Unavailable, "no local datastore"};
    } else if (const auto rows = store_->query("SELECT object FROM pins WHERE pin = ? AND class_name = ? ORDER BY rowid",
                                               Json::array({pinName, className}))) {
        for (const auto& row : *rows) {
            const auto value = parseJson(stringValue(valueForKey(row, "object")));
            // A row whose text is not a JSON object is left out, and the others are still
            // returned.
            if (value && value->is_object())
                objects.push_back(objectFromJson(className, *value, baseUrl));
        }
    }
    // Read here, handed over later, as a background query answers.
    post([objects, error, completion] {
        if (completion)
            completion(objects, error);
    });
}

void BackendStore::resetForTesting()
{
    // Answers still on their way carry the old number and are dropped when they reach the main
    // loop.
    ++generation_;
    queue_.reset();
    localDatastore_ = false;
    // Lets go of the open store only; the rows in its file are there again after the next
    // setApplicationIdClientKey.
    store_.reset();
    applicationId_.clear();
    clientKey_.clear();
    defaultACL_ = {};
    defaultACLForCurrentUser_ = false;
}

} // namespace platform
