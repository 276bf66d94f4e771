#pragma once

#include "platform/foundation/Json.h"

// Hears the city row the user tapped, whole.
class QXCityViewControllerDelegate {
public:
    virtual ~QXCityViewControllerDelegate() = default;
    virtual bool respondsToGetCityName() const { return true; }
    virtual void getCityName(const platform::Json& city) {}
};
