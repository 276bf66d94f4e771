/*
 * Looks a setting up in order: test override, environment variable, settings file, the caller's
 * default. The file is parsed on the first lookup that gets that far and kept until its path
 * changes or resetForTesting() runs. One mutex guards the overrides and the file's values.
 */
#include "platform/foundation/Settings.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

namespace platform {

namespace {

std::mutex settingsMutex;
std::map<std::string, std::string, std::less<>> overrides;
// The file last read, and its values; read again when the path changes (a test's new home).
std::string loadedPath;
bool loaded = false;
Json fileValues = Json::object();

std::string environmentName(std::string_view key)
{
    std::string name = "QX_";
    for (char c : key) {
        // Only ASCII letters and digits survive: "api.key-2" becomes QX_API_KEY_2. Keys that
        // differ just in case or punctuation share one variable.
        if (c >= 'a' && c <= 'z')
            name += static_cast<char>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            name += c;
        else
            name += '_';
    }
    return name;
}

// The caller holds settingsMutex.
void loadFileLocked(const std::string& path)
{
    if (loaded && loadedPath == path)
        return;
    // Noted before the read, so a missing or malformed file counts as loaded and empty, and is
    // neither read nor logged again on each lookup.
    loaded = true;
    loadedPath = path;
    fileValues = Json::object();
    const auto bytes = FileManager::readFile(path);
    if (!bytes)
        return;
    const auto parsed = parseJson(*bytes);
    if (!parsed || !parsed->is_object()) {
        log("settings file unreadable, using defaults: " + path);
        return;
    }
    fileValues = *parsed;
}

} // namespace

std::string Settings::settingsFilePath()
{
    const char* fromEnvironment = std::getenv("QX_SETTINGS");
    if (fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return FileManager::stringByAppendingPathComponent(Paths::home(), "settings.json");
}

std::string Settings::get(std::string_view key, std::string_view defaultValue)
{
    {
        std::lock_guard lock(settingsMutex);
        if (auto it = overrides.find(key); it != overrides.end())
            return it->second;
    }
    // A variable that is set but empty still wins over the file and gives an empty value.
    if (const char* value = std::getenv(environmentName(key).c_str()))
        return value;
    const std::string path = settingsFilePath();
    std::lock_guard lock(settingsMutex);
    loadFileLocked(path);
    const Json& value = valueForKey(fileValues, key);
    if (value.is_null())
        return std::string(defaultValue);
    return stringValue(value);
}

double Settings::positiveNumber(std::string_view key, double defaultValue)
{
    const std::string text = get(key);
    const double value = doubleValue(std::string_view(text));
    // 0, -3, NaN and infinity all give the default.
    return value > 0 && std::isfinite(value) ? value : defaultValue;
}

void Settings::set(std::string_view key, std::string_view value)
{
    std::lock_guard lock(settingsMutex);
    overrides.insert_or_assign(std::string(key), std::string(value));
}

void Settings::resetForTesting()
{
    std::lock_guard lock(settingsMutex);
    overrides.clear();
    // Makes the next lookup that needs the file read it again, even at the same path.
    loaded = false;
    loadedPath.clear();
    fileValues = Json::object();
}

} // namespace platform
