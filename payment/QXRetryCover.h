#pragma once

#include "platform/ui/Button.h"

#include <functional>
#include <memory>
#include <string>

// The grey cover a payment page shows under its bar when its data did not load: a tap anywhere
// on it asks again. Shown once per view, whatever the number of failures.
namespace QXRetryCover {

void show(platform::View& view, int tag, double top, const std::string& title, std::function<void()> retry);

} // namespace QXRetryCover
