#pragma once

#include "platform/foundation/Json.h"

// Hears the entry of the country list the user tapped, whole.
class QXChooseCountryViewControllerDelegate {
public:
    virtual ~QXChooseCountryViewControllerDelegate() = default;
    virtual bool respondsToGetCountry() const { return true; }
    virtual void getCountry(const platform::Json& country) {}
};
