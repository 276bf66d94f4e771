#pragma once

#include "platform/foundation/Json.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The app's small persistent settings: property-list values (text, bool, integer, real,
// dictionary, array) held as JSON. They are read from Paths::preferencesFile() on first use and
// written back, whole, by synchronize(); the file is private to the user (0600). A file that
// does not read as a dictionary is set aside as "<file>.damaged-<yyyyMMdd-HHmmss>", as a damaged
// store is, and the defaults start empty.
class UserDefaults {
public:
    static UserDefaults& standardUserDefaults();

    // Nothing when the key was never set: "missing" and "" are different answers.
    std::optional<Json> objectForKey(std::string_view key);
    // Texts as they are, numbers and booleans as "%@" prints them; otherwise "".
    std::string stringForKey(std::string_view key);
    // Booleans, numbers (non-zero) and texts as the platform reads them ("YES", "true", "1");
    // missing is false.
    bool boolForKey(std::string_view key);
    // Numbers and numeric texts (leading digits); missing is 0.
    long long integerForKey(std::string_view key);
    double doubleForKey(std::string_view key);
    // The dictionary, or a null value when missing or not a dictionary.
    Json dictionaryForKey(std::string_view key);
    // The array, or a null value when missing or not an array.
    Json arrayForKey(std::string_view key);

    // Setting null removes the key, as storing nil does: null is not a property-list value.
    void setObject(std::string_view key, Json value);
    void setString(std::string_view key, std::string_view value);
    void setBool(std::string_view key, bool value);
    void setInteger(std::string_view key, long long value);
    void removeObjectForKey(std::string_view key);

    // Writes every value to the preferences file at once. False when it could not be written.
    bool synchronize();
    // Tests: forgets what is in memory, so the next use reads the (new) home's file.
    void resetForTesting();

private:
    UserDefaults() = default;
    // Reads the file on first use; the caller holds mutex_.
    Json& valuesLocked();

    std::mutex mutex_;
    bool loaded_ = false;
    Json values_ = Json::object();
};

} // namespace platform
