/*
 * Holds one process-wide album and one permission answer. The first call of groups() reads the
 * sample manifest into the shared list, unless setGroups() has already filled it; assets()
 * flattens that list and assetNamed() searches the result. The permission is only stored and
 * reported here: reading the groups does not consult it.
 */
#include "platform/ui/Album.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/AlbumAsset.h"

#include <optional>
#include <set>

namespace platform {

namespace {

struct TypeName {
    const char* name;
    AssetsGroupType type;
};

constexpr TypeName kTypeNames[] = {
    {"Library", AssetsGroupLibrary},         {"Album", AssetsGroupAlbum},
    {"Event", AssetsGroupEvent},             {"Faces", AssetsGroupFaces},
    {"SavedPhotos", AssetsGroupSavedPhotos}, {"PhotoStream", AssetsGroupPhotoStream},
};

// Unset means not loaded yet, which differs from a loaded album with no groups: a failed manifest
// read stores an empty list, so it is not tried again until reset().
std::optional<std::vector<Album::Group>> album;
AuthorizationStatus status = AuthorizationStatus::Authorized;

// The sample album: {"groups": [{"name": ..., "type": "SavedPhotos", "files": [...]}, ...]}.
std::vector<Album::Group> readSampleAlbum()
{
    const std::string folder = Paths::sampleMedia();
    const std::string manifest = FileManager::stringByAppendingPathComponent(folder, "album.json");
    const auto text = FileManager::readFile(manifest);
    const auto json = text ? parseJson(*text) : std::nullopt;
    if (!json || !json->is_object()) {
        log("album: no sample album at " + manifest);
        return {};
    }
    std::vector<Album::Group> groups;
    for (const auto& entry : valueForKey(*json, "groups")) {
        Album::Group group;
        group.name = stringValue(valueForKey(entry, "name"));
        const std::string type = stringValue(valueForKey(entry, "type"));
        // A type that matches no name leaves the group at its default, AssetsGroupAlbum.
        for (const auto& known : kTypeNames) {
            if (type == known.name)
                group.type = known.type;
        }
        for (const auto& file : valueForKey(entry, "files"))
            group.paths.push_back(FileManager::stringByAppendingPathComponent(folder, stringValue(file)));
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace

const std::vector<Album::Group>& Album::groups()
{
    if (!album)
        album = readSampleAlbum();
    // Elements reached through this reference do not survive setGroups() or reset().
    return *album;
}

std::vector<std::shared_ptr<AlbumAsset>> Album::assets()
{
    std::vector<std::shared_ptr<AlbumAsset>> all;
    std::set<std::string> seen;
    for (const auto& group : groups()) {
        for (const auto& path : group.paths) {
            // insert() tells whether the path is new, so a file listed in two groups keeps its
            // place from the first. Paths are compared as text.
            if (seen.insert(path).second)
                all.push_back(std::make_shared<AlbumAsset>(path));
        }
    }
    return all;
}

std::shared_ptr<AlbumAsset> Album::assetNamed(const std::string& name)
{
    // The first match in album order wins: "beach" finds beach.jpg before a later beach.mp4.
    for (auto& asset : assets()) {
        const std::string file = asset->defaultRepresentation().filename();
        if (file == name || FileManager::stringByDeletingPathExtension(file) == name)
            return asset;
    }
    return nullptr;
}

AuthorizationStatus Album::authorizationStatus()
{
    return status;
}

void Album::Testing::setGroups(std::vector<Group> groups)
{
    album = std::move(groups);
}

void Album::setAuthorizationStatus(AuthorizationStatus newStatus)
{
    status = newStatus;
}

void Album::Testing::reset()
{
    album.reset();
    status = AuthorizationStatus::Authorized;
}

} // namespace platform
