#pragma once

#include "platform/ui/IndexPath.h"

// Told which row's button of a QXPrivateCell was tapped: "发消息" or "打电话".
class QXPrivateCellDelegate {
public:
    virtual ~QXPrivateCellDelegate() = default;
    virtual void clickMsg(const platform::IndexPath& indexPath) = 0;
    virtual void clickPhone(const platform::IndexPath& indexPath) = 0;
};
