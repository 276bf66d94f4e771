#pragma once

#include <memory>
#include <string>

namespace platform {
class BackendObject;
}

// The cached form of one chat profile record.
class UserProfileEntity {
public:
    // username and nickname from the record; imageUrl the avatar file's URL, empty without one.
    static std::shared_ptr<UserProfileEntity> initWithProfileObject(const platform::BackendObject& object);

    std::string objectId; // never filled
    std::string username;
    std::string nickname;
    std::string imageUrl;
};
