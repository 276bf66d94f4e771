#pragma once

#include "platform/ui/IndexPath.h"

// Hears a long press on a sample list row, with the row it was last used for.
class BaseTableCellDelegate {
public:
    virtual ~BaseTableCellDelegate() = default;
    virtual void cellImageViewLongPressAtIndexPath(const platform::IndexPath& indexPath) = 0;
};
