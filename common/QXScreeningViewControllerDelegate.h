#pragma once

#include "platform/foundation/Json.h"

// Hears the row tapped in a QXScreeningViewController ("name" and "id"), after the list has closed.
class QXScreeningViewControllerDelegate {
public:
    virtual ~QXScreeningViewControllerDelegate() = default;
    virtual bool respondsToGetScreening() const { return true; }
    virtual void getScreening(const platform::Json& row) = 0;
};
