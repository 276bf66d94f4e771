#pragma once

#include "platform/ui/ViewController.h"

// The publish menu, presented full screen by the tab bar's centre button. Its choices (record,
// photo, album, apply as coach) are built with the shows' screens.
class QXPublishedViewController : public platform::ViewController {
public:
    void viewDidLoad() override;
};
