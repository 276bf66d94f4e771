/*
 * Delivers notifications to handlers synchronously and reads a truth value from a notification's
 * object. The list holds shared pointers, so post can walk a copy while handlers edit the
 * original. The removed flag, set on an entry as it leaves the list, carries the removal over to
 * copies still being walked.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

bool boolObject(const Notification& notification)
{
    const std::any& object = notification.object;
    // The pointer form of any_cast gives null on a mismatch instead of throwing. It matches the
    // exact type, with no conversion, so each number type needs its own test and an unsigned or a
    // float object ends up false.
    if (const auto* value = std::any_cast<bool>(&object))
        return *value;
    if (const auto* value = std::any_cast<int>(&object))
        return *value != 0;
    if (const auto* value = std::any_cast<long>(&object))
        return *value != 0;
    if (const auto* value = std::any_cast<long long>(&object))
        return *value != 0;
    if (const auto* value = std::any_cast<double>(&object))
        return *value != 0;
    if (const auto* value = std::any_cast<Json>(&object))
        return (value->is_boolean() || value->is_number()) && boolValue(*value);
    return false;
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: observers that outlive static destruction (the application's delegate)
    // still remove themselves from it at exit.
    static auto* center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(const void* observer, std::string name, Handler handler)
{
    // Calling an empty std::function throws, which would cut a post short.
    if (!handler)
        return;
    // Duplicates are kept: the same observer and name added twice is called twice per post.
    registrations_.push_back(std::make_shared<Registration>(Registration{observer, std::move(name), std::move(handler)}));
}

void NotificationCenter::removeObserver(const void* observer)
{
    std::erase_if(registrations_, [&](const std::shared_ptr<Registration>& registration) {
        if (registration->observer != observer)
            return false;
        // Erasing alone would not reach a post's copy of the list.
        registration->removed = true;
        return true;
    });
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name)
{
    std::erase_if(registrations_, [&](const std::shared_ptr<Registration>& registration) {
        // The name must match exactly, so an empty one removes just the observer's catch-all
        // registrations.
        if (registration->observer != observer || registration->name != name)
            return false;
        registration->removed = true;
        return true;
    });
}

void NotificationCenter::post(std::string name, std::any object, Json userInfo)
{
    const Notification notification{std::move(name), std::move(object), std::move(userInfo)};
    // Handlers may change the list (and the handler being run may remove itself), so the post
    // walks a copy that keeps every registration, and its handler, alive until it is done.
    const auto snapshot = registrations_;
    for (const auto& registration : snapshot) {
        // If A's handler removes B, B is still in this copy but flagged, and is skipped.
        if (registration->removed)
            continue;
        if (registration->name.empty() || registration->name == notification.name)
            registration->handler(notification);
    }
}

bool NotificationCenter::isObserving(const void* observer) const
{
    return std::any_of(registrations_.begin(), registrations_.end(),
                       [&](const auto& registration) { return registration->observer == observer; });
}

void NotificationCenter::reset()
{
    // Flagging before clearing also stops a post under way from calling the rest.
    for (auto& registration : registrations_)
        registration->removed = true;
    registrations_.clear();
}

} // namespace platform
