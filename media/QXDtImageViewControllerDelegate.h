#pragma once

#include <vector>

// What the picker's full-screen preview hands back when the user goes back: the selection
// flags of the photos, in the picker's order, as the preview left them.
class QXDtImageViewControllerDelegate {
public:
    virtual ~QXDtImageViewControllerDelegate() = default;
    virtual void chooseArr(const std::vector<bool>& flags) = 0;
};
