#pragma once

#include "platform/services/LocationError.h"
#include "platform/services/LocationManager.h"

#include <memory>

// What the screens that locate the device do alike: the manager they set up, a reset permission asked
// for again, and the one failure worth telling the user about.
namespace QXLocating {

// A navigation-grade manager reporting to the delegate, having asked for permission while in use;
// none when the device's location services are off.
std::shared_ptr<platform::LocationManager> makeManager(const std::shared_ptr<platform::LocationManagerDelegate>& delegate);
void authorizationChanged(platform::LocationManager& manager, platform::LocationAuthorizationStatus status);
// Only "not found yet" is worth an alert; a refusal the user already knows about.
void explainFailure(const platform::LocationError& error);

} // namespace QXLocating
