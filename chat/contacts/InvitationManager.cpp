/*
 * Keeps each account's applications as one JSON text and changes them by reading the whole list,
 * editing it and writing it all back. storedList tells a missing value from an unreadable one, and
 * the two methods that write stop at an unreadable one.
 */
#include "chat/contacts/InvitationManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace {

bool sameApplication(const ApplyEntity& stored, const ApplyEntity& wanted)
{
    // All four fields must match; whatever else a record carries is not compared.
    return stored.applicantUsername == wanted.applicantUsername && stored.style == wanted.style &&
           stored.groupId == wanted.groupId && stored.receiverUsername == wanted.receiverUsername;
}

} // namespace

InvitationManager& InvitationManager::sharedInstance()
{
    static InvitationManager manager;
    return manager;
}

std::optional<std::vector<std::shared_ptr<ApplyEntity>>> InvitationManager::storedList(const std::string& loginUser)
{
    std::vector<std::shared_ptr<ApplyEntity>> list;
    const auto value = platform::UserDefaults::standardUserDefaults().objectForKey(loginUser);
    // Nothing stored yet is an ordinary empty list, so a first application can be added.
    if (!value || value->is_null())
        return list;
    // A value of another type than string takes the same path as text that does not parse, and
    // yields no list.
    const auto archive = value->is_string() ? platform::parseJson(value->get<std::string>()) : std::nullopt;
    if (!archive || !archive->is_array())
        return std::nullopt;
    for (const auto& element : *archive) {
        auto entity = ApplyEntity::initWithCoder(element);
        // One bad element rejects the whole list. Skipping it would let the next store write the
        // list back without it.
        if (!entity)
            return std::nullopt;
        list.push_back(std::move(entity));
    }
    return list;
}

void InvitationManager::store(const std::vector<std::shared_ptr<ApplyEntity>>& list, const std::string& loginUser)
{
    platform::Json archive = platform::Json::array();
    for (const auto& entity : list)
        archive.push_back(entity->encodeWithCoder());
    platform::UserDefaults::standardUserDefaults().setString(loginUser, platform::toJsonString(archive));
}

void InvitationManager::addInvitationLoginUser(const ApplyEntity& entity, const std::string& loginUser)
{
    auto list = storedList(loginUser);
    if (!list) {
        platform::log("applications of " + loginUser + " do not read; kept as they are, the new one is not added");
        return;
    }
    // The list gets its own copy, so the caller's record is not tied to it.
    list->push_back(std::make_shared<ApplyEntity>(entity));
    store(*list, loginUser);
}

void InvitationManager::removeInvitationLoginUser(const ApplyEntity& entity, const std::string& loginUser)
{
    auto list = storedList(loginUser);
    if (!list) {
        platform::log("applications of " + loginUser + " do not read; kept as they are");
        return;
    }
    // The search runs from the front and stops at the first match: of A, B, A, removing A leaves
    // B, A.
    const auto found = std::find_if(list->begin(), list->end(), [&](const auto& stored) { return sameApplication(*stored, entity); });
    if (found != list->end())
        list->erase(found);
    store(*list, loginUser);
}

std::vector<std::shared_ptr<ApplyEntity>> InvitationManager::applyEmtitiesWithloginUser(const std::string& loginUser)
{
    // Readers cannot tell an unreadable value from an empty list here.
    return storedList(loginUser).value_or(std::vector<std::shared_ptr<ApplyEntity>>{});
}
