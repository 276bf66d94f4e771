/*
 * Keeps one in-memory JSON object of settings behind a mutex, filled from disk by whichever call
 * comes first. Typed getters convert a copy fetched through objectForKey, and typed setters funnel
 * into setObject. Changes stay in memory until synchronize writes the whole object, so a value set
 * without a later synchronize is gone at the next launch.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PersistentStore.h"

namespace platform {

UserDefaults& UserDefaults::standardUserDefaults()
{
    static UserDefaults defaults;
    return defaults;
}

Json& UserDefaults::valuesLocked()
{
    if (loaded_)
        return values_;
    // Set before the file is read, so a missing or damaged file is tried once and later calls keep
    // the values set since then.
    loaded_ = true;
    values_ = Json::object();
    const std::string path = Paths::preferencesFile();
    if (!FileManager::fileExists(path))
        return values_;
    // A damaged file must not stop the app, nor go under the next synchronize: it is set aside
    // beside itself for someone to examine, as a damaged store is, and the app starts empty. The
    // log names the file, never its values.
    const auto bytes = FileManager::readFile(path);
    const auto parsed = bytes ? parseJson(*bytes) : std::nullopt;
    // Valid JSON is not enough: a file holding [1,2] parses but has no keys, so it is treated as
    // damaged too.
    if (!parsed || !parsed->is_object()) {
        const std::string aside = bytes ? PersistentStore::setAside(path) : std::string();
        log("user defaults unreadable, " + (aside.empty() ? std::string() : "set aside as " + aside + " and ") +
            "starting fresh: " + path);
        return values_;
    }
    values_ = *parsed;
    return values_;
}

std::optional<Json> UserDefaults::objectForKey(std::string_view key)
{
    std::lock_guard lock(mutex_);
    const Json& values = valuesLocked();
    auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    // Returns a copy made under the lock, so callers can convert it after the lock is released
    // while another thread changes the store.
    return *it;
}

std::string UserDefaults::stringForKey(std::string_view key)
{
    const auto value = objectForKey(key);
    if (!value || value->is_object() || value->is_array())
        return {};
    return stringValue(*value);
}

bool UserDefaults::boolForKey(std::string_view key)
{
    const auto value = objectForKey(key);
    return value && boolValue(*value);
}

long long UserDefaults::integerForKey(std::string_view key)
{
    const auto value = objectForKey(key);
    return value ? longLongValue(*value) : 0;
}

double UserDefaults::doubleForKey(std::string_view key)
{
    const auto value = objectForKey(key);
    return value ? doubleValue(*value) : 0;
}

Json UserDefaults::dictionaryForKey(std::string_view key)
{
    auto value = objectForKey(key);
    // The move empties only the local copy; the stored dictionary stays as it was.
    return value && value->is_object() ? std::move(*value) : Json();
}

Json UserDefaults::arrayForKey(std::string_view key)
{
    auto value = objectForKey(key);
    return value && value->is_array() ? std::move(*value) : Json();
}

void UserDefaults::setObject(std::string_view key, Json value)
{
    if (value.is_null() || value.is_discarded()) {
        // Must run before the lock below is taken: removeObjectForKey locks mutex_ itself, and a
        // std::mutex cannot be locked twice by one thread.
        removeObjectForKey(key);
        return;
    }
    std::lock_guard lock(mutex_);
    valuesLocked()[std::string(key)] = std::move(value);
}

void UserDefaults::setString(std::string_view key, std::string_view value) { setObject(key, Json(std::string(value))); }
void UserDefaults::setBool(std::string_view key, bool value) { setObject(key, Json(value)); }
void UserDefaults::setInteger(std::string_view key, long long value) { setObject(key, Json(value)); }

void UserDefaults::removeObjectForKey(std::string_view key)
{
    std::lock_guard lock(mutex_);
    Json& values = valuesLocked();
    if (auto it = values.find(key); it != values.end())
        values.erase(it);
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    // Going through valuesLocked loads the file first if nothing has yet, so an early synchronize
    // does not replace saved settings with an empty object. The lock is held through the write, so
    // two calls cannot finish in the wrong order and leave older text on disk.
    const std::string text = toJsonString(valuesLocked());
    return FileManager::writeFile(Paths::preferencesFile(), text);
}

void UserDefaults::resetForTesting()
{
    std::lock_guard lock(mutex_);
    loaded_ = false;
    values_ = Json::object();
}

} // namespace platform
