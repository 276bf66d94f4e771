#pragma once

#include "platform/foundation/Json.h"

// Hears the row tapped in a QXClassificationViewController ("name" and "id"), after the list has closed.
class QXClassificationViewControllerDelegate {
public:
    virtual ~QXClassificationViewControllerDelegate() = default;
    virtual bool respondsToGetClassification() const { return true; }
    virtual void getClassification(const platform::Json& row) = 0;
};
