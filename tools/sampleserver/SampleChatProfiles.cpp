#include "tools/sampleserver/SampleChatProfiles.h"

#include "tools/sampleserver/SampleChat.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleUploads.h"

#include <algorithm>

namespace sampleserver {

namespace {

constexpr size_t kLargestFile = 2 * 1024 * 1024;

SampleReply backendAnswer(int code, platform::Json fields = platform::Json::object())
{
    fields["code"] = code;
    return SampleReply::json(fields);
}

} // namespace

std::shared_ptr<SampleChatProfiles> SampleChatProfiles::install(SampleServer& server, std::shared_ptr<SampleChat> relay)
{
    auto profiles = std::make_shared<SampleChatProfiles>(server, std::move(relay));
    server.setRoute("POST", "/backend/query", [profiles](const SampleRequest& request) { return profiles->query(request); });
    server.setRoute("POST", "/backend/save", [profiles](const SampleRequest& request) { return profiles->save(request); });
    server.setRoute("POST", "/backend/file", [profiles](const SampleRequest& request) { return profiles->upload(request); });
    return profiles;
}

SampleChatProfiles::SampleChatProfiles(SampleServer& server, std::shared_ptr<SampleChat> relay)
    : server_(server), relay_(std::move(relay))
{
    const platform::Json seed = server.dataFile("chat/profiles.json");
    for (const auto& entry : platform::valueForKey(seed, "records")) {
        const std::string username = platform::stringValue(platform::valueForKey(entry, "username"));
        if (username.empty())
            continue;
        platform::Json fields{{"username", username}, {"nickname", platform::stringValue(platform::valueForKey(entry, "nickname"))}};
        const std::string avatar = platform::stringValue(platform::valueForKey(entry, "avatar"));
        if (!avatar.empty())
            fields["avatar"] = {{"__type", "File"}, {"name", "image.png"}, {"url", "{{server}}/images/" + avatar}};
        platform::Json acl{{"*", {{"read", true}, {"write", false}}}, {username, {{"read", true}, {"write", true}}}};
        records_[std::to_string(nextId_++)] = {username, std::move(fields), std::move(acl)};
    }
}

platform::Json SampleChatProfiles::recordJson(const std::string& id, const Record& record) const
{
    return server_.withBaseUrl(platform::Json{{"objectId", id}, {"fields", record.fields}, {"acl", record.acl}});
}

SampleReply SampleChatProfiles::query(const SampleRequest& request)
{
    const std::string className = request.value("className");
    const std::string key = request.value("key");
    const auto values = platform::parseJson(request.value("values"));
    if (className != "chatuser" || key.empty() || !values || !values->is_array())
        return backendAnswer(400, {{"message", "bad query"}});
    platform::Json results = platform::Json::array();
    std::lock_guard lock(mutex_);
    for (const auto& [id, record] : records_) {
        const platform::Json& value = platform::valueForKey(record.fields, key);
        if (std::find(values->begin(), values->end(), value) != values->end())
            results.push_back(recordJson(id, record));
    }
    return backendAnswer(0, {{"results", std::move(results)}});
}

SampleReply SampleChatProfiles::save(const SampleRequest& request)
{
    const auto user = relay_->sessionUser(request.value("token"));
    if (!user)
        return backendAnswer(209, {{"message", "no session"}});
    const auto object = platform::parseJson(request.value("object"));
    if (!object || !object->is_object() || platform::stringValue(platform::valueForKey(*object, "className")) != "chatuser")
        return backendAnswer(400, {{"message", "bad record"}});
    const platform::Json& fields = platform::valueForKey(*object, "fields");
    if (!fields.is_object())
        return backendAnswer(400, {{"message", "bad record"}});
    const std::string id = platform::stringValue(platform::valueForKey(*object, "objectId"));
    std::lock_guard lock(mutex_);
    if (id.empty()) {
        // A new record is its maker's, and names its maker.
        if (platform::stringValue(platform::valueForKey(fields, "username")) != *user)
            return backendAnswer(119, {{"message", "a record names its own user"}});
        const std::string newId = std::to_string(nextId_++);
        Record record{*user, fields, platform::valueForKey(*object, "acl")};
        records_[newId] = record;
        return backendAnswer(0, {{"object", recordJson(newId, record)}});
    }
    auto found = records_.find(id);
    if (found == records_.end())
        return backendAnswer(101, {{"message", "no such record"}});
    if (found->second.owner != *user)
        return backendAnswer(119, {{"message", "only the owner writes"}});
    for (const auto& [key, value] : fields.items()) {
        if (key != "username")
            found->second.fields[key] = value;
    }
    if (platform::valueForKey(*object, "acl").is_object())
        found->second.acl = platform::valueForKey(*object, "acl");
    return backendAnswer(0, {{"object", recordJson(id, found->second)}});
}

SampleReply SampleChatProfiles::upload(const SampleRequest& request)
{
    const SampleRequest::Part* token = request.part("token");
    const SampleRequest::Part* file = request.part("file");
    if (!token || !file || file->size() > kLargestFile)
        return backendAnswer(400, {{"message", "token and a file expected"}});
    if (!relay_->sessionUser(token->content))
        return backendAnswer(209, {{"message", "no session"}});
    // Kept on disk and served as every other upload is, under /uploads/.
    const std::string link = SampleUploads::of(server_)->keepPicture(*file);
    if (link.empty())
        return backendAnswer(400, {{"message", "not a picture"}});
    return backendAnswer(0, {{"url", platform::stringValue(server_.withBaseUrl(link))}});
}

} // namespace sampleserver
