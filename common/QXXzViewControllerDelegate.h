#pragma once

#include "platform/foundation/Json.h"

// Hears which entry of a QXXzViewController was picked, with the index its opener gave it.
class QXXzViewControllerDelegate {
public:
    virtual ~QXXzViewControllerDelegate() = default;
    virtual bool respondsToChooseToTag() const { return true; }
    virtual void chooseToTag(const platform::Json& dic, int index) {}
};
