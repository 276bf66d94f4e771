/*
 * Small JSON files are read and written whole, and failure never stops the caller: reading gives
 * none, writing logs a line.
 */
#include "tools/sampleserver/SampleKeptFile.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace sampleserver {

std::optional<platform::Json> readKeptJson(const std::string& path)
{
    const auto text = platform::FileManager::readFile(path);
    return text ? platform::parseJson(*text) : std::nullopt;
}

void writeKeptJson(const std::string& path, const platform::Json& kept, const std::string& what)
{
    // Made first because the file cannot be written into a folder that does not exist.
    platform::FileManager::createDirectory(platform::FileManager::stringByDeletingLastPathComponent(path));
    if (!platform::FileManager::writeFile(path, platform::toJsonString(kept)))
        platform::log("sampleserver: cannot keep " + what + " in " + path);
}

} // namespace sampleserver
