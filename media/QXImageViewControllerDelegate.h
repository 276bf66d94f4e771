#pragma once

#include "platform/ui/Image.h"

#include <memory>
#include <vector>

// What the photo picker hands back: the chosen pictures, in grid order (the camera's photo last).
class QXImageViewControllerDelegate {
public:
    virtual ~QXImageViewControllerDelegate() = default;
    virtual void getImageArray(const std::vector<std::shared_ptr<platform::Image>>& images) = 0;
};
