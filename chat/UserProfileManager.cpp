/*
 * Keeps the chat profiles in a memory cache and moves them between it, the local datastore and the
 * backend. Lookups by name read only the cache; the load methods query the backend and file the
 * results through saveProfileInDisk or saveProfileInMemory. Changes to the user's own profile pass
 * through withOwnRecord, which supplies the record, and then saveOwnRecord. initProfileStore must
 * run after the chat login, because the remembered record id and the pinned records are both found
 * by the logged-in name.
 */
#include "chat/UserProfileManager.h"

#include "chat/UIImageUIImageExt.h"
#include "chat/UserProfileEntity.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/BackendObject.h"
#include "platform/services/BackendStore.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace {

constexpr const char* kClassName = "chatuser";

std::string chatUsername()
{
    return platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username"));
}

std::string ownRecordKey(const std::string& username) { return std::string(kClassName) + username; }

} // namespace

UserProfileManager& UserProfileManager::sharedInstance()
{
    // Made once, also when first asked from two threads at a time.
    static UserProfileManager manager;
    return manager;
}

UserProfileManager::UserProfileManager()
{
    // Public read access lets other users fetch the nickname and avatar; the query for the own
    // record puts this ACL on the record it finds.
    defaultACL_.setPublicReadAccess(true);
}

void UserProfileManager::initProfileStore()
{
    const std::string username = chatUsername();
    const std::string stored = platform::UserDefaults::standardUserDefaults().stringForKey(ownRecordKey(username));
    // No stored id becomes nullopt, which makes withOwnRecord query the backend instead of
    // building a reference from an empty id.
    objectId_ = stored.empty() ? std::nullopt : std::optional<std::string>(stored);
    username_ = username;
    started_ = true;
    initData();
}

void UserProfileManager::clearProfileStore()
{
    objectId_.reset();
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // Uses the name kept by initProfileStore, not the chat client's current one, which may have
    // changed by now; it must therefore be read before username_ is cleared.
    defaults.removeObjectForKey(ownRecordKey(username_));
    username_.clear();
    started_ = false;
    users_.clear();
}

void UserProfileManager::initData()
{
    // Cleared before the search starts, so profiles of an earlier user are gone at once; if the
    // search fails, the cache simply stays empty.
    users_.clear();
    platform::BackendStore::shared().findObjectsInLocalDatastoreInBackground(
        kClassName, chatUsername(), [this](const auto& records, const auto& error) {
            if (error)
                return;
            for (const auto& record : records) {
                if (!platform::stringValue(record->objectForKey("username")).empty())
                    saveProfileInMemory(*record);
            }
        });
}

std::shared_ptr<UserProfileEntity> UserProfileManager::getUserProfileByUsername(const std::string& username) const
{
    const auto found = users_.find(username);
    return found == users_.end() ? nullptr : found->second;
}

std::shared_ptr<UserProfileEntity> UserProfileManager::getCurUserProfile() const { return getUserProfileByUsername(chatUsername()); }

std::string UserProfileManager::getNickNameWithUsername(const std::string& username) const
{
    const auto entity = getUserProfileByUsername(username);
    // A cached profile with an empty nickname falls back to the user name just like a missing one.
    return entity && !entity->nickname.empty() ? entity->nickname : username;
}

void UserProfileManager::queryProfileObjectWithCompletion(RecordCompletion completion)
{
    // Taken once, so that the query, the key of the stored id and a newly prepared record all use
    // the same name, even if the login changes before the answer comes.
    const std::string username = chatUsername();
    platform::BackendStore::shared().findObjectsInBackground(
        kClassName, "username", {username}, [this, username, completion](const auto& records, const auto& error) {
            if (error) {
                if (completion)
                    completion(nullptr, error);
                return;
            }
            if (!records.empty()) {
                // If several records carry the name, the first one returned is used.
                auto record = records.front();
                record->setACL(defaultACL_);
                objectId_ = record->objectId();
                auto& defaults = platform::UserDefaults::standardUserDefaults();
                defaults.setString(ownRecordKey(username), record->objectId());
                defaults.synchronize();
                if (completion)
                    completion(record, std::nullopt);
                return;
            }
            // Nothing found is not an error: the caller gets a fresh record that is not saved yet.
            // objectId_ stays empty, so the next withOwnRecord queries again.
            auto record = platform::BackendObject::objectWithClassName(kClassName);
            record->setObject("username", username);
            if (completion)
                completion(record, std::nullopt);
        });
}

void UserProfileManager::withOwnRecord(
    std::function<void(const std::shared_ptr<platform::BackendObject>&, const std::optional<platform::BackendError>&)> use)
{
    if (objectId_) {
        // With a known id no query is needed: the record is only a reference by id, and use runs
        // before this call returns. On the other path it runs when the query answers.
        use(platform::BackendObject::objectWithoutDataWithClassNameObjectId(kClassName, *objectId_), std::nullopt);
        return;
    }
    queryProfileObjectWithCompletion([use](const auto& record, const auto& error) {
        // Callers treat a null record as failure and pass the error on, so a null record without
        // an error gets ObjectNotFound here.
        use(record, record ? error : error.value_or(platform::BackendError{platform::BackendError::ObjectNotFound, "no record"}));
    });
}

void UserProfileManager::saveOwnRecord(const std::shared_ptr<platform::BackendObject>& record, Completion completion)
{
    platform::BackendStore::shared().saveInBackground(record, [this, record, completion](bool succeeded, const auto& error) {
        if (!completion)
            return;
        // Stored before the completion is called, so the completion already sees what this put
        // into the cache.
        if (succeeded)
            saveProfileInDisk(record);
        completion(succeeded, error);
    });
}

void UserProfileManager::uploadUserHeadImageProfileInBackground(const platform::Image& image, Completion completion)
{
    auto scaled = UIImageUIImageExt::imageByScalingAndCroppingForSize(image, platform::Size(120, 120));
    // Encoded before the record is looked up: the callback below may run after this method has
    // returned, when the image reference may no longer be valid, so it captures the bytes.
    const std::string jpeg = scaled ? scaled->jpegData(0.5) : std::string();
    withOwnRecord([this, jpeg, completion](const auto& record, const auto& error) {
        if (!record) {
            if (completion)
                completion(false, error);
            return;
        }
        record->setFile("avatar", "image.png", jpeg);
        saveOwnRecord(record, completion);
    });
}

void UserProfileManager::updateUserProfileInBackground(const platform::Json& fields, Completion completion)
{
    withOwnRecord([this, fields, completion](const auto& record, const auto& error) {
        if (!record) {
            if (completion)
                completion(false, error);
            return;
        }
        // Iterating needs a JSON object; with anything else no field is set, but the record is
        // still saved.
        if (fields.is_object()) {
            for (const auto& [key, value] : fields.items())
                record->setObject(key, value);
        }
        saveOwnRecord(record, completion);
    });
}

void UserProfileManager::loadUserProfileInBackgroundWithBuddy(const std::vector<std::string>& buddies, bool saveToLocal,
                                                              Completion completion)
{
    // Asks only for names not cached: with "anna" cached, the list "anna", "", "ben" leaves just
    // "ben". A cached profile is therefore not refreshed here; loadUserProfileInBackground queries
    // regardless.
    std::vector<std::string> missing;
    for (const auto& buddy : buddies) {
        if (!buddy.empty() && !getUserProfileByUsername(buddy))
            missing.push_back(buddy);
    }
    // With nothing to fetch, the completion reports success before this method returns, so callers
    // must be ready for that.
    if (missing.empty()) {
        if (completion)
            completion(true, std::nullopt);
        return;
    }
    loadUserProfileInBackground(missing, saveToLocal, std::move(completion));
}

void UserProfileManager::loadUserProfileInBackground(const std::vector<std::string>& usernames, bool saveToLocal, Completion completion)
{
    platform::BackendStore::shared().findObjectsInBackground(
        kClassName, "username", usernames, [this, saveToLocal, completion](const auto& records, const auto& error) {
            // A failed query leaves the cache as it was.
            if (error) {
                if (completion)
                    completion(false, error);
                return;
            }
            for (const auto& record : records) {
                if (saveToLocal)
                    saveProfileInDisk(record);
                else
                    saveProfileInMemory(*record);
            }
            // Success means that the query worked; names without a record are not reported.
            if (completion)
                completion(true, std::nullopt);
        });
}

void UserProfileManager::saveProfileInDisk(const std::shared_ptr<platform::BackendObject>& record)
{
    if (!record)
        return;
    // The pin carries the logged-in user's name, the same one initData searches by, so these
    // records are found again at the next start.
    platform::BackendStore::shared().pinAll({record}, chatUsername());
    saveProfileInMemory(*record);
}

void UserProfileManager::saveProfileInMemory(const platform::BackendObject& record)
{
    auto entity = UserProfileEntity::initWithProfileObject(record);
    // The name is the cache key, so a record without one cannot be kept.
    if (entity->username.empty())
        return;
    // A newer record replaces the entity instead of changing it; whoever still holds the former
    // one keeps the old values.
    users_[entity->username] = entity;
}
