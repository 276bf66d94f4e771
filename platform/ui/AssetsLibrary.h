#pragma once

#include "platform/ui/Album.h"
#include "platform/ui/AuthorizationStatus.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class AssetsGroup;

// Why the album could not be read: the user (-3311) or a policy (-3310) denies access.
struct AssetsLibraryError {
    int code = 0;
    std::string description;
};

// The album (Album.h) read as the platform's assets library does it. Enumerating groups is
// asynchronous: each group of the types asked for comes in its own turn of the main loop, then
// a last call with no group; or, when the album may not be read, the failure block alone. An
// undetermined permission is asked first, and the user allows it.
class AssetsLibrary : public std::enable_shared_from_this<AssetsLibrary> {
public:
    static AuthorizationStatus authorizationStatus();

    // stop = true delivers no further group (and no last call).
    using GroupsBlock = std::function<void(std::shared_ptr<AssetsGroup> group, bool& stop)>;
    using FailureBlock = std::function<void(const AssetsLibraryError& error)>;
    void enumerateGroupsWithTypesUsingBlockFailureBlock(unsigned types, GroupsBlock block, FailureBlock failure);
};

} // namespace platform
