#pragma once

#include "platform/ui/ViewController.h"

// The base of the sample chat screens that are no table screens: their content starts below the
// navigation bar.
class BaseViewController : public platform::ViewController {
public:
    void viewDidLoad() override;
};
