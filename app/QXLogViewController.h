#pragma once

#include "app/QXScreen.h"

// The base of every pushed screen: its header button (tag 1) is the back button.
class QXLogViewController : public QXScreen {
public:
    QXLogViewController() : QXScreen("back_icon", false) {}

    // The back button pops the screen; screens with buttons of their own hand it on here.
    void onClick(platform::Button& sender) override;
};
