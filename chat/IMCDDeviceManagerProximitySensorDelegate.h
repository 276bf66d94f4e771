#pragma once

// Told when something comes close to the screen or goes (an ear, during a voice message).
class IMCDDeviceManagerProximitySensorDelegate {
public:
    virtual ~IMCDDeviceManagerProximitySensorDelegate() = default;
    virtual void proximitySensorChanged(bool isCloseToUser) = 0;
};
