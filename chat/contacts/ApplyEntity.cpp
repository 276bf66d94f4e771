/*
 * Turns an ApplyEntity into a tagged JSON object and back. Both directions must use the same keys:
 * one renamed on a single side would silently lose its field, and one renamed on both would no
 * longer be found in archives already written.
 */
#include "chat/contacts/ApplyEntity.h"

namespace {

constexpr const char* kClassName = "ApplyEntity";

void encodeText(platform::Json& archive, const char* key, const std::optional<std::string>& value)
{
    // An unset value writes no key while an empty string is written, so decoding can tell the two
    // apart.
    if (value)
        archive[key] = *value;
}

std::optional<std::string> decodeText(const platform::Json& archive, const char* key)
{
    const platform::Json& value = platform::valueForKey(archive, key);
    // A value of another type reads as unset and does not fail the whole entity.
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

} // namespace

platform::Json ApplyEntity::encodeWithCoder() const
{
    platform::Json archive{{"class", kClassName}};
    encodeText(archive, "applicantUsername", applicantUsername);
    encodeText(archive, "applicantNick", applicantNick);
    encodeText(archive, "reason", reason);
    encodeText(archive, "receiverUsername", receiverUsername);
    encodeText(archive, "receiverNick", receiverNick);
    if (style)
        archive["style"] = *style;
    encodeText(archive, "groupId", groupId);
    encodeText(archive, "groupSubject", groupSubject);
    return archive;
}

std::shared_ptr<ApplyEntity> ApplyEntity::initWithCoder(const platform::Json& archived)
{
    // The tag alone decides acceptance; an object carrying it yields an entity even when no other
    // key is usable.
    if (!archived.is_object() || platform::valueForKey(archived, "class") != kClassName)
        return nullptr;
    auto entity = std::make_shared<ApplyEntity>();
    entity->applicantUsername = decodeText(archived, "applicantUsername");
    entity->applicantNick = decodeText(archived, "applicantNick");
    entity->reason = decodeText(archived, "reason");
    entity->receiverUsername = decodeText(archived, "receiverUsername");
    entity->receiverNick = decodeText(archived, "receiverNick");
    // A style that is not numeric stays unset.
    if (const platform::Json& style = platform::valueForKey(archived, "style"); platform::isNumeric(style))
        entity->style = platform::longLongValue(style);
    entity->groupId = decodeText(archived, "groupId");
    entity->groupSubject = decodeText(archived, "groupSubject");
    return entity;
}
