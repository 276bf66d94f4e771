#pragma once

#include "platform/ui/TableView.h"

// Told by a bound venue's row which of its buttons was tapped.
class QXBinEntCellDelegate {
public:
    virtual ~QXBinEntCellDelegate() = default;
    virtual void gzBut(const platform::IndexPath& indexPath) = 0;
    virtual void remCoach(const platform::IndexPath& indexPath) = 0;
};
