#pragma once

#include "platform/ui/IndexPath.h"

// What a row of the photo grid reports: a slot (0 to 2) of the row was tapped, or its select mark.
class xzImageCellDelegate {
public:
    virtual ~xzImageCellDelegate() = default;
    virtual void clickOnTagTo(long tag, const platform::IndexPath& indexPath) = 0;
    virtual void clickChooseTagTo(long tag, const platform::IndexPath& indexPath) = 0;
};
