#pragma once

#include "platform/ui/IndexPath.h"

// Told which row's menu button (over the cover) was tapped.
class QXMostPopCellDelegate {
public:
    virtual ~QXMostPopCellDelegate() = default;

    virtual void choosePath(const platform::IndexPath& indexPath) = 0;
    // A list that only shows rows may decline the menu, and then the tap does nothing.
    virtual bool respondsToChoosePath() const { return true; }
};
