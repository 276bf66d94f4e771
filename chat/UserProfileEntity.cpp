/*
 * Copies the values a profile needs out of a backend record into an entity of its own, cutting the
 * nickname to the limit on the way.
 */
#include "chat/UserProfileEntity.h"

#include "platform/services/BackendObject.h"
#include "platform/ui/ComposedCharacters.h"

std::shared_ptr<UserProfileEntity> UserProfileEntity::initWithProfileObject(const platform::BackendObject& object)
{
    auto entity = std::make_shared<UserProfileEntity>();
    entity->username = platform::stringValue(object.objectForKey("username"));
    entity->nickname = platform::composed::prefix(platform::stringValue(object.objectForKey("nickname")), kMostNicknameUnits);
    entity->imageUrl = object.fileUrl("avatar");
    return entity;
}
