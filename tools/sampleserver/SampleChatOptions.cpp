/*
 * Keeps one JSON object of push options for each chat user in an SQLite table and answers reads
 * and updates of it for the session's user. It also registers the login and resume routes: those
 * call the relay first, then pass its reply through withOptions, which adds the user's options
 * when the relay accepted the session. What update stores has passed checkedOptions, and optionsOf
 * reads it back for both the plain read and the login. One mutex covers the store's queries and
 * writes once install has set up the table.
 */
#include "tools/sampleserver/SampleChatOptions.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PersistentStore.h"
#include "tools/sampleserver/SampleChat.h"
#include "tools/sampleserver/SampleServer.h"

namespace sampleserver {

namespace {

constexpr int kOptionsFine = 0;
constexpr int kOptionsNoSession = 1006;
constexpr int kOptionsBadRequest = 1007;

SampleReply optionsAnswer(int code, platform::Json fields = platform::Json::object())
{
    fields["code"] = code;
    return SampleReply::json(fields);
}

// Only the fields the service knows, each of its own type; hours run 0 to 24, -1 for none.
std::optional<platform::Json> checkedOptions(const platform::Json& given)
{
    if (!given.is_object())
        return std::nullopt;
    // Gives none for a value that is not an integer or is out of range, so a valid 0 stays apart
    // from a refusal: displayStyle 0 or 1 passes, 2 or "1" does not.
    auto number = [&](const char* key, int lowest, int highest) -> std::optional<int> {
        const auto& value = platform::valueForKey(given, key);
        if (!value.is_number_integer())
            return std::nullopt;
        const int n = value.get<int>();
        return n >= lowest && n <= highest ? std::optional<int>(n) : std::nullopt;
    };
    const auto style = number("displayStyle", 0, 1);
    const auto status = number("noDisturbStatus", 0, 2);
    const auto start = number("noDisturbingStartH", -1, 24);
    const auto end = number("noDisturbingEndH", -1, 24);
    const auto& nickname = platform::valueForKey(given, "nickname");
    // One bad field refuses the whole object. The nickname's limit counts bytes, so three-byte
    // characters fit 85 times (255 bytes) and not 86.
    if (!style || !status || !start || !end || !nickname.is_string() || nickname.get<std::string>().size() > 256)
        return std::nullopt;
    // Built afresh from the five checked fields, so other keys the client sent are not stored.
    return platform::Json{{"displayStyle", *style},
                          {"nickname", nickname},
                          {"noDisturbStatus", *status},
                          {"noDisturbingStartH", *start},
                          {"noDisturbingEndH", *end}};
}

} // namespace

// The options live in memory when the folder is empty or cannot be made, or when the database does
// not open; they then last no longer than the process.
std::shared_ptr<SampleChatOptions> SampleChatOptions::install(SampleServer& server, std::shared_ptr<SampleChat> relay,
                                                              const std::string& folder)
{
    std::shared_ptr<platform::PersistentStore> store;
    platform::PersistentStoreError error;
    if (!folder.empty() && platform::FileManager::createDirectory(folder))
        store = platform::PersistentStore::openSQLite(folder + "/chat-options.sqlite", error);
    // Creating the table doubles as the test of the opened file: a store that refuses it is given
    // up for the one in memory.
    if (!store || !store->execute("CREATE TABLE IF NOT EXISTS push_options (user TEXT PRIMARY KEY, options TEXT NOT NULL)")) {
        store = platform::PersistentStore::openInMemory();
        store->execute("CREATE TABLE IF NOT EXISTS push_options (user TEXT PRIMARY KEY, options TEXT NOT NULL)");
    }
    auto options = std::make_shared<SampleChatOptions>(std::move(relay), std::move(store));
    server.setRoute("POST", "/chat/pushoptions", [options](const SampleRequest& request) { return options->options(request); });
    server.setRoute("POST", "/chat/pushoptions/update", [options](const SampleRequest& request) { return options->update(request); });
    // The login request carries no session token yet, so it is read from the relay's reply. An
    // unreadable reply gives "", which withOptions passes through unchanged.
    server.setRoute("POST", "/chat/login", [options, relay = options->relay_](const SampleRequest& request) {
        SampleReply reply = relay->login(request);
        const auto answer = platform::parseJson(reply.body);
        return options->withOptions(std::move(reply), answer ? platform::stringValue(platform::valueForKey(*answer, "token")) : "");
    });
    server.setRoute("POST", "/chat/resume", [options, relay = options->relay_](const SampleRequest& request) {
        return options->withOptions(relay->resume(request), request.value("token"));
    });
    return options;
}

SampleChatOptions::SampleChatOptions(std::shared_ptr<SampleChat> relay, std::shared_ptr<platform::PersistentStore> store)
    : relay_(std::move(relay)), store_(std::move(store))
{
}

// Takes the mutex itself, and that mutex is not recursive, so a caller must not hold it.
platform::Json SampleChatOptions::optionsOf(const std::string& user)
{
    std::lock_guard lock(mutex_);
    const auto rows = store_->query("SELECT options FROM push_options WHERE user = ?", platform::Json::array({user}));
    if (rows && !rows->empty()) {
        // A row that does not parse to an object counts as no row, and the defaults below answer.
        if (auto parsed = platform::parseJson(platform::stringValue(platform::valueForKey((*rows)[0], "options"))); parsed && parsed->is_object())
            return *parsed;
    }
    return platform::Json{{"displayStyle", 0}, {"nickname", ""}, {"noDisturbStatus", 2}, {"noDisturbingStartH", -1}, {"noDisturbingEndH", -1}};
}

SampleReply SampleChatOptions::options(const SampleRequest& request)
{
    const auto user = relay_->sessionUser(request.value("token"));
    if (!user)
        return optionsAnswer(kOptionsNoSession);
    return optionsAnswer(kOptionsFine, {{"options", optionsOf(*user)}});
}

// The reply comes back as it was when its body is no object, its code is not 0 or the token has no
// session. Otherwise a new reply is built from the extended body and the old status.
SampleReply SampleChatOptions::withOptions(SampleReply reply, const std::string& token)
{
    auto answer = platform::parseJson(reply.body);
    const auto user = token.empty() ? std::nullopt : relay_->sessionUser(token);
    if (!answer || !answer->is_object() || platform::intValue(platform::valueForKey(*answer, "code")) != kOptionsFine || !user)
        return reply;
    (*answer)["pushOptions"] = optionsOf(*user);
    return SampleReply::json(*answer, reply.status);
}

SampleReply SampleChatOptions::update(const SampleRequest& request)
{
    const auto user = relay_->sessionUser(request.value("token"));
    if (!user)
        return optionsAnswer(kOptionsNoSession);
    const auto parsed = platform::parseJson(request.value("options"));
    const auto options = parsed ? checkedOptions(*parsed) : std::nullopt;
    if (!options)
        return optionsAnswer(kOptionsBadRequest, {{"message", "push options are not readable"}});
    std::lock_guard lock(mutex_);
    // The user is the primary key, so a second save replaces the first row whole; nothing is
    // merged.
    store_->execute("INSERT OR REPLACE INTO push_options (user, options) VALUES (?, ?)",
                    platform::Json::array({*user, platform::toJsonString(*options)}));
    return optionsAnswer(kOptionsFine);
}

} // namespace sampleserver
