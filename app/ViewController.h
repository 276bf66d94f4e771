#pragma once

#include "platform/ui/ViewController.h"

// An empty screen the app carries; nothing creates it.
class ViewController : public platform::ViewController {
};
