#pragma once

#include "platform/ui/NavigationController.h"

// The sample chat screens' navigation controller: the platform's own, nothing added.
class IMNavigationController : public platform::NavigationController {};
