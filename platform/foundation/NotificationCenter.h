#pragma once

#include "platform/foundation/Json.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Notification {
    std::string name;
    std::any object;
    Json userInfo;
};

// The truth of a notification's object when it carries a boolean number ("loginStateChange"):
// a bool, an integer, a real, or a JSON bool or number. Anything else, or no object, is false.
bool boolObject(const Notification& notification);

// In-app broadcasts by name. Main thread only: post() calls each observer synchronously, in the
// order they were added. Observers may add or remove observers from inside a handler: one
// removed during a post is not called afterwards, one added is first called by the next post.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // An empty name observes every notification. The observer is only a key for removal.
    void addObserver(const void* observer, std::string name, Handler handler);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, std::string_view name);
    void post(std::string name, std::any object = {}, Json userInfo = nullptr);

    // Whether the observer still has a registration (a screen that left should not).
    bool isObserving(const void* observer) const;
    // Tests: drops every observer.
    void reset();

private:
    struct Registration {
        const void* observer;
        std::string name;
        Handler handler;
        bool removed = false;
    };

    std::vector<std::shared_ptr<Registration>> registrations_;
};

} // namespace platform
