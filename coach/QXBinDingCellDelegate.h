#pragma once

#include "platform/ui/TableView.h"

// Told by a user row which of its buttons was tapped.
class QXBinDingCellDelegate {
public:
    virtual ~QXBinDingCellDelegate() = default;
    virtual void gzBut(const platform::IndexPath& indexPath) = 0;
    virtual void remCoach(const platform::IndexPath& indexPath) = 0;
};
