#pragma once

#include "platform/foundation/Json.h"

// Hears which fetched entry of a QXDtXzViewController was picked, with the opener's index.
class QXDtXzViewControllerDelegate {
public:
    virtual ~QXDtXzViewControllerDelegate() = default;
    virtual bool respondsToGetDicToIndex() const { return true; }
    virtual void getDicToIndex(const platform::Json& dic, int index) {}
};
