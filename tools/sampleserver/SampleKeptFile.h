#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>

namespace sampleserver {

// What the sample server keeps across its restarts (sessions, the store's sales): one JSON file
// each, private to the user.

// The JSON the file holds; none when there is no such file or it holds no JSON.
std::optional<platform::Json> readKeptJson(const std::string& path);
// Writes the JSON to the file, making its folder first; a failure is logged, naming what was kept.
void writeKeptJson(const std::string& path, const platform::Json& kept, const std::string& what);

} // namespace sampleserver
