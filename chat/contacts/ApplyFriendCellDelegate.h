#pragma once

#include "platform/ui/IndexPath.h"

// What an application row's two buttons ask of its screen.
class ApplyFriendCellDelegate {
public:
    virtual ~ApplyFriendCellDelegate() = default;
    virtual void applyCellAddFriendAtIndexPath(const platform::IndexPath& indexPath) = 0;
    virtual void applyCellRefuseFriendAtIndexPath(const platform::IndexPath& indexPath) = 0;
};
