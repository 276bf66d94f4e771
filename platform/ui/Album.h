#pragma once

#include "platform/ui/AuthorizationStatus.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class AlbumAsset;

// The kinds of album groups, as a mask for enumerating several at once.
enum AssetsGroupType : unsigned {
    AssetsGroupLibrary = 1,
    AssetsGroupAlbum = 2,
    AssetsGroupEvent = 4,
    AssetsGroupFaces = 8,
    AssetsGroupSavedPhotos = 16,
    AssetsGroupPhotoStream = 32,
    AssetsGroupAll = 0xFFFFFFFF,
};

// The device's photo album, behind the assets library and the image picker's photo library:
// groups of picture and movie files, a file possibly in several groups. By default it is the
// sample album the build makes (album.json in Paths::sampleMedia(), naming each group's files
// in that folder); tests put their own. The user's answer to "may this app read the album" is
// here too, allowed unless a test says otherwise.
class Album {
public:
    struct Group {
        std::string name;
        AssetsGroupType type = AssetsGroupAlbum;
        std::vector<std::string> paths; // picture (.jpg, .png) or movie (.mp4, .mov) files, in order
    };

    static const std::vector<Group>& groups();
    // Every file of the album once, in the order the groups list them.
    static std::vector<std::shared_ptr<AlbumAsset>> assets();
    // The asset whose file is named so, with or without its extension; null when none is.
    static std::shared_ptr<AlbumAsset> assetNamed(const std::string& name);

    static AuthorizationStatus authorizationStatus();
    // The user's answer, at the permission prompt or later in the privacy settings; tests set it.
    static void setAuthorizationStatus(AuthorizationStatus status);

    class Testing {
    public:
        static void setGroups(std::vector<Group> groups);
        // The sample album again, allowed.
        static void reset();
    };
};

} // namespace platform
