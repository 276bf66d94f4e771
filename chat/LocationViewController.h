#pragma once

#include "common/Location2ViewController.h"

// The chat's map of a location message, titled "位置信息". Send mode (from the more panel) finds
// the device, names the place and, on "发送", hands it to the chat, which sends it as a location
// message; show mode (a location bubble tapped) only pins the message's coordinate. It is the
// show composer's picker with the chat's key and title.
class LocationViewController : public Location2ViewController {
public:
    static std::shared_ptr<LocationViewController> initWithLocation(platform::LocationCoordinate2D coordinate);

protected:
    std::string confirmTitle() const override { return "发送"; }
    bool titledInShowMode() const override { return true; }
};
