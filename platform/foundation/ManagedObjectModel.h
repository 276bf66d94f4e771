#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The object model: the entities a store may hold. A compiled model is a ".momd" folder of
// ".mom" files, or one ".mom" file, each a JSON object {"entities": [{"name": "..."}]}.
class ManagedObjectModel {
public:
    // Nothing when the path holds no readable model.
    static std::shared_ptr<ManagedObjectModel> initWithContentsOfURL(const std::string& path);
    // The model named in the bundle, "QXSzWmr" for QXSzWmr.momd; nothing when it is not there.
    static std::shared_ptr<ManagedObjectModel> modelNamed(std::string_view name);

    const std::vector<std::string>& entityNames() const { return entityNames_; }
    bool hasEntity(std::string_view name) const;

private:
    ManagedObjectModel() = default;
    bool readVersion(const std::string& path);

    std::vector<std::string> entityNames_;
};

} // namespace platform
