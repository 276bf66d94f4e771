#pragma once

#include <compare>

namespace platform {

// A row of a section (tables) or an item of a section (collections).
struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath indexPathForRowInSection(int row, int section) { return {section, row}; }
    static IndexPath indexPathForItemInSection(int item, int section) { return {section, item}; }
    int item() const { return row; }

    auto operator<=>(const IndexPath&) const = default;
};

} // namespace platform
