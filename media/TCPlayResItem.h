/*
 * Keeps the named list of quality items for one resource and answers the core's count and index
 * calls from it, so the core can walk the qualities without knowing the concrete item type.
 */
#pragma once

#include "media/TCPlayItem.h"
#include "platform/services/PlayerCoreItem.h"

#include <memory>
#include <string>
#include <vector>

// One playable resource: a name and its items, one per quality, in the order the quality
// chooser lists them.
class TCPlayResItem : public platform::PlayerCoreResource {
public:
    static std::shared_ptr<TCPlayResItem> create() { return std::make_shared<TCPlayResItem>(); }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    std::vector<std::shared_ptr<TCPlayItem>>& items() { return items_; }
    const std::vector<std::shared_ptr<TCPlayItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TCPlayItem>> items) { items_ = std::move(items); }

    size_t itemCount() const override { return items_.size(); }
    std::shared_ptr<platform::PlayerCoreItem> itemAtIndex(size_t index) const override
    {
        // An index past the end gives null: with three items, 0 to 2 return an item and 3 returns
        // null.
        return index < items_.size() ? items_[index] : nullptr;
    }

private:
    std::string name_;
    std::vector<std::shared_ptr<TCPlayItem>> items_;
};
