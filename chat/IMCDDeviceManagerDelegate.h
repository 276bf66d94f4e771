#pragma once

#include "chat/IMCDDeviceManagerProximitySensorDelegate.h"

// What the chat screen hears from the device manager.
class IMCDDeviceManagerDelegate : public IMCDDeviceManagerProximitySensorDelegate {};
