#include "chat/UserProfileEntity.h"

#include "platform/services/BackendObject.h"

std::shared_ptr<UserProfileEntity> UserProfileEntity::initWithProfileObject(const platform::BackendObject& object)
{
    auto entity = std::make_shared<UserProfileEntity>();
    entity->username = platform::stringValue(object.objectForKey("username"));
    entity->nickname = platform::stringValue(object.objectForKey("nickname"));
    entity->imageUrl = object.fileUrl("avatar");
    return entity;
}
