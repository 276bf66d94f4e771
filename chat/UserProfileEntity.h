#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace platform {
class BackendObject;
}

// The cached form of one chat profile record.
class UserProfileEntity {
public:
    // Others see a profile's nickname wherever they meet its user: at most this many UTF-16
    // units of it, whole characters, however long the record's is.
    static constexpr size_t kMostNicknameUnits = 32;

    // username and nickname from the record; imageUrl the avatar file's URL, empty without one.
    static std::shared_ptr<UserProfileEntity> initWithProfileObject(const platform::BackendObject& object);

    std::string objectId; // never filled
    std::string username;
    std::string nickname;
    std::string imageUrl;
};
