/*
 * Holds chat users' profile records and the pictures they use as avatars, and serves both through
 * four routes. A picture is uploaded first and gets an id; a save then names that id in the
 * record's avatar, and record answers turn the id into a link that the file route serves. An
 * upload that no record names is dropped after a time, and an avatar that a save replaces is
 * dropped once no record names it. Records and files are shared by the routes under one mutex,
 * which the private helpers expect their caller to hold.
 */
#include "tools/sampleserver/SampleChatProfiles.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLQuery.h"
#include "tools/sampleserver/SampleChat.h"
#include "tools/sampleserver/SampleClocks.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleSecrets.h"

#include <algorithm>
#include <set>

namespace sampleserver {

namespace {

using platform::Json;

// 2,097,152 bytes for a single picture; upload checks the account's total separately.
constexpr size_t kLargestFile = 2 * 1024 * 1024;
// A record as a save sends it: a user name, a short nickname, an avatar's id and the access rule
// fit in this many times over.
constexpr size_t kLargestRecord = 4096;
constexpr size_t kMostFileNameBytes = 255;
// The eight bytes a PNG file starts with, the same number upload reads from the file's head. None
// of them is zero, so comparing with a C string covers them all.
constexpr const char* kPngSignature = "\x89PNG\r\n\x1a\n";

// The code travels in the JSON body and sets no HTTP status, so a client has to read "code" to
// notice a refusal.
SampleReply backendAnswer(int code, Json fields = Json::object())
{
    fields["code"] = code;
    return SampleReply::json(fields);
}

bool isFileField(const Json& value)
{
    return value.is_object() && platform::stringValue(platform::valueForKey(value, "__type")) == "File";
}

// Where the backend serves the file of that id, in the data's "{{server}}" form.
std::string fileLink(const std::string& id) { return "{{server}}/backend/file?" + platform::buildQuery({{"id", id}}); }

} // namespace

// Every route's handler holds the shared pointer, so the profiles live as long as any of those
// handlers.
std::shared_ptr<SampleChatProfiles> SampleChatProfiles::install(SampleServer& server, std::shared_ptr<SampleChat> relay)
{
    auto profiles = std::make_shared<SampleChatProfiles>(server, std::move(relay));
    server.setRoute("POST", "/backend/query", [profiles](const SampleRequest& request) { return profiles->query(request); });
    server.setRoute("POST", "/backend/save", [profiles](const SampleRequest& request) { return profiles->save(request); });
    server.setRoute("POST", "/backend/file", [profiles](const SampleRequest& request) { return profiles->upload(request); });
    server.setRoute("GET", "/backend/file", [profiles](const SampleRequest& request) { return profiles->file(request); });
    return profiles;
}

// Fills the maps from the sample data without the lock, as no route can reach the object before it
// is built.
SampleChatProfiles::SampleChatProfiles(SampleServer& server, std::shared_ptr<SampleChat> relay)
    : server_(server), relay_(std::move(relay))
{
    const Json seed = server.dataFile("chat/profiles.json");
    for (const auto& entry : platform::valueForKey(seed, "records")) {
        const std::string username = platform::stringValue(platform::valueForKey(entry, "username"));
        // A record without a user name would have no owner, so it is left out.
        if (username.empty())
            continue;
        Json fields{{"username", username}, {"nickname", platform::stringValue(platform::valueForKey(entry, "nickname"))}};
        // The sample's avatars are pictures of its data, held as the uploaded ones are.
        const std::string avatar = platform::stringValue(platform::valueForKey(entry, "avatar"));
        if (!avatar.empty()) {
            // The id comes from the picture's name: "a.png" becomes "sample-a.png", and records
            // with the same picture share one entry. The entry's owner stays empty, which keeps it
            // from being dropped and lets any user choose it.
            const std::string id = "sample-" + avatar;
            HeldFile& held = files_[id];
            held.path = server.dataDir() + "/images/" + avatar;
            held.contentType = avatar.ends_with(".png") ? "image/png" : "image/jpeg";
            fields["avatar"] = {{"__type", "File"}, {"name", "image.png"}, {"id", id}};
        }
        // Everyone may read and the user may also write. This is what clients are told; save
        // itself decides by the record's owner.
        Json acl{{"*", {{"read", true}, {"write", false}}}, {username, {{"read", true}, {"write", true}}}};
        records_[std::to_string(nextId_++)] = {username, std::move(fields), std::move(acl)};
    }
}

// Works on a copy, so the link is made for each answer and the stored avatar keeps just its id.
// The base URL is filled in last, over the whole record.
Json SampleChatProfiles::recordJson(const std::string& id, const Record& record) const
{
    Json fields = record.fields;
    for (auto& [key, value] : fields.items()) {
        if (isFileField(value))
            value["url"] = fileLink(platform::stringValue(platform::valueForKey(value, "id")));
    }
    return server_.withBaseUrl(Json{{"objectId", id}, {"fields", fields}, {"acl", record.acl}});
}

std::string SampleChatProfiles::avatarOf(const Json& fields)
{
    return platform::stringValue(platform::valueForKey(platform::valueForKey(fields, "avatar"), "id"));
}

// Call it after the record has changed, or the record would still name the old picture. All
// records are searched, since a user may have several with the same avatar. The sample's own
// pictures, which have no owner, stay.
void SampleChatProfiles::dropUnlessNamed(const std::string& fileId)
{
    const auto held = files_.find(fileId);
    if (held == files_.end() || held->second.owner.empty())
        return;
    const bool named =
        std::any_of(records_.begin(), records_.end(), [&](const auto& entry) { return avatarOf(entry.second.fields) == fileId; });
    if (!named)
        files_.erase(held);
}

// Drops uploads that have reached the age limit without a record naming them. If the limit were 60
// seconds and the time 1000, due would be 940: an upload from 940 goes, one from 941 stays.
void SampleChatProfiles::dropUnsavedFiles()
{
    const long long due = sampleNowSeconds() - kUnsavedFileSeconds;
    // Collected once, so that each file needs a lookup and not another pass over the records.
    std::set<std::string> named;
    for (const auto& [id, record] : records_)
        named.insert(avatarOf(record.fields));
    std::erase_if(files_, [&](const auto& entry) {
        const HeldFile& held = entry.second;
        return !held.owner.empty() && held.uploaded <= due && !named.contains(entry.first);
    });
}

// Gives the fields in the form they are stored in, or none with the reason in refusal. One bad
// field refuses them all. It reads the held files, so the caller needs the lock.
std::optional<Json> SampleChatProfiles::keptFields(const Json& fields, const std::string& user, std::string& refusal) const
{
    Json kept = Json::object();
    for (const auto& [key, value] : fields.items()) {
        if (key == "username" && value.is_string()) {
            kept[key] = value;
        } else if (key == "nickname") {
            // Counted in UTF-16 units, so an emoji outside the basic plane takes two.
            if (!value.is_string() || platform::utf16Length(value.get<std::string>()) > kMostNicknameUnits) {
                refusal = "a nickname is text of at most " + std::to_string(kMostNicknameUnits) + " characters";
                return std::nullopt;
            }
            kept[key] = value;
        } else if (key == "avatar") {
            // Named by the backend's id alone: an address the client wrote is no part of it.
            // And by one of the user's own pictures, so that nobody keeps another's from going.
            const std::string fileId = platform::stringValue(platform::valueForKey(value, "id"));
            const std::string name = platform::stringValue(platform::valueForKey(value, "name"));
            const auto held = files_.find(fileId);
            // A picture with no owner belongs to the sample data and is open to every user.
            const bool usersOwn = held != files_.end() && (held->second.owner.empty() || held->second.owner == user);
            if (!isFileField(value) || !usersOwn || name.size() > kMostFileNameBytes) {
                refusal = "an avatar is a picture the backend holds";
                return std::nullopt;
            }
            kept[key] = Json{{"__type", "File"}, {"name", name}, {"id", fileId}};
        } else {
            // A user name that is not a string ends up here too, as the first branch takes strings
            // only.
            refusal = "a profile holds a user name, a nickname and an avatar only";
            return std::nullopt;
        }
    }
    return kept;
}

// Finds the records whose field equals one of the given values. An empty list of values is a valid
// query and gives no results.
SampleReply SampleChatProfiles::query(const SampleRequest& request)
{
    const std::string className = request.value("className");
    const std::string key = request.value("key");
    const auto values = platform::parseJson(request.value("values"));
    if (className != "chatuser" || key.empty() || !values || !values->is_array())
        return backendAnswer(400, {{"message", "bad query"}});
    Json results = Json::array();
    std::lock_guard lock(mutex_);
    for (const auto& [id, record] : records_) {
        const Json& value = platform::valueForKey(record.fields, key);
        // Compared as JSON, so the number 5 does not match "5". A value listed twice still gives
        // the record once.
        if (std::find(values->begin(), values->end(), value) != values->end())
            results.push_back(recordJson(id, record));
    }
    return backendAnswer(0, {{"results", std::move(results)}});
}

// Makes a record when no objectId is given and otherwise changes the one named. Everything from
// the sweep to the answer runs under one lock, so the picture that keptFields accepted is still
// held when the record takes its id.
SampleReply SampleChatProfiles::save(const SampleRequest& request)
{
    const auto user = relay_->sessionUser(request.value("token"));
    if (!user)
        return backendAnswer(209, {{"message", "no session"}});
    const std::string sent = request.value("object");
    // Measured before parsing, so an oversized record costs no parse.
    if (sent.size() > kLargestRecord)
        return backendAnswer(400, {{"message", "the record is too large"}});
    const auto object = platform::parseJson(sent);
    if (!object || !object->is_object() || platform::stringValue(platform::valueForKey(*object, "className")) != "chatuser")
        return backendAnswer(400, {{"message", "bad record"}});
    const Json& given = platform::valueForKey(*object, "fields");
    if (!given.is_object())
        return backendAnswer(400, {{"message", "bad record"}});
    const std::string id = platform::stringValue(platform::valueForKey(*object, "objectId"));
    std::lock_guard lock(mutex_);
    // Comes before the fields are checked, so an upload that is past its time is refused as an
    // avatar and not stored as a link to nothing.
    dropUnsavedFiles();
    std::string refusal;
    const auto fields = keptFields(given, *user, refusal);
    if (!fields)
        return backendAnswer(400, {{"message", refusal}});
    if (id.empty()) {
        // A new record is its maker's, and names its maker.
        if (platform::stringValue(platform::valueForKey(*fields, "username")) != *user)
            return backendAnswer(119, {{"message", "a record names its own user"}});
        // Counted by owner, so a record from the sample data counts towards its user's limit as
        // well.
        const auto made =
            std::count_if(records_.begin(), records_.end(), [&](const auto& entry) { return entry.second.owner == *user; });
        if (size_t(made) >= kMostRecordsPerUser)
            return backendAnswer(140, {{"message", "too many records"}});
        // The number is taken after the last check, so a refused save uses none up.
        const std::string newId = std::to_string(nextId_++);
        Record record{*user, *fields, platform::valueForKey(*object, "acl")};
        records_[newId] = record;
        return backendAnswer(0, {{"object", recordJson(newId, record)}});
    }
    auto found = records_.find(id);
    if (found == records_.end())
        return backendAnswer(101, {{"message", "no such record"}});
    if (found->second.owner != *user)
        return backendAnswer(119, {{"message", "only the owner writes"}});
    // Read before the fields are merged, since the merge overwrites the old id.
    const std::string replaced = avatarOf(found->second.fields);
    // A merge: fields that were not sent keep their value, and a user name that was sent is passed
    // over without a refusal. Sending just a nickname leaves the avatar alone.
    for (const auto& [key, value] : fields->items()) {
        if (key != "username")
            found->second.fields[key] = value;
    }
    if (replaced != avatarOf(found->second.fields))
        dropUnlessNamed(replaced);
    // The access rule is replaced whole, and one that is no object leaves the old rule standing.
    if (platform::valueForKey(*object, "acl").is_object())
        found->second.acl = platform::valueForKey(*object, "acl");
    return backendAnswer(0, {{"object", recordJson(id, found->second)}});
}

// Takes a picture from a multipart request and holds it for the session's user. The id in the
// answer is what a later save has to name as its avatar.
SampleReply SampleChatProfiles::upload(const SampleRequest& request)
{
    const SampleRequest::Part* token = request.part("token");
    const SampleRequest::Part* file = request.part("file");
    if (!token || !file || file->size() > kLargestFile)
        return backendAnswer(400, {{"message", "token and a file expected"}});
    const auto user = relay_->sessionUser(token->content);
    if (!user)
        return backendAnswer(209, {{"message", "no session"}});
    const std::string head = file->head(8);
    // The type comes from the content's first bytes, not from what the client says: two bytes tell
    // a JPEG, all eight a PNG. The file is later served under this type.
    const char* type = head.starts_with("\xff\xd8") ? "image/jpeg" : head == kPngSignature ? "image/png" : nullptr;
    if (!file->isFile() || !type)
        return backendAnswer(400, {{"message", "not a picture"}});
    // The upload's file stays on disk, held here, as other uploads are.
    const std::string id = sampleSecretHex(16);
    {
        std::lock_guard lock(mutex_);
        // Sweeping first means that expired uploads do not count against the limits below.
        dropUnsavedFiles();
        size_t held = 0;
        // Starts with the new file's size, while held counts only what is there already. Hence the
        // two comparisons differ: at a limit of three, three held files refuse a fourth, but a
        // byte total exactly at its limit passes.
        size_t bytes = file->size();
        for (const auto& [heldId, kept] : files_) {
            if (kept.owner == *user) {
                ++held;
                bytes += kept.size;
            }
        }
        if (held >= kMostFilesPerUser || bytes > kMostFileBytesPerUser)
            return backendAnswer(140, {{"message", "the account holds as many pictures as it may"}});
        // The content is copied only when there is no upload behind the part, so the bytes are not
        // held twice. The path stays empty, which is how file tells these from the sample's
        // pictures.
        files_[id] = HeldFile{.upload = file->upload,
                              .content = file->upload ? std::string() : file->content,
                              .contentType = type,
                              .owner = *user,
                              .size = file->size(),
                              .uploaded = sampleNowSeconds()};
    }
    return backendAnswer(0, {{"id", id}, {"url", platform::stringValue(server_.withBaseUrl(fileLink(id)))}});
}

// The entry is copied under the lock and its bytes are read after the lock is released, so a slow
// read does not hold up other requests.
SampleReply SampleChatProfiles::file(const SampleRequest& request)
{
    HeldFile held;
    {
        std::lock_guard lock(mutex_);
        // An expired upload is gone from this request on, even if no save or upload has swept
        // since.
        dropUnsavedFiles();
        const auto found = files_.find(request.queryValue("id"));
        if (found == files_.end())
            return SampleReply::json(Json{{"code", 101}, {"message", "no such file"}}, 404);
        held = found->second;
    }
    // The order matters: an upload's entry has empty content and an empty path, so it must be
    // recognised before the content is served.
    if (held.upload)
        return SampleReply::text(held.upload->bytes(), 200, held.contentType);
    if (held.path.empty())
        return SampleReply::text(held.content, 200, held.contentType);
    const auto bytes = platform::FileManager::readFile(held.path);
    // A sample picture is read from disk at each request, so one that cannot be read gets the same
    // 404 as an unknown id.
    if (!bytes)
        return SampleReply::json(Json{{"code", 101}, {"message", "no such file"}}, 404);
    return SampleReply::text(*bytes, 200, held.contentType);
}

} // namespace sampleserver
