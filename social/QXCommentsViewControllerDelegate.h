#pragma once

#include "platform/foundation/Json.h"

// Handed the show back, with the counts changed on its detail screen, when the user leaves it.
class QXCommentsViewControllerDelegate {
public:
    virtual ~QXCommentsViewControllerDelegate() = default;

    virtual void getComments(const platform::Json& show) = 0;
};
