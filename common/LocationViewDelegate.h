#pragma once

#include <string>

// Hears the place a location picker settled on: where it is and its name.
class LocationViewDelegate {
public:
    virtual ~LocationViewDelegate() = default;
    virtual bool respondsToSendLocationLatitudeLongitudeAndAddress() const { return true; }
    virtual void sendLocationLatitudeLongitudeAndAddress(double latitude, double longitude, const std::string& address) {}
};
