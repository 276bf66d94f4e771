#pragma once

#include "platform/ui/TableView.h"

// Told by a coach or venue row that its follow button was tapped.
class QXPopCoachCellDelegate {
public:
    virtual ~QXPopCoachCellDelegate() = default;
    virtual void gz(const platform::IndexPath& indexPath) = 0;
};
