#pragma once

#include <string>

// What the emoji page tells its panel; every call is optional.
class FacialViewDelegate {
public:
    virtual ~FacialViewDelegate() = default;

    virtual void selectedFacialView(const std::string&) {}
    // The delete key; the page passes no string.
    virtual void deleteSelected(const std::string&) {}
    virtual void sendFace() {}
};
