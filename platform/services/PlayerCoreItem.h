#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// What the cloud player core plays: an item is one source; a resource is a list of items (one
// per quality). The app's own item types derive from these.
class PlayerCoreItem {
public:
    virtual ~PlayerCoreItem() = default;
    virtual std::string url() const = 0;
    // 0: no limit; else the second at which the core pauses the item.
    virtual uint64_t limitSeconds() const = 0;
};

class PlayerCoreResource {
public:
    virtual ~PlayerCoreResource() = default;
    virtual size_t itemCount() const = 0;
    virtual std::shared_ptr<PlayerCoreItem> itemAtIndex(size_t index) const = 0;
};

} // namespace platform
