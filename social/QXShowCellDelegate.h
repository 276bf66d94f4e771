#pragma once

#include "platform/ui/IndexPath.h"

// Told which part of a show row was tapped: 1 the more button, 2 the counts bar.
class QXShowCellDelegate {
public:
    virtual ~QXShowCellDelegate() = default;

    virtual void onClickIndexPathToTag(const platform::IndexPath& indexPath, int tag) = 0;
};
