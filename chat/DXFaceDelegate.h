#pragma once

#include "chat/FacialViewDelegate.h"

#include <string>

// What the emoji panel tells the input bar: an emoji picked, the delete key (isDelete, with the
// string the page gave: none), and the send key.
class DXFaceDelegate : public FacialViewDelegate {
public:
    virtual void selectedFacialViewIsDelete(const std::string& face, bool isDelete) = 0;
    void sendFace() override = 0;
};
