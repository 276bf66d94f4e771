#pragma once

#include "platform/services/BackendACL.h"
#include "platform/services/BackendError.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UserProfileEntity;

namespace platform {
class BackendObject;
class Image;
} // namespace platform

// The chat profiles ("chatuser" records of the backend store: a nickname and an avatar per chat
// user name): cached in memory by user name, copied into the backend's local datastore under a
// pin named after the logged-in chat user, with the id of the user's own record remembered in
// the user defaults ("chatuser" + user name). Started and cleared with the chat login state.
// Main thread.
class UserProfileManager {
public:
    using Completion = std::function<void(bool succeeded, const std::optional<platform::BackendError>& error)>;
    using RecordCompletion =
        std::function<void(const std::shared_ptr<platform::BackendObject>& record, const std::optional<platform::BackendError>& error)>;

    static UserProfileManager& sharedInstance();

    void initProfileStore();
    void clearProfileStore();
    // Empties the cache, then fills it from the records pinned under the logged-in chat user.
    void initData();

    std::shared_ptr<UserProfileEntity> getUserProfileByUsername(const std::string& username) const;
    std::shared_ptr<UserProfileEntity> getCurUserProfile() const;
    // The cached nickname, else the user name itself.
    std::string getNickNameWithUsername(const std::string& username) const;

    // The avatar: scaled and cropped to 120 x 120, JPEG at quality 0.5, file "image.png".
    void uploadUserHeadImageProfileInBackground(const platform::Image& image, Completion completion);
    void updateUserProfileInBackground(const platform::Json& fields, Completion completion);
    void loadUserProfileInBackgroundWithBuddy(const std::vector<std::string>& buddies, bool saveToLocal, Completion completion);
    void loadUserProfileInBackground(const std::vector<std::string>& usernames, bool saveToLocal, Completion completion);
    void saveProfileInDisk(const std::shared_ptr<platform::BackendObject>& record);
    void saveProfileInMemory(const platform::BackendObject& record);
    void queryProfileObjectWithCompletion(RecordCompletion completion);

    const std::optional<std::string>& objectId() const { return objectId_; }
    const platform::BackendACL& defaultACL() const { return defaultACL_; }
    // The user name of the last initProfileStore; empty when cleared.
    const std::string& currentUsername() const { return username_; }
    bool isStarted() const { return started_; }

private:
    UserProfileManager();
    // The record to write: the known own record, else the one the query finds or prepares.
    void withOwnRecord(std::function<void(const std::shared_ptr<platform::BackendObject>&, const std::optional<platform::BackendError>&)> use);
    void saveOwnRecord(const std::shared_ptr<platform::BackendObject>& record, Completion completion);

    std::map<std::string, std::shared_ptr<UserProfileEntity>> users_;
    std::optional<std::string> objectId_;
    std::string username_;
    bool started_ = false;
    platform::BackendACL defaultACL_;
};
