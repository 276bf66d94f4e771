#pragma once

#include "platform/ui/IndexPath.h"

#include <cstdint>

// Told of the taps on a hot-category row: its more button, or one of its items (0 to 3).
class QXFoundHotCellDelegate {
public:
    virtual ~QXFoundHotCellDelegate() = default;

    virtual void onMoreBut(const platform::IndexPath& indexPath) = 0;
    virtual void onContentAndTag(const platform::IndexPath& indexPath, std::int64_t tag) = 0;
};
