#pragma once

#include <string>
#include <string_view>

namespace platform {

// Build settings and service keys. Keys and secrets never live in code: each is read from the
// environment (QX_<KEY>, upper-cased, e.g. "server_url" -> QX_SERVER_URL), else from a JSON
// settings file (QX_SETTINGS, else <home>/settings.json), else the caller's default.
// Values are never logged.
class Settings {
public:
    static std::string get(std::string_view key, std::string_view defaultValue = {});
    // A limit or a deadline: the value when it reads as a number above 0, else the default.
    static double positiveNumber(std::string_view key, double defaultValue);
    // Tests: a value that wins over the environment and the file.
    static void set(std::string_view key, std::string_view value);
    // Tests: forgets the overrides and the file read so far.
    static void resetForTesting();

    static std::string settingsFilePath();
};

} // namespace platform
