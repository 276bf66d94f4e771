#pragma once

#include "platform/foundation/Json.h"

// Hears the row tapped in a QXCategoryViewController ("name" and "id"), after the list has closed.
class QXCategoryViewControllerDelegate {
public:
    virtual ~QXCategoryViewControllerDelegate() = default;
    virtual bool respondsToGetCategory() const { return true; }
    virtual void getCategory(const platform::Json& row) = 0;
};
